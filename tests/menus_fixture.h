// Shared set-up for the menu, sprite and bitmap-text tests: a recording stand-in platform,
// a fresh application with its two input controls, fake sounds in the sound slots the menus
// play, and Game.ini redirected into a temporary directory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/input_control.h"
#include "framework/rc/resources.h"
#include "framework/rc/sound.h"
#include "platform/recording_platform.h"
#include "tests/game_state.h"

namespace menus_test {

// Pad-state bits of the first controller.
inline constexpr int PadDown = 1 << 0;
inline constexpr int PadLeft = 1 << 1;
inline constexpr int PadRight = 1 << 2;
inline constexpr int PadUp = 1 << 3;
inline constexpr int PadButton1 = 1 << 4;
inline constexpr int PadButton2 = 1 << 5;

class MenusFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<Platform::RecordingPlatform>();
    platform = owned.get();
    Platform::Install(std::move(owned));

    ResetGameState();
    auto& app = Framework::Application::GetInstance();
    app.screenWidth = 1024;
    app.screenHeight = 768;
    ResetInputs();

    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    iniDirectory = std::filesystem::temp_directory_path() /
                   ("lumivesk-menus-" + std::string(info->test_suite_name()) + "-" +
                    std::to_string(::getpid()));
    std::filesystem::remove_all(iniDirectory);
    std::filesystem::create_directories(iniDirectory);
    app.SetExecutableDirectory(iniDirectory.string());

    platform->AddSoundFile("cursor18.wav");
    platform->AddSoundFile("cursor33.wav");
    platform->AddMusicFile("hana.mid");
    platform->AddImageFile("titleBg.png", 512, 384);
    cursor18 = {platform->LoadSound("cursor18.wav", 1), SoundKind::Sound};
    cursor33 = {platform->LoadSound("cursor33.wav", 1), SoundKind::Sound};
    hana = {platform->LoadMusic("hana.mid"), SoundKind::Music};
    int handle = -1;
    platform->LoadDividedImage("titleBg.png", 1, 1, 1, 512, 384, &handle);
    titleBg[0] = {handle, 512, 384};
    for (int i = 0; i < static_cast<int>(ascii8.size()); ++i) {
      ascii8[static_cast<std::size_t>(i)] = {GlyphHandle(i), 8, 8};
    }
    platform->ClearCalls();
  }

  void TearDown() override {
    ResetGameState();
    Platform::Uninstall();
    std::error_code ignored;
    std::filesystem::remove_all(iniDirectory, ignored);
  }

  // Fresh input controls: nothing held, no counters (between cases of one test).
  void ResetInputs() {
    platform->padWord = 0;
    Framework::Application::GetInstance().inputs =
        std::make_unique<std::array<Framework::InputControl, 2>>();
  }

  // Fake handle of the bitmap-font cell i (not a loaded picture; only the trace reads it).
  static int GlyphHandle(int cell) { return 500 + cell; }

  std::string IniText() const {
    std::ifstream file(iniDirectory / "Game.ini");
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  // Recorded lines of one kind since the last ClearCalls.
  std::vector<std::string> Calls(std::string_view prefix) const {
    return platform->CallsStartingWith(prefix);
  }
  int SoundsPlayed(const SoundSlot& slot) const {
    return platform->CountCalls("PlaySound " + std::to_string(slot.handle) + " ");
  }

  Platform::RecordingPlatform* platform = nullptr;
  std::filesystem::path iniDirectory;
};

}  // namespace menus_test
