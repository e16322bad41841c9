// Test fixture for the play scene: a recording stand-in platform with fake pictures and
// sounds, a fresh Application (1024 x 768, two input controls, Game.ini in a temporary
// directory) and helpers to build boards and drive the scene frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/input_control.h"
#include "framework/rc/resources.h"
#include "framework/rc/sound.h"
#include "scene/game_play.h"
#include "tests/recording_fixture.h"

namespace PlayTesting {

// Pad-state bits of the buttons the scene reads.
inline constexpr int DownBit = Platform::PadDown;
inline constexpr int LeftBit = Platform::PadLeft;
inline constexpr int RightBit = Platform::PadRight;
inline constexpr int UpBit = Platform::PadUp;
inline constexpr int Button1Bit = Platform::PadButton(1);

// Fake sound handles, so recorded PlaySound lines tell the effects apart.
inline constexpr int Cursor33Handle = 1001;
inline constexpr int Swing32Handle = 1002;
inline constexpr int Bom27Handle = 1003;
inline constexpr int PeterwolfHandle = 2001;

class PlaySceneTest : public TestSupport::GameAppTest {
 protected:
  void SetUp() override {
    GameAppTest::SetUp();
    LoadFakeImages();
    cursor33 = {Cursor33Handle, SoundKind::Sound};
    swing32 = {Swing32Handle, SoundKind::Sound};
    bom27_a = {Bom27Handle, SoundKind::Sound};
    peterwolf = {PeterwolfHandle, SoundKind::Music};
    rec->ClearCalls();
  }

  void TearDown() override {
    scene.reset();
    GameAppTest::TearDown();
  }

  // Every picture of the catalogue as a fake file of the right size, loaded into its cells.
  void LoadFakeImages() {
    for (const auto& entry : Framework::Rc::ImageTable) {
      const int count = entry.cellsAcross * entry.cellsDown;
      rec->AddImageFile(entry.name, entry.cellsAcross * entry.cellWidth,
                        entry.cellsDown * entry.cellHeight);
      std::vector<int> handles(static_cast<std::size_t>(count));
      ASSERT_EQ(0, rec->LoadDividedImage(entry.name, count, entry.cellsAcross, entry.cellsDown,
                                         entry.cellWidth, entry.cellHeight, handles.data()));
      for (int i = 0; i < count; ++i) {
        entry.cells[i] = {handles[static_cast<std::size_t>(i)], entry.cellWidth, entry.cellHeight};
      }
    }
  }

  Scene::GamePlay& MakeScene() {
    scene = std::make_unique<Scene::GamePlay>();
    return *scene;
  }

  // A scene in play: countdown over, fully faded in, nothing moving, an empty board.
  Scene::GamePlay& MakePlayingScene() {
    MakeScene();
    scene->started = true;
    scene->sceneFrames = 1000;
    scene->fade = 255;
    scene->targetTurn = {0.0, 0.0};
    ClearBoard();
    rec->ClearCalls();
    return *scene;
  }

  void ClearBoard() {
    scene->board.fill(Scene::BoardCell{});
    scene->cards.fill(Scene::Card{});
  }

  // Puts a resting face-down card into the cell; returns its pool index.
  int PutCard(int row, int column, int color, int date) {
    for (int i = 0; i < Scene::GamePlay::PoolSize; ++i) {
      Scene::Card& card = scene->cards[static_cast<std::size_t>(i)];
      if (card.inUse) continue;
      card = Scene::Card{date, color, 0.0, 0.0, false, true, false};
      scene->board[Scene::GamePlay::CellIndex(row, column)] = {i, true};
      return i;
    }
    ADD_FAILURE() << "pool full";
    return -1;
  }

  Scene::BoardCell& Cell(int row, int column) {
    return scene->board[Scene::GamePlay::CellIndex(row, column)];
  }

  // One frame of Process with the pad word as control 0's new state.
  Framework::NextScene Step(int word = 0) {
    Framework::Application::GetInstance().inputs->at(0).Advance(word);
    return scene->Process();
  }

  // One frame of Process with Button1 reading Pressed whatever it read before.
  Framework::NextScene StepPressing() {
    Framework::InputControl& input = Framework::Application::GetInstance().inputs->at(0);
    input.Advance(Button1Bit);
    input.buttons[Framework::Button1].phase = Framework::Pressed;
    return scene->Process();
  }

  // Steps with released buttons until nothing moves and the settle timer has run out.
  void Settle() {
    for (int frame = 0; frame < 400; ++frame) {
      Step();
      const bool anyMoving =
          std::any_of(scene->cards.begin(), scene->cards.end(),
                      [](const Scene::Card& c) { return c.flip > 0 || c.fall > 0; });
      if (!anyMoving && scene->settleTimer == 0) return;
    }
    FAIL() << "the board never settled";
  }

  // Releases Button1 for a frame, then presses it over the given cell.
  void PickAt(int row, int column) {
    scene->cursorRow = row;
    scene->cursorColumn = column;
    Step();
    Step(Button1Bit);
  }

  int Plays(int handle) const { return TestSupport::CountPlays(*rec, handle); }

  int CardsInColumn(int column) {
    int count = 0;
    for (int row = 0; row < Scene::GamePlay::Rows; ++row) count += Cell(row, column).occupied;
    return count;
  }

  std::unique_ptr<Scene::GamePlay> scene;
};

}  // namespace PlayTesting
