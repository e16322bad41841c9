// Drawing of the puzzle screen: background, board with turning and falling cards, cursor
// bars, target panels, figures, counters, score panel, high score and countdown.
// Draw only reads the scene's state.
#include <cstdio>

#include "framework/application.h"
#include "framework/rc/resources.h"
#include "framework/texts.h"
#include "platform/platform.h"
#include "scene/game_play.h"
#include "ui/bitmap_text.h"
#include "ui/sprite.h"

namespace Scene {
namespace {

constexpr int CellPitch = 66;
constexpr int BoardOffsetX = 132;  // board origin: screen centre minus these
constexpr int BoardOffsetY = 265;
constexpr int CellFrameAlpha = 32;
constexpr int CursorAlpha = 192;
constexpr int CursorBarReach = 48;  // bars reach 16 pixels beyond the outer cells
constexpr int CursorBarHalf = 32;
constexpr int CountdownStart = 60;
constexpr int CountdownBandHeight = 96;
constexpr int CountdownBandAlpha = 128;
constexpr int CountdownDigitHeight = 64;
constexpr int GameOverHintOffsetX = 192;  // from the screen's centre, as the score panel
constexpr int GameOverHintY = 400;
// "GAME OVER" and a beaten best score, centred under that hint in the free space right of the
// board.
constexpr int GameOverColumnOffsetX = 352;  // from the screen's centre
constexpr int GameOverWordY = 440;
constexpr int GameOverWordSize = 40;
constexpr int NewBestY = 496;
constexpr int NewBestSize = 24;
constexpr int EdgedFontType = 3;

// Upright (a window taller than wide): the board stands at the bottom, across the width, and
// the targets, the score and the drop limit share the band above it.
constexpr int PortraitBoardBottom = 662;         // from the bottom edge to the top row's centre
constexpr double PortraitBackgroundScale = 2.5;  // covers the whole height
constexpr int PortraitHighScoreY = 8;
constexpr int PortraitLabelY = 84;
constexpr int PortraitPanelY = 172;
constexpr int PortraitColorPanelX = 70;
constexpr int PortraitDatePanelX = 200;
constexpr int PortraitScoreX = 276;
constexpr int PortraitScoreY = 60;
constexpr int PortraitLimitY = 140;
constexpr int PortraitNumberDrop = 24;  // from a label to its number
// "GAME OVER", a beaten best score and the hint on a dark band across the board's middle.
constexpr int PortraitGameOverBandTop = 220;  // below the top row's centre
constexpr int PortraitGameOverBandHeight = 200;
constexpr int PortraitGameOverBandAlpha = 160;
constexpr int PortraitGameOverWordTop = 24;  // from the band's top
constexpr int PortraitNewBestTop = 84;
constexpr int PortraitHintTop = 140;

// card2 cells
constexpr int SeenBackCell = 0;
constexpr int UnseenBackCell = 1;
constexpr int CellFrameCell = 2;
constexpr int CursorCell = 3;
// cardTarget cells: date faces 0-4 and back 5, colour faces 6-10 and back 11
constexpr int AnyTargetFace = 4;
constexpr int ColorFaceOffset = 6;
constexpr int DatePanelBack = 5;
constexpr int ColorPanelBack = 11;

Platform::Platform& Screen() { return Platform::Get(); }

void SetBlend(Platform::BlendMode mode, int parameter) { Screen().SetBlendMode(mode, parameter); }

struct BoardOrigin {
  int x;
  int y;
};

// The centre of the top-left cell.
BoardOrigin BoardOriginOf(const Framework::Application& app) {
  const int x = app.screenWidth / 2 - BoardOffsetX;
  if (app.Portrait()) return {x, app.screenHeight - PortraitBoardBottom};
  return {x, app.screenHeight / 2 - BoardOffsetY};
}

// The additive strength of the cursor bars: a sawtooth from 48 down to 17 over 64 frames.
int CursorBarStrength(int sceneFrames) { return 48 - ((sceneFrames / 2) % 32); }

}  // namespace

void GamePlay::Draw() {
  const Framework::Application& app = Framework::Application::GetInstance();
  const int width = app.screenWidth;
  const int height = app.screenHeight;
  const bool upright = app.Portrait();
  const BoardOrigin origin = BoardOriginOf(app);
  const int bx = origin.x;
  const int by = origin.y;

  SetBlend(Platform::BlendMode::None, 0);
  Screen().DrawRotated(width / 2, height / 2, upright ? PortraitBackgroundScale : 2.0, 0.0,
                       background[0].handle, false, false);

  DrawBoard(bx, by);
  if (started && !gameOver) DrawCursor(bx, by);
  SetBlend(Platform::BlendMode::None, 0);
  DrawTargetPanels(upright);

  // The two figures have no room beside an upright board.
  if (!upright) {
    Screen().DrawRotated(width / 2 - 256, height - 128, 4.0, 0.0, player[0].handle, true, false);
    Screen().DrawRotated(width / 2 + 256, height - 128, 4.0, 0.0, player[1].handle, true, false);
  }

  DrawTextFormat(width - 41, 4, 11, 0, 2.0, ascii8.data(), "%3d", app.measuredFps);
  DrawScorePanel(width, upright);
  if (gameOver && upright) {
    DrawUprightGameOver(width, by);
  } else if (gameOver) {
    // What to do now that the game is over, under the score panel.
    Screen().DrawString(width / 2 + GameOverHintOffsetX, GameOverHintY,
                        Framework::Localize(Framework::Texts::GameOverDecide),
                        Screen().GetColor(255, 255, 255));
    DrawGameOver(width);
  }
  const std::int32_t best = bestBeforeGameOver.value_or(app.highScore);
  if (best > 0) {
    DrawTextCentered(width / 2, upright ? PortraitHighScoreY : 16, 11, 0, 2.0, ascii8.data(),
                     "HIGH SCORE: %6d", best);
  }
  if (!started && sceneFrames >= CountdownStart && sceneFrames < CountdownFrames) {
    DrawCountdown(width, height);
  }
}

bool GamePlay::CellAtPoint(int x, int y, int* row, int* column) const {
  // Cells are drawn centred on the board origin plus whole pitches.
  const BoardOrigin origin = BoardOriginOf(Framework::Application::GetInstance());
  const int offsetX = x - origin.x + CellPitch / 2;
  const int offsetY = y - origin.y + CellPitch / 2;
  if (offsetX < 0 || offsetY < 0) return false;
  const int c = offsetX / CellPitch;
  const int r = offsetY / CellPitch;
  if (c >= Columns || r >= Rows) return false;
  *row = r;
  *column = c;
  return true;
}

void GamePlay::DrawBoard(int bx, int by) const {
  for (int row = 0; row < Rows; ++row) {
    for (int column = 0; column < Columns; ++column) {
      const int x = bx + CellPitch * column;
      const int y = by + CellPitch * row;
      SetBlend(Platform::BlendMode::Alpha, CellFrameAlpha);
      Screen().DrawRotated(x, y, 1.0, 0.0, card2[CellFrameCell].handle, true, false);
      SetBlend(Platform::BlendMode::None, 0);
      const int index = board[CellIndex(row, column)].cardIndex;
      if (IsPoolIndex(index)) DrawCard(cards[index], x, y);
    }
  }
}

// A turn narrows the side opposite to faceUp to nothing over its first half and widens
// the faceUp side over its second half; a turn of 2.0 does this twice.
void GamePlay::DrawCard(const Card& entry, int x, int y) const {
  double f = entry.flip;
  bool faceSide = entry.faceUp;
  while (f >= 1.0) {
    f -= 1.0;
    faceSide = !faceSide;
  }
  if (f > 0.5) faceSide = !faceSide;
  const double scaleX = f <= 0.5 ? 1.0 - 2.0 * f : 2.0 * f - 1.0;

  int image = 0;
  if (faceSide) {
    image = card[entry.color + 4 * entry.date].handle;
  } else {
    image = card2[entry.seen ? SeenBackCell : UnseenBackCell].handle;
  }
  const int fallPixels = static_cast<int>(CellPitch * entry.fall);
  DrawSprite(x, y - fallPixels, scaleX, 1.0, image);
}

void GamePlay::DrawCursor(int bx, int by) const {
  SetBlend(Platform::BlendMode::Additive, CursorBarStrength(sceneFrames));
  const Platform::Color white = Screen().GetColor(255, 255, 255);
  const int columnX = bx + CellPitch * cursorColumn;
  const int rowY = by + CellPitch * cursorRow;
  const int boardRight = bx + CellPitch * (Columns - 1);
  const int boardBottom = by + CellPitch * (Rows - 1);
  Screen().DrawBox(columnX - CursorBarHalf, by - CursorBarReach, columnX + CursorBarHalf,
                   boardBottom + CursorBarReach, white, true);
  Screen().DrawBox(bx - CursorBarReach, rowY - CursorBarHalf, boardRight + CursorBarReach,
                   rowY + CursorBarHalf, white, true);
  SetBlend(Platform::BlendMode::Alpha, CursorAlpha);
  Screen().DrawRotated(columnX, rowY, 1.0, 0.0, card2[CursorCell].handle, true, false);
}

// Each panel turns from the previous target (t 1.0 to 0.75) through its back (0.75 to
// 0.25) to the new target (0.25 to 0); t = 0.5 shows the back at full width.
void GamePlay::DrawTargetPanels(bool upright) const {
  for (int i = 0; i < 2; ++i) {
    const double t = targetTurn[i];
    bool show = true;
    double e = t;
    while (e >= 0.5) {
      e -= 0.5;
      show = !show;
    }
    if (e > 0.25) show = !show;
    const double s = e <= 0.25 ? 1.0 - 4.0 * e : 4.0 * (e - 0.25);
    const bool colorPanel = i == ColorPanel;

    const char* label = colorPanel ? "COLOR" : "DATE";
    const int panelX = colorPanel ? PortraitColorPanelX : PortraitDatePanelX;
    if (upright) {
      DrawTextCentered(panelX, PortraitLabelY, 12, 0, 2.0, ascii8.data(), "%s:", label);
    } else {
      DrawTextFormat(128, 176 + 160 * i, 12, 0, 2.0, ascii8.data(), "%s:", label);
    }
    int cell = 0;
    if (show) {
      int value = 0;
      if (colorPanel) {
        value = t > 0.5 ? previousColorTarget : colorTarget;
      } else {
        value = t > 0.5 ? previousDateTarget : dateTarget;
      }
      if (value < 0) value = AnyTargetFace;
      cell = colorPanel ? value + ColorFaceOffset : value;
    } else {
      cell = colorPanel ? ColorPanelBack : DatePanelBack;
    }
    if (upright) {
      DrawSprite(panelX, PortraitPanelY, 2.0 * s, 2.0, cardTarget[cell].handle);
    } else {
      DrawSprite(192, 256 + 160 * i, 2.0 * s, 2.0, cardTarget[cell].handle);
    }
  }
}

void GamePlay::DrawScorePanel(int width, bool upright) const {
  const int x = upright ? PortraitScoreX : width / 2 + 192;
  const int scoreY = upright ? PortraitScoreY : 176;
  const int limitY = upright ? PortraitLimitY : 296;
  const int numberDrop = upright ? PortraitNumberDrop : 40;
  DrawTextFormat(x, scoreY, 12, 0, 2.0, ascii8.data(), "SCORE:");
  DrawTextFormat(x, scoreY + numberDrop, 24, 0, 4.0, ascii8.data(), "%6d", shownScore);
  DrawTextFormat(x, limitY, 12, 0, 2.0, ascii8.data(), "LIMIT OF DROP:");
  DrawTextFormat(x, limitY + numberDrop, 24, 0, 4.0, ascii8.data(), "%6d", MissesPerDrop - misses);
}

// Upright there is no free space beside the board: the words stand on a dark band over its
// middle, centred, the hint under them.
void GamePlay::DrawUprightGameOver(int width, int boardY) const {
  Platform::Platform& platform = Screen();
  const int bandTop = boardY + PortraitGameOverBandTop;
  SetBlend(Platform::BlendMode::Alpha, PortraitGameOverBandAlpha);
  platform.DrawBox(0, bandTop, width, bandTop + PortraitGameOverBandHeight,
                   platform.GetColor(0, 0, 0), true);
  SetBlend(Platform::BlendMode::None, 0);
  const int fontSize = platform.GetFontSize();
  const int fontType = platform.GetFontType();
  const Platform::Color black = platform.GetColor(0, 0, 0);
  const auto centred = [&](int y, const char* text, Platform::Color color) {
    platform.DrawEdgedString((width - platform.GetStringWidth(text)) / 2, y, text, color, black);
  };
  platform.SetFontType(EdgedFontType);
  platform.SetFontSize(GameOverWordSize);
  centred(bandTop + PortraitGameOverWordTop, Framework::Localize(Framework::Texts::GameOver),
          platform.GetColor(255, 96, 96));
  if (score > bestBeforeGameOver.value_or(Framework::Application::GetInstance().highScore)) {
    char best[64] = {};
    std::snprintf(best, sizeof best, Framework::Localize(Framework::Texts::NewBest), score);
    platform.SetFontSize(NewBestSize);
    centred(bandTop + PortraitNewBestTop, best, platform.GetColor(255, 220, 96));
  }
  platform.SetFontSize(fontSize);
  platform.SetFontType(fontType);
  centred(bandTop + PortraitHintTop, Framework::Localize(Framework::Texts::GameOverDecide),
          platform.GetColor(255, 255, 255));
}

// The platform's font is set back to the scene's afterwards.
void GamePlay::DrawGameOver(int width) const {
  Platform::Platform& platform = Screen();
  const int fontSize = platform.GetFontSize();
  const int fontType = platform.GetFontType();
  const int centreX = width / 2 + GameOverColumnOffsetX;
  const Platform::Color black = platform.GetColor(0, 0, 0);
  platform.SetFontType(EdgedFontType);
  platform.SetFontSize(GameOverWordSize);
  const char* word = Framework::Localize(Framework::Texts::GameOver);
  platform.DrawEdgedString(centreX - platform.GetStringWidth(word) / 2, GameOverWordY, word,
                           platform.GetColor(255, 96, 96), black);
  if (score > bestBeforeGameOver.value_or(Framework::Application::GetInstance().highScore)) {
    char best[64] = {};
    std::snprintf(best, sizeof best, Framework::Localize(Framework::Texts::NewBest), score);
    platform.SetFontSize(NewBestSize);
    platform.DrawEdgedString(centreX - platform.GetStringWidth(best) / 2, NewBestY, best,
                             platform.GetColor(255, 220, 96), black);
  }
  platform.SetFontSize(fontSize);
  platform.SetFontType(fontType);
}

void GamePlay::DrawCountdown(int width, int height) const {
  const int bandTop = (height - CountdownBandHeight) / 2;
  SetBlend(Platform::BlendMode::Alpha, CountdownBandAlpha);
  Screen().DrawBox(0, bandTop, width, bandTop + CountdownBandHeight, Screen().GetColor(0, 0, 0),
                   true);
  SetBlend(Platform::BlendMode::None, 0);
  DrawTextCentered(width / 2, (height - CountdownDigitHeight) / 2, 48, 0, 8.0, ascii8.data(), "%d",
                   4 - sceneFrames / CountdownStart);
}

}  // namespace Scene
