// The set-up the tests on the recording stand-in share: a fresh recording platform installed
// for each test with the game's global state reset (RecordingTest), and on top of it an
// application of 1024 x 768 with its two input controls whose executable's folder (where
// Game.ini goes) is a scratch folder (GameAppTest).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "framework/application.h"
#include "framework/input_control.h"
#include "platform/recording_platform.h"
#include "tests/game_state.h"
#include "tests/recorded_calls.h"
#include "tests/scratch_folder.h"

namespace TestSupport {

// How many times the sound of `handle` was played (however it was played).
inline int CountPlays(const Platform::RecordingPlatform& rec, int handle) {
  return static_cast<int>(
      std::count_if(rec.calls.begin(), rec.calls.end(), Call::StartingWith("PlaySound", handle)));
}

class RecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<Platform::RecordingPlatform>();
    rec = owned.get();
    Platform::Install(std::move(owned));
    ResetGameState();
    rec->ClearCalls();  // each test's trace starts empty
  }
  void TearDown() override {
    ResetGameState();
    Platform::Uninstall();
  }

  static Framework::Application& App() { return Framework::Application::GetInstance(); }

  Platform::RecordingPlatform* rec = nullptr;
};

class GameAppTest : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    App().screenWidth = 1024;
    App().screenHeight = 768;
    ResetInputs();
    exeFolder.emplace("lumivesk-app-");
    exeDir = exeFolder->Path();
    App().SetExecutableDirectory(exeDir.string());
  }
  void TearDown() override {
    RecordingTest::TearDown();
    exeFolder.reset();
  }

  // Fresh input controls: nothing held, no counters (between cases of one test).
  void ResetInputs() {
    rec->padWord = 0;
    App().inputs = std::make_unique<std::array<Framework::InputControl, 2>>();
  }

  // Game.ini as the game left it in the executable's folder.
  std::string IniText() const { return TestFiles::ReadText(exeDir / "Game.ini"); }

  std::filesystem::path exeDir;

 private:
  std::optional<TestFiles::ScratchFolder> exeFolder;
};

}  // namespace TestSupport
