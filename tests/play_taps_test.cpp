// Taps on the board: a tap on a card moves the cursor there and picks it in the same frame;
// a tap beside the board does nothing; after the game a tap leaves like Button1.
#include <gtest/gtest.h>

#include <string>

#include "tests/game_play_fixture.h"

namespace {

class PlayTaps : public PlayTesting::PlaySceneTest {
 protected:
  // One frame with a tap at (x, y) and no buttons held.
  Framework::NextScene TapFrame(int x, int y) {
    Framework::InputControl& input = Framework::Application::GetInstance().inputs->at(0);
    input.Advance(0);
    input.tapped = true;
    input.tapX = x;
    input.tapY = y;
    Framework::NextScene next = scene->Process();
    input.tapped = false;
    return next;
  }
};

// Cell centres on the 1024 x 768 screen: x 380 + 66 * column, y 119 + 66 * row.
TEST_F(PlayTaps, ATapOnACardMovesTheCursorAndPicksIt) {
  struct Case {
    int x, y;
    int row, column;  // the cell expected under the cursor afterwards
    bool picks;
  };
  const Case cases[] = {
      {380, 119 + 66 * 8, 8, 0, true},                     // centre of the left cell in row 8
      {380 + 66 * 4 + 32, 119 + 66 * 9 + 32, 9, 4, true},  // bottom-right cell's corner
      {380 - 34, 119, 9, 2, false},                        // just left of the board: nothing moves
      {380, 119 + 66 * 9 + 34, 9, 2, false},               // just below it
      {380 + 66 * 2, 119 + 66 * 5, 5, 2, false},  // an empty cell: the cursor goes, no pick
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("tap at " + std::to_string(c.x) + "," + std::to_string(c.y));
    MakePlayingScene();
    scene->colorTarget = scene->dateTarget = -1;  // every card matches
    for (int column = 0; column < Scene::GamePlay::Columns; ++column) {
      PutCard(8, column, 0, 0);
      PutCard(9, column, 0, 0);
    }
    TapFrame(c.x, c.y);
    EXPECT_EQ(c.row, scene->cursorRow);
    EXPECT_EQ(c.column, scene->cursorColumn);
    EXPECT_EQ(c.picks ? 100 : 0, scene->score);
  }
}

// Upright (a 480 x 960 picture) the board stands at the bottom across the width: cell centres
// at x 108 + 66 * column, y 298 + 66 * row. A tap at the centre of every cell moves the cursor
// there and picks the card it holds; taps outside the board do nothing.
TEST_F(PlayTaps, UprightATapOnEveryCardPicksThatCard) {
  Framework::Application& app = Framework::Application::GetInstance();
  app.screenWidth = 480;
  app.screenHeight = 960;
  for (int row = 0; row < Scene::GamePlay::Rows; ++row) {
    for (int column = 0; column < Scene::GamePlay::Columns; ++column) {
      SCOPED_TRACE("cell " + std::to_string(column) + "," + std::to_string(row));
      MakePlayingScene();
      scene->colorTarget = scene->dateTarget = -1;  // every card matches
      // The column filled from that row down: nothing falls before the pick.
      for (int below = row; below < Scene::GamePlay::Rows; ++below) PutCard(below, column, 0, 0);
      TapFrame(108 + 66 * column, 298 + 66 * row);
      EXPECT_EQ(row, scene->cursorRow);
      EXPECT_EQ(column, scene->cursorColumn);
      EXPECT_EQ(100, scene->score);
    }
  }
  struct Outside {
    int x, y;
  };
  for (const Outside tap :
       {Outside{108 - 34, 298}, Outside{108, 298 - 34}, Outside{108 + 66 * 4 + 34, 298},
        Outside{108, 298 + 66 * 9 + 34}, Outside{240, 150}}) {
    SCOPED_TRACE("tap at " + std::to_string(tap.x) + "," + std::to_string(tap.y));
    MakePlayingScene();
    TapFrame(tap.x, tap.y);
    EXPECT_EQ(9, scene->cursorRow);
    EXPECT_EQ(2, scene->cursorColumn);
    EXPECT_EQ(0, scene->score);
  }
}

TEST_F(PlayTaps, NoTapMovesTheCursorBeforeTheStartOrAfterTheEnd) {
  MakeScene();
  ASSERT_FALSE(scene->started);
  TapFrame(380, 119);
  EXPECT_EQ(9, scene->cursorRow);
  EXPECT_EQ(2, scene->cursorColumn);

  MakePlayingScene();
  scene->gameOver = true;
  TapFrame(380, 119);
  EXPECT_EQ(9, scene->cursorRow);
  EXPECT_TRUE(scene->leaving) << "a tap after the game leaves for the title";
}

}  // namespace
