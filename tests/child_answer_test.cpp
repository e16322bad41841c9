// Questions answered in a short-lived child process: the answer comes back whole, and a child
// that fails, ends without answering or takes too long gives none (and is ended).
#include <gtest/gtest.h>

#ifndef _WIN32  // there the work is done in the process itself
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/os.h"
#include "tests/scratch_folder.h"

namespace {

using Platform::Os::ChildAnswer;

TEST(ChildAnswer, BringsBackTheChildsTextWhole) {
  const std::string large(200 * 1024, 'x');  // more than a pipe holds at once
  for (const std::string& text : {std::string(), std::string("renderer llvmpipe"), large}) {
    ChildAnswer answer([&text] { return text; });
    EXPECT_EQ(answer.Take(60000), std::optional<std::string>(text)) << text.size() << " bytes";
  }
}

TEST(ChildAnswer, RunsInAnotherProcess) {
  const pid_t parent = getpid();
  ChildAnswer answer([] { return std::to_string(getpid()); });
  const std::optional<std::string> child = answer.Take(60000);
  ASSERT_TRUE(child);
  EXPECT_NE(*child, std::to_string(parent));
}

TEST(ChildAnswer, GivesNothingForAFailedSilentOrLateChild) {
  struct Case {
    const char* name;
    std::string (*work)();
  };
  const Case cases[] = {
      {"failed", []() -> std::string { _exit(3); }},
      {"late",
       [] {
         sleep(60);
         return std::string("too late");
       }},
  };
  for (const Case& c : cases) {
    ChildAnswer answer(c.work);
    EXPECT_EQ(answer.Take(200), std::nullopt) << c.name;
    EXPECT_EQ(answer.Take(200), std::nullopt) << c.name << ", asked again";
  }
}

// The question is not asked where the system shows no graphics device: OpenGL could only be
// drawn by the processor there, and the child would only make the start slower.
TEST(GraphicsDevice, IsFoundByItsDeviceFiles) {
  struct Case {
    const char* name;
    std::vector<std::string> files;  // made under the device folder
    bool device;
  };
  const Case cases[] = {
      {"no device files", {}, false},
      {"a DRM folder without devices", {"dri/by-path/none"}, false},
      {"a render node", {"dri/renderD128"}, true},
      {"a card", {"dri/card0"}, true},
      {"NVIDIA's own driver", {"nvidiactl", "nvidia0"}, true},
      {"other devices", {"null", "fb0", "input/event0"}, false},
  };
  for (const Case& c : cases) {
    const TestFiles::ScratchFolder devices;
    for (const std::string& file : c.files) {
      const std::filesystem::path path = devices.Path() / file;
      std::filesystem::create_directories(path.parent_path());
      std::ofstream(path).put('\n');
    }
    EXPECT_EQ(Platform::Os::NamesGraphicsDevice(devices.Path().string() + "/"), c.device) << c.name;
  }
  EXPECT_FALSE(Platform::Os::NamesGraphicsDevice("/no/such/folder/"));
}

}  // namespace

#endif
