// The set-up the tests on the recording stand-in share: a fresh recording platform installed
// for each test with the game's global state reset (RecordingTest), and on top of it an
// application of 1024 x 768 with its two input controls whose executable's folder (where
// Game.ini goes) is a folder in the stand-in's files in memory (GameAppTest).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>

#include "framework/application.h"
#include "framework/input_control.h"
#include "platform/stand_in/recording_platform.h"
#include "tests/game_state.h"
#include "tests/recorded_calls.h"

namespace TestSupport {

// How many times the sound of `handle` was played (however it was played).
inline int CountPlays(const Platform::RecordingPlatform& rec, int handle) {
  return static_cast<int>(
      std::count_if(rec.calls.begin(), rec.calls.end(), Call::StartingWith("PlaySound", handle)));
}

class RecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = MakePlatform();
    rec = owned.get();
    Platform::Install(std::move(owned));
    ResetGameState();
    rec->ClearCalls();  // each test's trace starts empty
  }
  void TearDown() override {
    ResetGameState();
    Platform::Uninstall();
  }

  // The stand-in, with its files in memory; a platform test may put it on real files.
  virtual std::unique_ptr<Platform::RecordingPlatform> MakePlatform() {
    return std::make_unique<Platform::RecordingPlatform>();
  }

  static Framework::Application& App() { return Framework::Application::GetInstance(); }

  // Makes the executable's folder in the stand-in's files and hands it to the application:
  // Game.ini goes there.
  void UseExecutableFolder() {
    rec->files.MakeFolder(exeDir);
    App().SetExecutableDirectory(exeDir);
  }
  // Game.ini in the executable's folder, and its text as the game left it (empty when none).
  std::string IniPath() const { return exeDir + "Game.ini"; }
  std::string IniText() const { return rec->files.Text(IniPath()); }

  Platform::RecordingPlatform* rec = nullptr;
  const std::string exeDir = "/game/";
};

class GameAppTest : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    App().screenWidth = 1024;
    App().screenHeight = 768;
    ResetInputs();
    UseExecutableFolder();
  }

  // Fresh input controls: nothing held, no counters (between cases of one test).
  void ResetInputs() {
    rec->padWord = 0;
    App().inputs = std::make_unique<std::array<Framework::InputControl, 2>>();
  }
};

}  // namespace TestSupport
