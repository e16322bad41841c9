// Drawing of the play screen: card turns and falls, target panel turns, cursor bars,
// countdown, score panel and high score, checked on the recorded draw calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game_play_fixture.h"

namespace {

using Platform::BlendMode;
using Platform::RecordedCall;
using Scene::GamePlay;

constexpr int BoardX = 380;  // centre of cell (0, 0) on a 1024 x 768 screen
constexpr int BoardY = 119;

// Adds helpers over the play-scene fixture that run one Draw and search its recorded calls for an
// exact call.
class PlayDraw : public PlayTesting::PlaySceneTest {
 protected:
  // The recorder is cleared first, so the returned list holds only the calls of this one Draw. The
  // list stays in the recorder afterwards, which lets a test query the recorder about that same
  // Draw.
  std::vector<RecordedCall> DrawAndRecord() {
    rec->ClearCalls();
    scene->Draw();
    return rec->calls;
  }

  // The match is on a whole recorded call, so its name and every argument must be equal.
  static bool Contains(const std::vector<RecordedCall>& calls, const RecordedCall& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }

  // A glyph of the bitmap font drawn with its centre at (x, y) and the given scale.
  static RecordedCall Glyph(int x, int y, double scale, char c) {
    // The font's cells start at the space character, hence the index c - 32. Angle 0, transparent
    // and not mirrored are fixed for every glyph the tests expect.
    return Call::DrawRotated(x, y, scale, 0, ascii8[static_cast<std::size_t>(c - 32)].handle, true,
                             false);
  }
};

// One row of the table: the turn left in flip, the side the card is turning to, whether it was
// seen, the picture expected and its width.
struct CardSideCase {
  double flip;
  bool faceUp;
  bool seen;
  enum Side { Face, SeenBack, UnseenBack } side;
  int width;  // drawn width in pixels; 64 is the natural size
};

// Read from the rows, the width is 64 times twice the distance of the fractional turn left from
// one half: 0.75 gives 32, 0.5 gives 0. The shown side changes at each odd half turn left, so a
// double turn shows the target side from 2.0 to above 1.5, the other side down to above 0.5, then
// the target side again.
TEST_F(PlayDraw, CardSideAndWidthFollowTheTurn) {
  const CardSideCase table[] = {
      {0.0, false, false, CardSideCase::UnseenBack, 64},
      {0.0, false, true, CardSideCase::SeenBack, 64},
      {0.0, true, true, CardSideCase::Face, 64},
      // One turn to the face: back at full width, narrowing, nothing, face widening.
      {1.0, true, true, CardSideCase::SeenBack, 64},
      {0.75, true, true, CardSideCase::SeenBack, 32},
      {0.5, true, true, CardSideCase::Face, 0},
      {0.25, true, true, CardSideCase::Face, 32},
      // One turn to the back.
      {1.0, false, true, CardSideCase::Face, 64},
      {0.75, false, true, CardSideCase::Face, 32},
      {0.25, false, true, CardSideCase::SeenBack, 32},
      // A double turn: face, back, face.
      {2.0, true, true, CardSideCase::Face, 64},
      {1.75, true, true, CardSideCase::Face, 32},
      {1.5, true, true, CardSideCase::SeenBack, 0},
      {1.25, true, true, CardSideCase::SeenBack, 32},
  };
  for (const CardSideCase& row : table) {
    SCOPED_TRACE(::testing::Message() << "flip " << row.flip << " faceUp " << row.faceUp);
    // Each row gets a fresh scene, so no flip or pool slot carries over from the row before.
    MakePlayingScene();
    const int index = PutCard(4, 3, 2, 1);  // face: card cell 2 + 4 * 1
    // PutCard leaves a resting face-down card, so the row's flip, faceUp and seen are written over
    // it afterwards.
    Scene::Card& entry = scene->cards[static_cast<std::size_t>(index)];
    entry.flip = row.flip;
    entry.faceUp = row.faceUp;
    entry.seen = row.seen;
    const int handle = row.side == CardSideCase::Face       ? card[6].handle
                       : row.side == CardSideCase::SeenBack ? card2[0].handle
                                                            : card2[1].handle;
    // The centre of row 4, column 3, with cells 66 pixels apart: x 578, y 383.
    const int x = BoardX + 66 * 3;
    const int y = BoardY + 66 * 4;
    const auto calls = DrawAndRecord();
    // At full width the card is drawn about its centre (offset 32, 32) at scale 1. Narrower cards
    // become a stretched box of height 64 centred on x: width 32 at x 578 spans 562 to 594.
    const RecordedCall expected =
        row.width == 64 ? Call::DrawRotatedAbout(x, y, 32, 32, 1, 0, handle, true, false)
                        : Call::DrawStretched(x - row.width / 2, y - 32, x + row.width / 2, y + 32,
                                              handle, true);
    EXPECT_TRUE(Contains(calls, expected)) << ::testing::PrintToString(expected);
  }
}

TEST_F(PlayDraw, AFallingCardIsDrawnItsFallAboveItsCell) {
  MakePlayingScene();
  const int index = PutCard(9, 0, 0, 0);
  // The fall is counted in cells and drawn that many pixels above the cell. Row 9 sits at BoardY +
  // 594 = 713, so the card is drawn at 545, still as the unseen back of a fresh card.
  scene->cards[static_cast<std::size_t>(index)].fall = 2.55;  // trunc(66 * 2.55) = 168
  const auto calls = DrawAndRecord();
  const RecordedCall expected =
      Call::DrawRotatedAbout(380, BoardY + 594 - 168, 32, 32, 1, 0, card2[1].handle, true, false);
  EXPECT_TRUE(Contains(calls, expected)) << ::testing::PrintToString(expected);
}

// A card marked not in use, whose cell is marked unoccupied, is still drawn at row 2, column 1,
// which is (446, 251). It shows face 15 = colour 3 + 4 * date 3.
TEST_F(PlayDraw, ARemovedCardStillHoldingItsCellIsDrawnAndEveryCellGetsAFrame) {
  MakePlayingScene();
  const int index = PutCard(2, 1, 3, 3);
  scene->cards[static_cast<std::size_t>(index)].inUse = false;
  Cell(2, 1).occupied = false;
  scene->cards[static_cast<std::size_t>(index)].faceUp = true;
  const auto calls = DrawAndRecord();
  EXPECT_TRUE(Contains(
      calls, Call::DrawRotatedAbout(446, 251, 32, 32, 1, 0, card[15].handle, true, false)));
  // A frame wherever it is: natural size, upright, transparent, not mirrored.
  const int frame = card2[2].handle;
  // Only the name and arguments 2 to 6 are matched, so the frames' positions are not checked, only
  // their count of 50.
  EXPECT_EQ(50, std::count_if(calls.begin(), calls.end(), [frame](const RecordedCall& c) {
              return c.name == "DrawRotated" && c.Number(2) == 1.0 && c.Number(3) == 0.0 &&
                     c.Int(4) == frame && c.Flag(5) && !c.Flag(6);
            }));
  EXPECT_EQ(50, std::count(calls.begin(), calls.end(), Call::SetBlendMode(BlendMode::Alpha, 32)));
}

// One row: t is the turn left on both panels, and shows is which picture they show.
struct PanelCase {
  double t;
  enum Shows { Previous, Current, Back } shows;
  double scaleX;  // 2.0 is the full panel width (the vertical scale)
};

// Read from the rows, the width is full at t 1, 0.5 and 0 and zero at 0.75 and 0.25. t = 0.6 gives
// scaleX 1.2. The previous target shows above 0.75, the back from 0.75 to above 0.25, and the new
// target from 0.25 down.
TEST_F(PlayDraw, TargetPanelsShowPreviousBackAndNewTargetAsTheyTurn) {
  const PanelCase table[] = {
      {1.0, PanelCase::Previous, 2.0}, {0.875, PanelCase::Previous, 1.0},
      {0.75, PanelCase::Back, 0.0},    {0.6, PanelCase::Back, 1.2},
      {0.5, PanelCase::Back, 2.0},     {0.375, PanelCase::Back, 1.0},
      {0.25, PanelCase::Current, 0.0}, {0.125, PanelCase::Current, 1.0},
      {0.0, PanelCase::Current, 2.0},
  };
  for (const PanelCase& row : table) {
    SCOPED_TRACE(::testing::Message() << "t " << row.t);
    MakePlayingScene();
    scene->previousColorTarget = 1;
    scene->colorTarget = 3;
    scene->previousDateTarget = -1;  // any date: cell 4
    scene->dateTarget = 2;
    // Both panels get the same turn here, so the order of the pair does not matter in this test.
    scene->targetTurn = {row.t, row.t};
    const auto calls = DrawAndRecord();
    for (int panel = 0; panel < 2; ++panel) {
      // Back cells are 11 for the colour panel and 5 for the date panel. Colour faces sit at 6 +
      // colour and date faces at the date, with any date at 4. So the previous targets give 7 and
      // 4, the current ones 9 and 2.
      int cell = panel == 0 ? 11 : 5;
      if (row.shows == PanelCase::Previous) cell = panel == 0 ? 1 + 6 : 4;
      if (row.shows == PanelCase::Current) cell = panel == 0 ? 3 + 6 : 2;
      const int handle = cardTarget[static_cast<std::size_t>(cell)].handle;
      const int y = 256 + 160 * panel;
      // For scaleX 1.2 half is 38.4, and truncation gives the box 153 to 230. The height stays 128
      // (y ± 64) because the vertical scale is 2.
      const double half = 64 * row.scaleX * 0.5;
      const RecordedCall expected =
          row.scaleX == 2.0
              ? Call::DrawRotatedAbout(192, y, 32, 32, 2, 0, handle, true, false)
              : Call::DrawStretched(static_cast<int>(192 - half), y - 64,
                                    static_cast<int>(192 + half), y + 64, handle, true);
      EXPECT_TRUE(Contains(calls, expected))
          << "panel " << panel << ": " << ::testing::PrintToString(expected);
    }
  }
}

// An any colour maps to cell 10 and any date to cell 4. The second half shows that the first
// element of targetTurn drives the colour panel at y 256: with {1.0, 0.0} that panel still shows
// the previous any colour.
TEST_F(PlayDraw, AnyTargetShowsTheAnyFaceAlsoAsThePreviousTarget) {
  MakePlayingScene();
  scene->colorTarget = -1;
  scene->dateTarget = -1;
  scene->targetTurn = {0.0, 0.0};
  auto calls = DrawAndRecord();
  EXPECT_TRUE(Contains(
      calls, Call::DrawRotatedAbout(192, 256, 32, 32, 2, 0, cardTarget[10].handle, true, false)));
  EXPECT_TRUE(Contains(
      calls, Call::DrawRotatedAbout(192, 416, 32, 32, 2, 0, cardTarget[4].handle, true, false)));
  scene->previousColorTarget = -1;
  scene->colorTarget = 0;
  scene->targetTurn = {1.0, 0.0};
  calls = DrawAndRecord();
  EXPECT_TRUE(Contains(
      calls, Call::DrawRotatedAbout(192, 256, 32, 32, 2, 0, cardTarget[10].handle, true, false)));
}

struct CountdownCase {
  int frame;
  bool started;
  char digit;  // 0: no countdown
};

// The countdown runs 60 frames per digit, from frame 60 to 239, and is not drawn once started is
// set, even at frame 100.
TEST_F(PlayDraw, CountdownShowsThreeTwoOneFromFrame60To239) {
  const CountdownCase table[] = {
      {0, false, 0},     {59, false, 0},    {60, false, '3'},  {119, false, '3'}, {120, false, '2'},
      {179, false, '2'}, {180, false, '1'}, {239, false, '1'}, {240, false, 0},   {100, true, 0},
  };
  // A black filled band across the whole width, 96 pixels high and centred on y 384.
  const RecordedCall band = Call::DrawBox(0, 336, 1024, 432, 0x000000, true);
  // A plain new scene is used, not a playing one, because started and sceneFrames are set per row.
  MakeScene();
  for (const CountdownCase& row : table) {
    SCOPED_TRACE(::testing::Message() << "frame " << row.frame);
    scene->sceneFrames = row.frame;
    scene->started = row.started;
    const auto calls = DrawAndRecord();
    EXPECT_EQ(row.digit != 0, Contains(calls, band));
    // Glyphs are counted by scale 8 and angle 0. Among the calls these tests expect, only the
    // countdown digit is drawn at scale 8.
    const auto digits = std::count_if(calls.begin(), calls.end(), [](const RecordedCall& c) {
      return c.name == "DrawRotated" && c.Number(2) == 8.0 && c.Number(3) == 0.0;
    });
    EXPECT_EQ(row.digit != 0 ? 1 : 0, digits);
    if (row.digit != 0) {
      // One 64-pixel glyph centred on 512 with advance 48: its left edge at 488.
      EXPECT_TRUE(Contains(calls, Glyph(520, 384, 8, row.digit)));
      // The band is found through its blend call, then checked as three consecutive calls: alpha
      // 128, the box, and the blend reset to None.
      const auto band_at =
          std::find(calls.begin(), calls.end(), Call::SetBlendMode(BlendMode::Alpha, 128));
      ASSERT_NE(calls.end(), band_at);
      ASSERT_LT(band_at + 2, calls.end());
      EXPECT_EQ(band, *(band_at + 1));
      EXPECT_EQ(Call::SetBlendMode(BlendMode::None, 0), *(band_at + 2));
    }
  }
}

// strength is the additive blend value expected at that frame.
struct CursorCase {
  int frame;
  int strength;
};

// The rows repeat every 64 frames: frames 0 and 64 both give 48.
TEST_F(PlayDraw, CursorBarsPulseAdditivelyAroundTheCursorCell) {
  const CursorCase table[] = {{0, 48}, {1, 48}, {10, 43}, {63, 17}, {64, 48}, {1001, 28}};
  MakePlayingScene();
  // Column 1, row 3 has its centre at (446, 317). The vertical bar is 64 wide around x 446, the
  // horizontal one 64 high around y 317, followed by the cursor frame at alpha 192.
  scene->cursorColumn = 1;
  scene->cursorRow = 3;
  for (const CursorCase& row : table) {
    scene->sceneFrames = row.frame;
    const auto calls = DrawAndRecord();
    const auto additive = std::find(calls.begin(), calls.end(),
                                    Call::SetBlendMode(BlendMode::Additive, row.strength));
    ASSERT_NE(calls.end(), additive) << "frame " << row.frame;
    // Makes sure the four calls after the blend call exist before they are read.
    ASSERT_LT(additive + 4, calls.end());
    EXPECT_EQ(Call::DrawBox(414, 71, 478, 761, 0xffffff, true), *(additive + 1));
    EXPECT_EQ(Call::DrawBox(332, 285, 692, 349, 0xffffff, true), *(additive + 2));
    EXPECT_EQ(Call::SetBlendMode(BlendMode::Alpha, 192), *(additive + 3));
    EXPECT_EQ(Call::DrawRotated(446, 317, 1, 0, card2[3].handle, true, false), *(additive + 4));
  }
}

TEST_F(PlayDraw, NoCursorBeforePlayStartsNorAfterGameOver) {
  const auto additive = [](const std::vector<RecordedCall>& calls) {
    return std::count_if(calls.begin(), calls.end(), [](const RecordedCall& c) {
      return c.name == "SetBlendMode" && c.Mode(0) == BlendMode::Additive;
    });
  };
  MakePlayingScene();
  scene->gameOver = true;
  EXPECT_EQ(0, additive(DrawAndRecord()));
  // The recorder still holds the calls of the Draw just made, so this also finds no countdown
  // band.
  EXPECT_EQ(0, rec->CountNamed("DrawBox"));
  scene->gameOver = false;
  scene->started = false;
  // Frame 10 of a scene not yet started comes before the countdown.
  scene->sceneFrames = 10;
  EXPECT_EQ(0, additive(DrawAndRecord()));
}

TEST_F(PlayDraw, ScorePanelRightAlignsSixDigitFields) {
  MakePlayingScene();
  // shownScore is drawn rather than score.
  scene->shownScore = 1234;
  scene->misses = 1;
  // The frame rate is read from the Application singleton, not from the scene.
  Framework::Application::GetInstance().measuredFps = 60;
  const auto calls = DrawAndRecord();
  // "  1234" at x 704, advance 24, 32-pixel glyphs: the first digit two advances in.
  EXPECT_TRUE(Contains(calls, Glyph(704 + 48 + 16, 232, 4, '1')));
  EXPECT_TRUE(Contains(calls, Glyph(704 + 120 + 16, 232, 4, '4')));
  // "LIMIT OF DROP:" value 3 - misses in the last of six places.
  EXPECT_TRUE(Contains(calls, Glyph(704 + 120 + 16, 352, 4, '2')));
  // Labels are drawn at scale 2, so they are 16-pixel glyphs centred 8 past their left edge.
  EXPECT_TRUE(Contains(calls, Glyph(704 + 8, 184, 2, 'S')));
  EXPECT_TRUE(Contains(calls, Glyph(704 + 8, 304, 2, 'L')));
  // Frames per second "%3d" at W - 41 with advance 11.
  EXPECT_TRUE(Contains(calls, Glyph(983 + 11 + 8, 12, 2, '6')));
  // Labels of the target panels.
  EXPECT_TRUE(Contains(calls, Glyph(128 + 8, 184, 2, 'C')));
  EXPECT_TRUE(Contains(calls, Glyph(128 + 8, 344, 2, 'D')));
  // Background first, figures at the lower left and right.
  ASSERT_GE(calls.size(), 2u);
  // The first two calls reset blending, then draw the background at the screen centre at scale 2,
  // untransparent.
  EXPECT_EQ(Call::SetBlendMode(BlendMode::None, 0), calls[0]);
  EXPECT_EQ(Call::DrawRotated(512, 384, 2, 0, background[0].handle, false, false), calls[1]);
  EXPECT_TRUE(Contains(calls, Call::DrawRotated(256, 640, 4, 0, player[0].handle, true, false)));
  EXPECT_TRUE(Contains(calls, Call::DrawRotated(768, 640, 4, 0, player[1].handle, true, false)));
}

// Game over: "GAME OVER" under the line that says what to do, and the score when it beats the
// stored best, right of the board where nothing else is drawn; the scene's font is set back.
TEST_F(PlayDraw, GameOverSaysSoAndNamesABeatenBestScore) {
  struct Case {
    int score;
    int highScore;
    Framework::Language language;
    const char* best;  // nullptr: no new best
  };
  // The equal case 4200 shows that a new best has to be strictly greater than the stored one.
  const Case cases[] = {
      {600, 0, Framework::Language::Japanese, "ハイスコア更新！ 600"},
      {600, 4200, Framework::Language::Japanese, nullptr},
      {4200, 4200, Framework::Language::English, nullptr},
      {4300, 4200, Framework::Language::English, "NEW BEST! 4300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    MakePlayingScene();
    scene->gameOver = true;
    scene->score = c.score;
    Framework::Application::GetInstance().highScore = c.highScore;
    Framework::Application::GetInstance().language = c.language;
    const auto calls = DrawAndRecord();
    std::vector<std::string> texts;
    int size = 16;
    for (const RecordedCall& call : calls) {
      if (call.name == "SetFontSize") size = call.Int(0);
      if (call.name != "DrawEdgedString") continue;
      texts.push_back(call.Text(2));
      // Centred right of the board (its cells end at x 676; the stand-in's font is half its
      // size wide per byte), under the line at y 400 and above the cat (from y 576).
      const int width = static_cast<int>(call.Text(2).size()) * size / 2;
      EXPECT_EQ(call.Int(0), 864 - width / 2) << call.Text(2);
      EXPECT_GE(call.Int(1), 420) << call.Text(2);
      EXPECT_LE(call.Int(1) + size, 576) << call.Text(2);
    }
    std::vector<std::string> expected = {
        c.language == Framework::Language::English ? "GAME OVER" : "ゲームオーバー"};
    if (c.best != nullptr) expected.push_back(c.best);
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(rec->fontSize, 16);
    EXPECT_EQ(rec->fontType, 0);
  }
  // Nothing of it while the game goes on.
  MakePlayingScene();
  const auto calls = DrawAndRecord();
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const RecordedCall& call) { return call.name == "DrawEdgedString"; }),
            0);
}

