// Losing the drawing device in the middle of play: the harness reports SDL_RENDER_DEVICE_RESET
// at a chosen frame, the platform drops every texture and the game reloads its pictures. A
// screenshot taken after the reset must equal the same frame of a run without one (the
// harness is deterministic), pixel for pixel.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct DeviceCase {
  const char* name;
  const char* input;  // input script
  int resetFrame;
  int shotFrame;
};

class ReliabilityDeviceTest : public ::testing::TestWithParam<DeviceCase> {
 protected:
  void SetUp() override { dir = TestFiles::MakeScratchFolder("lumivesk-device-"); }
  // The pictures of a failure stay for inspection.
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }

  // Runs the harness from the project root; its exit status (-1 if it did not exit).
  int Harness(const std::string& options) const {
    const std::string command = std::string("'") + LUMIVESK_HARNESS + "' --exe-dir '" +
                                dir.string() + "' --log-stderr " + options + " 2>>'" +
                                (dir / "stderr.txt").string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir;
};

TEST_P(ReliabilityDeviceTest, EveryPictureComesBackAfterADeviceReset) {
  const DeviceCase& c = GetParam();
  std::ofstream(dir / "input.txt") << c.input;
  const std::string common = "--seed 3 --input '" + (dir / "input.txt").string() + "' --frames " +
                             std::to_string(c.shotFrame + 10);
  const fs::path steady = dir / "steady.png";
  const fs::path restored = dir / "restored.png";
  ASSERT_EQ(Harness(common + " --shot " + std::to_string(c.shotFrame) + ":" + steady.string()), 0);
  ASSERT_EQ(Harness(common + " --device-reset " + std::to_string(c.resetFrame) + " --shot " +
                    std::to_string(c.shotFrame) + ":" + restored.string()),
            0);
  const std::string log = ReadText(dir / "stderr.txt");
  EXPECT_NE(log.find("log: drawing device reset: restoring graphics"), std::string::npos) << log;
  const std::string before = ReadText(steady);
  ASSERT_FALSE(before.empty());
  EXPECT_TRUE(before == ReadText(restored))
      << "the frame after the reset differs; compare " << steady << " and " << restored;
}

INSTANTIATE_TEST_SUITE_P(ReliabilityScenes, ReliabilityDeviceTest,
                         ::testing::Values(DeviceCase{"Title", "0 -\n", 150, 260},
                                           DeviceCase{"Play", "150 z\n154 -\n", 420, 560}),
                         [](const ::testing::TestParamInfo<DeviceCase>& param) {
                           return param.param.name;
                         });

}  // namespace
