// The short soak of CI: scripts/soak.sh with this build's harness for 20,000 frames of seeded
// random play (menus, settings, games, quitting and starting again). The script checks the
// run ends cleanly (no sanitizer report or leak in a sanitizer build), that the resident size
// at the end is within 5 % of the size after 10,000 frames, and that Game.ini kept its lines.
// The memory check runs on the harness named by LUMIVESK_MEMORY_HARNESS, a build without
// sanitizers (./test.sh builds one), because the sanitizer's allocator grows in steps of its
// own; without that variable it falls back to the sanitizer run.
// The long soak (200,000 frames, a new seed each time) is scripts/soak.sh without options.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(ReliabilitySoak, TwentyThousandFramesOfRandomPlayRunCleanWithFlatMemory) {
  // Named by process: several checkouts may run their soaks on one machine at once.
  const std::string name = "lumivesk-soak-ci-" + std::to_string(::getpid());
  const fs::path log = fs::temp_directory_path() / (name + ".log");
  const fs::path summary = fs::temp_directory_path() / (name + ".txt");
  const char* plain = std::getenv("LUMIVESK_MEMORY_HARNESS");
  const std::string memoryHarness = plain != nullptr && *plain != '\0' ? plain : "same";
  const std::string command =
      "SOAK_LOG='" + log.string() +
      "' '" LUMIVESK_SOURCE_DIR "/scripts/soak.sh' --frames 20000 --seed 7 --memory-harness '" +
      memoryHarness + "' --harness '" + LUMIVESK_HARNESS + "' >'" + summary.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream text(summary);
  const std::string output{std::istreambuf_iterator<char>(text), std::istreambuf_iterator<char>()};
  std::printf("%s", output.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << output << "(harness log: " << log << ")";
  EXPECT_NE(output.find("soak: passed"), std::string::npos);
}

}  // namespace