TEST_F(PlayDraw, HighScoreLineOnlyWhenAScoreIsStored) {
  MakePlayingScene();
  Framework::Application& app = Framework::Application::GetInstance();
  app.highScore = 0;
  auto calls = DrawAndRecord();
  // With no stored score, the 'H' at the line's start is not drawn.
  EXPECT_FALSE(Contains(calls, Glyph(413 + 8, 24, 2, 'H')));
  app.highScore = 500;
  calls = DrawAndRecord();
  // "HIGH SCORE:    500" is 18 characters of advance 11, centred on 512: starts at 413.
  EXPECT_TRUE(Contains(calls, Glyph(413 + 8, 24, 2, 'H')));
  // The last '0' is character 17 of the line.
  EXPECT_TRUE(Contains(calls, Glyph(413 + 17 * 11 + 8, 24, 2, '0')));
}

TEST_F(PlayDraw, DrawChangesNoState) {
  MakeScene();
  // Thirty frames with no keys leave the scene in its countdown with a filled board, so Draw has
  // state it could change.
  for (int frame = 0; frame < 30; ++frame) Step();
  const auto boardBefore = scene->board;
  const auto cardsBefore = scene->cards;
  const int fadeBefore = scene->fade;
  scene->Draw();
  // Only flip, fall, each cell's card index and fade are compared.
  for (std::size_t i = 0; i < cardsBefore.size(); ++i) {
    EXPECT_EQ(cardsBefore[i].flip, scene->cards[i].flip);
    EXPECT_EQ(cardsBefore[i].fall, scene->cards[i].fall);
  }
  for (std::size_t i = 0; i < boardBefore.size(); ++i) {
    EXPECT_EQ(boardBefore[i].cardIndex, scene->board[i].cardIndex);
  }
  EXPECT_EQ(fadeBefore, scene->fade);
}

}  // namespace
