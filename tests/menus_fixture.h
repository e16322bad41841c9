// Shared set-up for the menu, sprite and bitmap-text tests: a recording stand-in platform,
// a fresh application with its two input controls, fake sounds in the sound slots the menus
// play, and Game.ini redirected into a temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/input_control.h"
#include "framework/rc/resources.h"
#include "framework/rc/sound.h"
#include "tests/recording_fixture.h"

namespace menus_test {

// Pad-state bits of the first controller.
using Platform::PadDown;
using Platform::PadLeft;
using Platform::PadRight;
using Platform::PadUp;
inline constexpr int PadButton1 = Platform::PadButton(1);
inline constexpr int PadButton2 = Platform::PadButton(2);

class MenusFixture : public TestSupport::GameAppTest {
 protected:
  void SetUp() override {
    GameAppTest::SetUp();
    rec->AddSoundFile("cursor18.wav");
    rec->AddSoundFile("cursor33.wav");
    rec->AddMusicFile("hana.mid");
    rec->AddImageFile("titleBg.png", 512, 384);
    cursor18 = {rec->LoadSound("cursor18.wav", 1), SoundKind::Sound};
    cursor33 = {rec->LoadSound("cursor33.wav", 1), SoundKind::Sound};
    hana = {rec->LoadMusic("hana.mid"), SoundKind::Music};
    int handle = -1;
    rec->LoadDividedImage("titleBg.png", 1, 1, 1, 512, 384, &handle);
    titleBg[0] = {handle, 512, 384};
    for (int i = 0; i < static_cast<int>(ascii8.size()); ++i) {
      ascii8[static_cast<std::size_t>(i)] = {GlyphHandle(i), 8, 8};
    }
    rec->ClearCalls();
  }

  // Fake handle of the bitmap-font cell i (not a loaded picture; only the trace reads it).
  static int GlyphHandle(int cell) { return 500 + cell; }

  // Recorded calls of one name since the last ClearCalls.
  std::vector<Platform::RecordedCall> Calls(std::string_view name) const {
    return rec->CallsNamed(name);
  }
  int SoundsPlayed(const SoundSlot& slot) const {
    return TestSupport::CountPlays(*rec, slot.handle);
  }
};

}  // namespace menus_test
