// Scene::GamePlay: the puzzle itself. A board of face-down cards, two targets, a cursor;
// picks score or miss, three misses drop a new row of cards, a full column ends the game.
// The rules live in game_play.cpp, the drawing in game_play_draw.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "framework/scene_base.h"

namespace Scene {

// One cell of the board. After a correct pick `occupied` is cleared at once while
// `cardIndex` keeps the card so that it stays visible turning face up until gravity runs.
struct BoardCell {
  std::int32_t cardIndex = -1;
  bool occupied = false;
};

// One entry of the card pool; cells of the board refer to entries by index.
struct Card {
  std::int32_t date = 0;   // 0-3: row of the card sheet
  std::int32_t color = 0;  // 0-3: column of the card sheet
  double flip = 0.0;       // remaining turn in half turns, runs down to 0
  double fall = 0.0;       // remaining fall in cells, runs down to 0
  bool faceUp = false;     // the side the card ends on once flip has run out
  bool inUse = false;      // the entry holds a card on the board
  bool seen = false;       // the card has been face up at least once
};

class GamePlay : public Framework::SceneBase {
 public:
  static constexpr int Columns = 5;
  static constexpr int Rows = 10;
  static constexpr int CellCount = Columns * Rows;
  static constexpr int PoolSize = 64;
  static constexpr int MissesPerDrop = 3;
  static constexpr int PointsPerCard = 100;
  static constexpr int CountdownFrames = 240;  // play starts once sceneFrames exceeds this
  static constexpr int SettleFrames = 10;      // frames without an ending animation before a pick
  static constexpr double FlipStep = 0.05;
  static constexpr double FallStep = 0.1;
  static constexpr double TargetTurnStep = 0.05;
  static constexpr int ScoreStep = 3;
  static constexpr int FadeInStep = 8;
  static constexpr int FadeOutStep = 4;
  static constexpr int CursorRepeatDelay = 30;
  static constexpr int CursorRepeatInterval = 10;
  static constexpr int ColorPanel = 0;  // index into targetTurn
  static constexpr int DatePanel = 1;

  GamePlay();
  ~GamePlay() override;
  GamePlay(const GamePlay&) = delete;
  GamePlay& operator=(const GamePlay&) = delete;

  void Draw() override;
  Framework::NextScene Process() override;

  // Draws new targets (date first, then colour); each is -1 ("any") with probability 1/3.
  void ChooseTargets();
  // Puts the first free pool entry into the cell, with a random colour then date.
  void PlaceCard(int row, int column, double fallCells);

  static constexpr int CellIndex(int row, int column) { return row * Columns + column; }
  static constexpr bool IsPoolIndex(int index) { return index >= 0 && index < PoolSize; }

  // The scene's state; public so that tests can set up and inspect boards.
  std::array<BoardCell, CellCount> board{};
  std::array<Card, PoolSize> cards{};
  std::int32_t cursorColumn = 2;
  std::int32_t cursorRow = Rows - 1;
  std::int32_t dateTarget = -1;
  std::int32_t colorTarget = -1;
  std::int32_t previousDateTarget = -1;
  std::int32_t previousColorTarget = -1;
  std::array<double, 2> targetTurn{0.5, 0.5};
  std::int32_t misses = 0;
  std::int32_t lastPicked = -1;
  std::int32_t score = 0;
  std::int32_t shownScore = 0;
  bool started = false;
  bool gameOver = false;
  // The best score as it stood when the game ended: the board keeps showing it (and whether it
  // was beaten) although the new one is stored at once.
  std::optional<std::int32_t> bestBeforeGameOver;
  bool moving = false;
  std::int32_t settleTimer = 0;
  bool tappedCell = false;  // this frame's tap landed on a cell, where the cursor now is

  // The board cell drawn under the screen point; false when the point is off the board.
  bool CellAtPoint(int x, int y, int* row, int* column) const;

 private:
  // The steps of Process, in the order they run.
  void UpdateMoving();
  void DropCards();
  void ApplyGravity();
  void MoveCursor();
  void Pick();
  bool AnimateCards();
  void UpdateSettleTimer(bool animationEnded);
  void TurnTargetPanels();
  void FollowScore();
  void StartOrLeave();
  Framework::NextScene NextSceneAndFade();
  void OfferRules();

  bool PickAllowed() const;
  void ClearBoardAndPool();
  void DrawBoard(int bx, int by) const;
  void DrawCard(const Card& card, int x, int y) const;
  void DrawCursor(int bx, int by) const;
  void DrawTargetPanels(bool upright) const;
  void DrawScorePanel(int width, bool upright) const;
  void DrawCountdown(int width, int height) const;
  void DrawGameOver(int width) const;
  void DrawUprightGameOver(int width, int boardY) const;
};

}  // namespace Scene
