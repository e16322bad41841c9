// Test helpers for the application shell tests: a recording platform installed per test with
// the game's global state reset, a scripted scene that marks its calls in the trace, and a
// scratch directory that stands for the executable's directory.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/application.h"
#include "framework/rc/resources.h"
#include "framework/rc/sound.h"
#include "framework/scene_base.h"
#include "platform/recording_platform.h"
#include "tests/game_state.h"
#include "tests/scratch_folder.h"

namespace ShellTest {

// Installs a fresh recording platform and resets the Application and the resource state.
class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto platform = std::make_unique<Platform::RecordingPlatform>();
    rec = platform.get();
    Platform::Install(std::move(platform));
    ResetGlobals();
    rec->ClearCalls();  // each test's trace starts empty
  }
  void TearDown() override {
    ResetGlobals();
    Platform::Uninstall();
  }
  static void ResetGlobals() { ResetGameState(); }

  Framework::Application& app = Framework::Application::GetInstance();
  Platform::RecordingPlatform* rec = nullptr;
};

// A scene whose calls appear in the trace as log lines ("Process A", "Draw A", "OnEnter A",
// "Destroy A"); its Process runs a test-supplied step.
class ScriptScene : public Framework::SceneBase {
 public:
  using Step = std::function<Framework::NextScene(ScriptScene&)>;
  explicit ScriptScene(std::string sceneName, Step processStep = {})
      : name(std::move(sceneName)), step(std::move(processStep)) {}
  ~ScriptScene() override { Platform::Get().Log("Destroy " + name); }
  void OnEnter() override { Platform::Get().Log("OnEnter " + name); }
  void Draw() override { Platform::Get().Log("Draw " + name); }
  Framework::NextScene Process() override {
    Platform::Get().Log("Process " + name);
    return step ? step(*this) : Framework::NextScene::Stay();
  }

  std::string name;
  Step step;
};

// The trace line a ScriptScene marker leaves.
inline std::string Mark(const std::string& text) { return "Log \"" + text + "\""; }

// A fresh directory under the system's temporary directory, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir() { path_ = TestFiles::MakeScratchFolder("lumivesk-shell-"); }
  ~ScratchDir() {
    std::error_code error;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(path_, error);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string Ini() const { return (path_ / "Game.ini").string(); }

 private:
  std::filesystem::path path_;
};

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Names of the entries of a directory.
inline std::vector<std::string> Entries(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

}  // namespace ShellTest
