// The puzzle's rules: set-up of the board, targets, picks, misses, drops, gravity, the
// animations' countdown, the start of play and the hand-over back to the title.
#include "scene/game_play.h"

#include <algorithm>
#include <memory>

#include "framework/application.h"
#include "framework/input_control.h"
#include "framework/rc/resources.h"
#include "framework/rc/sound.h"
#include "platform/platform.h"
#include "scene/help_overlay.h"
#include "scene/title.h"

namespace Scene {
namespace {

constexpr int DefaultFontSize = 16;
constexpr int PlainFontType = 0;
constexpr int TargetValues = 3;     // random(3): one of the four colours or dates
constexpr int AnyTargetChance = 2;  // random(2) == 0: the target accepts any value
constexpr double StartTargetTurn = 0.5;
constexpr double TargetTurnAfterDraw = 1.0;

// Moves value one step toward zero, snapping to exactly zero within one step.
// Returns true when a nonzero value has just reached zero.
bool StepTowardZero(double& value, double step) {
  if (value == 0.0) return false;
  if (value < -step) {
    value += step;
  } else if (value > step) {
    value -= step;
  } else {
    value = 0.0;
    return true;
  }
  return false;
}

int DrawTarget() {
  Platform::Platform& platform = Platform::Get();
  if (platform.Random(AnyTargetChance) == 0) return -1;
  return platform.Random(TargetValues);
}

const Framework::InputControl& FirstInput() {
  return Framework::Application::GetInstance().inputs->at(0);
}

bool Button1Pressed() {
  return FirstInput().buttons[Framework::Button1].phase == Framework::Pressed;
}

bool CursorRepeat(int button) {
  return FirstInput().IsRepeat(button, GamePlay::CursorRepeatDelay, GamePlay::CursorRepeatInterval);
}

int Wrap(int value, int count) {
  if (value < 0) return count - 1;
  if (value >= count) return 0;
  return value;
}

}  // namespace

GamePlay::GamePlay() {
  pausable = true;  // P or the controller's Start pauses a game
  Platform::Platform& platform = Platform::Get();
  platform.SetFontSize(DefaultFontSize);
  platform.SetFontType(PlainFontType);
  ChangeBgm(&peterwolf);

  cursorColumn = 2;
  cursorRow = Rows - 1;
  lastPicked = -1;
  dateTarget = colorTarget = previousDateTarget = previousColorTarget = -1;
  ChooseTargets();
  targetTurn = {StartTargetTurn, StartTargetTurn};

  ClearBoardAndPool();
  for (int column = 0; column < Columns; ++column) PlaceCard(9, column, 1.0);
  for (int column = 0; column < Columns; ++column) PlaceCard(8, column, 3.0);
  for (int column = 0; column < Columns; ++column) PlaceCard(7, column, 5.0);

  misses = score = shownScore = settleTimer = 0;
  started = gameOver = moving = false;
}

// Saves a beaten best score on every way out: the hand-over to the title and the program
// closing while a game runs.
GamePlay::~GamePlay() {
  Framework::Application& app = Framework::Application::GetInstance();
  if (app.highScore < score) app.SaveHighScore(score);
}

void GamePlay::ClearBoardAndPool() {
  cards.fill(Card{});
  board.fill(BoardCell{});
}

void GamePlay::ChooseTargets() {
  previousColorTarget = colorTarget;
  previousDateTarget = dateTarget;
  dateTarget = DrawTarget();
  colorTarget = DrawTarget();
  targetTurn = {TargetTurnAfterDraw, TargetTurnAfterDraw};
}

void GamePlay::PlaceCard(int row, int column, double fallCells) {
  BoardCell& cell = board[CellIndex(row, column)];
  const auto free =
      std::find_if(cards.begin(), cards.end(), [](const Card& entry) { return !entry.inUse; });
  if (free == cards.end()) {
    cell = BoardCell{};
    return;
  }
  Platform::Platform& platform = Platform::Get();
  free->color = platform.Random(TargetValues);
  free->date = platform.Random(TargetValues);
  free->flip = 0.0;
  free->fall = fallCells;
  free->inUse = true;
  free->faceUp = false;
  free->seen = false;
  cell.cardIndex = static_cast<std::int32_t>(free - cards.begin());
  cell.occupied = true;
}

Framework::NextScene GamePlay::Process() {
  UpdateMoving();
  DropCards();
  ApplyGravity();
  MoveCursor();
  Pick();
  UpdateSettleTimer(AnimateCards());
  TurnTargetPanels();
  FollowScore();
  StartOrLeave();
  Framework::NextScene next = NextSceneAndFade();
  OfferRules();
  return next;
}

// A player's very first game waits with the rules over the board once it has faded in; they
// come once, and the countdown goes on when they are closed.
void GamePlay::OfferRules() {
  Framework::Application& app = Framework::Application::GetInstance();
  if (started || fade < 255 || app.rulesShown || !app.offerFirstGameRules) return;
  app.OpenHelp(HelpMode::FirstGame);
}

void GamePlay::UpdateMoving() {
  moving = std::any_of(cards.begin(), cards.end(),
                       [](const Card& entry) { return entry.flip > 0.0 || entry.fall > 0.0; });
}

void GamePlay::DropCards() {
  if (misses < MissesPerDrop || !started || gameOver || moving) return;
  misses = 0;
  PlaySe(bom27_a);
  for (int column = 0; column < Columns; ++column) {
    if (board[CellIndex(0, column)].occupied) {
      gameOver = true;
    } else {
      PlaceCard(0, column, 0.0);
    }
  }
  if (!gameOver) return;
  // Nothing is left to pause: the next press of Button1 goes back to the title.
  pausable = false;
  // Stored the moment the game ends: a player may close the window (or a page) on the
  // final board without leaving it.
  Framework::Application& app = Framework::Application::GetInstance();
  bestBeforeGameOver = app.highScore;
  if (app.highScore < score) app.SaveHighScore(score);
  for (const BoardCell& cell : board) {
    if (cell.occupied && IsPoolIndex(cell.cardIndex) && cards[cell.cardIndex].inUse) {
      cards[cell.cardIndex].faceUp = true;
    }
  }
}

// One pass moves every stack above a gap down by exactly one row; further rows follow in
// later passes, which run only once all falls are over.
void GamePlay::ApplyGravity() {
  if (moving) return;
  for (int column = 0; column < Columns; ++column) {
    for (int row = Rows - 1; row >= 0; --row) {
      BoardCell& lower = board[CellIndex(row, column)];
      if (lower.occupied) continue;
      BoardCell* upper = row > 0 ? &board[CellIndex(row - 1, column)] : nullptr;
      if (upper != nullptr && upper->occupied) {
        lower = *upper;
        *upper = BoardCell{};
        if (IsPoolIndex(lower.cardIndex)) cards[lower.cardIndex].fall = 1.0;
      } else {
        lower = BoardCell{};
      }
    }
  }
}

// A tap on a card moves the cursor there and picks it (Pick reads tappedCell).
void GamePlay::MoveCursor() {
  tappedCell = false;
  if (!started || gameOver) return;
  const Framework::InputControl& input = FirstInput();
  int row = 0;
  int column = 0;
  if (input.tapped && CellAtPoint(input.tapX, input.tapY, &row, &column)) {
    cursorRow = row;
    cursorColumn = column;
    tappedCell = true;
    return;
  }
  if (CursorRepeat(Framework::Up)) {
    --cursorRow;
  } else if (CursorRepeat(Framework::Down)) {
    ++cursorRow;
  }
  if (CursorRepeat(Framework::Left)) {
    --cursorColumn;
  } else if (CursorRepeat(Framework::Right)) {
    ++cursorColumn;
  }
  cursorColumn = Wrap(cursorColumn, Columns);
  cursorRow = Wrap(cursorRow, Rows);
}

bool GamePlay::PickAllowed() const {
  if (!started || gameOver || moving || settleTimer > 0) return false;
  const BoardCell& cell = board[CellIndex(cursorRow, cursorColumn)];
  if (!cell.occupied || !IsPoolIndex(cell.cardIndex) || !cards[cell.cardIndex].inUse) {
    return false;
  }
  return Button1Pressed() || tappedCell;
}

void GamePlay::Pick() {
  if (!PickAllowed()) return;
  BoardCell& cell = board[CellIndex(cursorRow, cursorColumn)];
  const int picked = cell.cardIndex;
  Card& card = cards[picked];
  card.seen = true;

  const bool wrong = (colorTarget >= 0 && colorTarget != card.color) ||
                     (dateTarget >= 0 && dateTarget != card.date);
  if (wrong) {
    PlaySe(swing32);
    ++misses;
  } else {
    cell.occupied = false;  // the index stays so the card is seen turning face up
    card.inUse = false;
    score += PointsPerCard;
    misses = 0;
    PlaySe(cursor33);
  }

  card.flip = card.faceUp ? 2.0 : 1.0;
  card.faceUp = true;

  if (IsPoolIndex(lastPicked) && lastPicked != picked) {
    Card& previous = cards[lastPicked];
    previous.faceUp = false;
    previous.flip = 1.0;
    previous.seen = true;
  }
  lastPicked = picked;
  ChooseTargets();
}

bool GamePlay::AnimateCards() {
  bool ended = false;
  for (Card& entry : cards) {
    ended = StepTowardZero(entry.flip, FlipStep) || ended;
    ended = StepTowardZero(entry.fall, FallStep) || ended;
  }
  return ended;
}

void GamePlay::UpdateSettleTimer(bool animationEnded) {
  settleTimer = std::max(settleTimer - 1, 0);
  if (animationEnded) settleTimer = SettleFrames;
}

// The colour panel turns first; the date panel follows once the colour panel is at rest.
void GamePlay::TurnTargetPanels() {
  if (!started) return;
  StepTowardZero(targetTurn[ColorPanel], TargetTurnStep);
  if (targetTurn[ColorPanel] == 0.0) StepTowardZero(targetTurn[DatePanel], TargetTurnStep);
}

void GamePlay::FollowScore() {
  if (score - ScoreStep > shownScore) {
    shownScore += ScoreStep;
  } else if (score + ScoreStep < shownScore) {
    shownScore -= ScoreStep;
  } else {
    shownScore = score;
  }
}

void GamePlay::StartOrLeave() {
  if (!started) {
    if (sceneFrames > CountdownFrames) {
      PlaySe(cursor33);
      started = true;
    }
  } else if (gameOver && (Button1Pressed() || FirstInput().tapped)) {
    leaving = true;
  }
}

Framework::NextScene GamePlay::NextSceneAndFade() {
  if (StepFade(FadeInStep, FadeOutStep)) {
    return Framework::NextScene::SwitchTo(std::make_unique<Title>());
  }
  return Framework::NextScene::Stay();
}

}  // namespace Scene
