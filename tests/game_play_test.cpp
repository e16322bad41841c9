// Rules of the play scene: set-up, targets, picks, misses, drops, gravity, animations,
// cursor, start of play, shown score, leaving and the saving of the high score.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "framework/settings.h"
#include "framework/texts.h"
#include "scene/title.h"
#include "tests/game_play_fixture.h"

namespace {

using PlayTesting::Bom27Handle;
using PlayTesting::Button1Bit;
using PlayTesting::Cursor33Handle;
using PlayTesting::DownBit;
using PlayTesting::LeftBit;
using PlayTesting::RightBit;
using PlayTesting::Swing32Handle;
using PlayTesting::UpBit;
using Scene::GamePlay;

// PlayRules adds nothing to the fixture. Each test builds a scene with MakeScene or
// MakePlayingScene and drives it a frame at a time through Step, PickAt, StepPressing or Settle.
class PlayRules : public PlayTesting::PlaySceneTest {};

// The recorder hands out randomValues in call order. Construction makes three target draws, then
// two per starting card (colour, then date) for 15 cards, so 33 Random calls in all. For example,
// card 6 gets colour 6 % 4 = 2 and date (6 / 4) % 4 = 1.
TEST_F(PlayRules, ConstructionSetsUpTargetsAndThreeRowsInOrder) {
  // Targets: date random(2)=1 then random(3)=2; colour random(2)=0 (any).
  // Then per card colour, date: card k gets colour k % 4 and date (k / 4) % 4.
  rec->randomValues = {1, 2, 0};
  // Each pass queues one card's pair. For k = 5 that is colour 1, then date 1.
  for (int k = 0; k < 15; ++k) {
    rec->randomValues.push_back(k % 4);
    rec->randomValues.push_back((k / 4) % 4);
  }
  GamePlay& play = MakeScene();

  // Font size and font type must be the first two recorded calls, ahead of the music and every
  // draw.
  ASSERT_GE(rec->calls.size(), 2u);
  EXPECT_EQ(Call::SetFontSize(16), rec->calls[0]);
  EXPECT_EQ(Call::SetFontType(0), rec->calls[1]);
  EXPECT_EQ(1, Call::CountWhere(rec->calls, Call::StartingWith("PlayMusic", 2001)));
  const auto randoms = rec->CallsNamed("Random");
  ASSERT_EQ(33u, randoms.size());
  EXPECT_EQ(Call::Random(2, 1), randoms[0]);
  EXPECT_EQ(Call::Random(3, 2), randoms[1]);
  EXPECT_EQ(Call::Random(2, 0), randoms[2]);

  // Date draw 1 picks a date and the next draw, 2, becomes it. Colour draw 0 gives -1, which
  // accepts any colour. No previous targets exist yet, so both are -1.
  EXPECT_EQ(2, play.dateTarget);
  EXPECT_EQ(-1, play.colorTarget);
  EXPECT_EQ(-1, play.previousDateTarget);
  EXPECT_EQ(-1, play.previousColorTarget);
  // Both target panels start half turned at 0.5. The cursor starts at column 2, row 9, and nothing
  // has been picked.
  EXPECT_EQ(0.5, play.targetTurn[0]);
  EXPECT_EQ(0.5, play.targetTurn[1]);
  EXPECT_EQ(2, play.cursorColumn);
  EXPECT_EQ(9, play.cursorRow);
  EXPECT_EQ(-1, play.lastPicked);

  // Cards 0–4 fill row 9, cards 5–9 row 8 and cards 10–14 row 7. Their fall offsets are 1, 3 and
  // 5, so card 7 sits in row 8, column 2, with fall 3.0.
  constexpr int rows[] = {9, 8, 7};
  constexpr double falls[] = {1.0, 3.0, 5.0};
  for (int k = 0; k < 15; ++k) {
    const int row = rows[k / 5];
    const int column = k % 5;
    EXPECT_EQ(k, Cell(row, column).cardIndex) << "row " << row << " column " << column;
    EXPECT_TRUE(Cell(row, column).occupied);
    const Scene::Card& card = play.cards[static_cast<std::size_t>(k)];
    EXPECT_EQ(k % 4, card.color);
    EXPECT_EQ((k / 4) % 4, card.date);
    EXPECT_EQ(falls[k / 5], card.fall);
    EXPECT_TRUE(card.inUse);
    EXPECT_FALSE(card.faceUp || card.seen);
  }
  // Rows 0 to 6 hold no index at all, not merely an unoccupied one.
  for (int row = 0; row < 7; ++row) {
    for (int column = 0; column < 5; ++column) EXPECT_EQ(-1, Cell(row, column).cardIndex);
  }
  // Only the first 15 pool entries are taken; the rest of the pool stays free.
  for (int k = 15; k < GamePlay::PoolSize; ++k) {
    EXPECT_FALSE(play.cards[static_cast<std::size_t>(k)].inUse);
  }
  EXPECT_EQ(0, play.score + play.shownScore + play.misses + play.settleTimer);
  EXPECT_FALSE(play.started || play.gameOver || play.moving);
}

// A TargetDraw row holds the queued draws, the expected date and colour targets, and how many
// Random calls ChooseTargets must make.
struct TargetDraw {
  std::vector<int> randoms;
  int date;
  int color;
  int draws;
};

// In every row here, a target's first draw of 0 yields -1 (any) with no second draw. Any other
// first value is followed by one more draw, whose value becomes the target. Row {1,3,2,1}
// therefore makes 4 draws and gives date 3, colour 1.
TEST_F(PlayRules, ChooseTargetsDrawsDateThenColourWithAnyOneInThree) {
  const TargetDraw table[] = {
      {{0, 0}, -1, -1, 2},
      {{1, 3, 2, 1}, 3, 1, 4},
      {{2, 0, 0}, 0, -1, 3},
      {{0, 1, 2}, -1, 2, 3},
  };
  // The targets are set to 1 and 3 before each call, so the previous-target fields must show
  // exactly those afterwards. The panels are set to 0.0 so the 1.0 that follows proves
  // ChooseTargets restarted both.
  GamePlay& play = MakePlayingScene();
  for (const TargetDraw& row : table) {
    play.dateTarget = 1;
    play.colorTarget = 3;
    play.targetTurn = {0.0, 0.0};
    rec->randomValues = row.randoms;
    // The queue is rewound and the calls cleared so each row reads its own draws from the start
    // and counts only its own Random calls.
    rec->randomIndex = 0;
    rec->ClearCalls();
    play.ChooseTargets();
    EXPECT_EQ(row.date, play.dateTarget);
    EXPECT_EQ(row.color, play.colorTarget);
    EXPECT_EQ(1, play.previousDateTarget);
    EXPECT_EQ(3, play.previousColorTarget);
    EXPECT_EQ(row.draws, rec->CountNamed("Random"));
    EXPECT_EQ(1.0, play.targetTurn[0]);
    EXPECT_EQ(1.0, play.targetTurn[1]);
  }
}

// PutCard takes entries 0 and 1. Freeing entry 0 makes it the first free one, so PlaceCard reuses
// it, with draws 3 (colour) and 1 (date) and the given fall of 2.5.
TEST_F(PlayRules, PlaceCardTakesTheFirstFreeEntryAndLeavesTheCellEmptyWhenThereIsNone) {
  GamePlay& play = MakePlayingScene();
  PutCard(9, 0, 0, 0);
  PutCard(9, 1, 0, 0);
  play.cards[0].inUse = false;  // entry 0 free again
  rec->randomValues = {3, 1};
  play.PlaceCard(4, 2, 2.5);
  EXPECT_EQ(0, Cell(4, 2).cardIndex);
  EXPECT_EQ(3, play.cards[0].color);
  EXPECT_EQ(1, play.cards[0].date);
  EXPECT_EQ(2.5, play.cards[0].fall);

  // With every entry in use, PlaceCard cannot place a card. It still overwrites the cell, here {7,
  // true}, with index -1 and unoccupied.
  for (Scene::Card& card : play.cards) card.inUse = true;
  Cell(5, 3) = {7, true};
  play.PlaceCard(5, 3, 0.0);
  EXPECT_EQ(-1, Cell(5, 3).cardIndex);
  EXPECT_FALSE(Cell(5, 3).occupied);
}

// A PickCase row holds the colour and date targets, the picked card's colour and date, and whether
// the pick counts as right.
struct PickCase {
  int colorTarget;
  int dateTarget;
  int cardColor;
  int cardDate;
  bool right;
};

// A target of -1 accepts any value; a set target must equal the card's value. For example, targets
// 2/-1 against card 1/3 fail on colour alone, while 1/3 against 1/3 pass.
TEST_F(PlayRules, PickScoresOnlyWhenBothTargetsAcceptTheCard) {
  const PickCase table[] = {
      {-1, -1, 0, 0, true}, {-1, -1, 3, 2, true}, {2, -1, 2, 3, true}, {2, -1, 1, 3, false},
      {-1, 1, 0, 1, true},  {-1, 1, 0, 2, false}, {1, 3, 1, 3, true},  {1, 3, 1, 2, false},
      {1, 3, 0, 3, false},  {0, 0, 3, 3, false},
  };
  for (const PickCase& row : table) {
    SCOPED_TRACE(::testing::Message() << "targets " << row.colorTarget << "/" << row.dateTarget
                                      << " card " << row.cardColor << "/" << row.cardDate);
    GamePlay& play = MakePlayingScene();
    const int index = PutCard(9, 1, row.cardColor, row.cardDate);
    play.colorTarget = row.colorTarget;
    play.dateTarget = row.dateTarget;
    // Misses starts at 1 so both outcomes show: a right pick resets it to 0, and a miss raises it
    // to 2.
    play.misses = 1;
    PickAt(9, 1);

    const Scene::Card& card = play.cards[static_cast<std::size_t>(index)];
    EXPECT_TRUE(card.seen);
    EXPECT_TRUE(card.faceUp);
    EXPECT_DOUBLE_EQ(1.0 - GamePlay::FlipStep, card.flip);  // started at 1.0, one step run
    EXPECT_EQ(index, play.lastPicked);
    EXPECT_EQ(row.colorTarget, play.previousColorTarget);
    EXPECT_EQ(row.dateTarget, play.previousDateTarget);
    EXPECT_EQ(index, Cell(9, 1).cardIndex);  // the index stays either way
    // A right pick frees the pool entry and clears occupied, adds 100 and plays Cursor33. A miss
    // keeps the card on the board and plays Swing32. Both turn the card face up and draw new
    // targets.
    if (row.right) {
      EXPECT_FALSE(Cell(9, 1).occupied);
      EXPECT_FALSE(card.inUse);
      EXPECT_EQ(100, play.score);
      EXPECT_EQ(0, play.misses);
      EXPECT_EQ(1, Plays(Cursor33Handle));
      EXPECT_EQ(0, Plays(Swing32Handle));
    } else {
      EXPECT_TRUE(Cell(9, 1).occupied);
      EXPECT_TRUE(card.inUse);
      EXPECT_EQ(0, play.score);
      EXPECT_EQ(2, play.misses);
      EXPECT_EQ(0, Plays(Cursor33Handle));
      EXPECT_EQ(1, Plays(Swing32Handle));
    }
  }
}

// Three refusals are checked: an empty cell, a cell pointing at an unused entry, and a pick while
// any other card still has fall above 0. None of them may record a pick, play a sound or score.
TEST_F(PlayRules, PicksAreIgnoredOnEmptyCellsUnusedEntriesAndWhileAnythingMoves) {
  GamePlay& play = MakePlayingScene();
  play.colorTarget = play.dateTarget = -1;
  PickAt(9, 3);            // empty cell
  Cell(9, 4) = {5, true};  // entry 5 not in use
  PickAt(9, 4);
  PutCard(9, 2, 0, 0);
  const int falling = PutCard(9, 0, 0, 0);
  play.cards[static_cast<std::size_t>(falling)].fall = 1.0;
  PickAt(9, 2);  // something else still falls
  EXPECT_EQ(-1, play.lastPicked);
  EXPECT_EQ(0, rec->CountNamed("PlaySound"));
  EXPECT_EQ(0, play.score);
}

// Targets 3/3 against card 0/0 make both picks misses, so misses goes 0, 1, 2. Repicking the
// face-up card adds a whole turn on top of the one starting, so flip reaches 2.0 minus one step
// while the card stays face up.
TEST_F(PlayRules, RepickingTheFaceUpCardTurnsItTwiceAndLeavesItFaceUp) {
  GamePlay& play = MakePlayingScene();
  play.colorTarget = play.dateTarget = 3;
  rec->randomValues = {1, 3};  // the targets stay colour 3, date 3
  const int index = PutCard(9, 2, 0, 0);
  PickAt(9, 2);
  Settle();
  const Scene::Card& card = play.cards[static_cast<std::size_t>(index)];
  ASSERT_TRUE(card.faceUp);
  ASSERT_EQ(0.0, card.flip);
  PickAt(9, 2);
  EXPECT_TRUE(card.faceUp);
  EXPECT_DOUBLE_EQ(2.0 - GamePlay::FlipStep, card.flip);
  EXPECT_EQ(2, play.misses);
}

// Picking a new card turns the last picked one back face down. This happens even when the last
// card left the board on a right pick and its entry is no longer in use.
TEST_F(PlayRules, ThePreviousCardTurnsBackWhetherOrNotItIsStillOnTheBoard) {
  GamePlay& play = MakePlayingScene();
  rec->randomValues = {1, 3};  // targets colour 3, date 3 after every pick
  play.colorTarget = play.dateTarget = -1;
  // With targets -1/-1, card 1/1 is a right pick. After that the targets become 3/3, so card 0/0
  // is a miss.
  const int removed = PutCard(9, 0, 1, 1);
  const int wrong = PutCard(9, 1, 0, 0);
  const int third = PutCard(9, 2, 0, 0);

  PickAt(9, 0);  // right: the card leaves the board
  Settle();
  PickAt(9, 1);
  const Scene::Card& first = play.cards[static_cast<std::size_t>(removed)];
  EXPECT_FALSE(first.faceUp);
  EXPECT_DOUBLE_EQ(1.0 - GamePlay::FlipStep, first.flip);
  EXPECT_TRUE(first.seen);
  EXPECT_EQ(wrong, play.lastPicked);

  Settle();
  PickAt(9, 2);
  const Scene::Card& second = play.cards[static_cast<std::size_t>(wrong)];
  EXPECT_FALSE(second.faceUp);
  EXPECT_TRUE(second.seen);
  EXPECT_DOUBLE_EQ(1.0 - GamePlay::FlipStep, second.flip);
  EXPECT_TRUE(play.cards[static_cast<std::size_t>(third)].faceUp);
}

// Three misses in a row reach MissesPerDrop. The drop then waits while the third card is still
// turning and comes on the first frame with nothing moving.
TEST_F(PlayRules, ThreeMissesDropExactlyOnceAndOnlyAfterEverythingStops) {
  GamePlay& play = MakePlayingScene();
  rec->randomValues = {1, 3};  // targets colour 3, date 3; new cards colour 3, date 3
  play.colorTarget = play.dateTarget = 3;
  for (int column = 0; column < 5; ++column) PutCard(9, column, 0, 0);

  std::vector<int> limitShown;  // what "LIMIT OF DROP:" shows: 3 - misses
  for (int column = 0; column < 3; ++column) {
    Settle();
    PickAt(9, column);
    limitShown.push_back(GamePlay::MissesPerDrop - play.misses);
  }
  EXPECT_EQ((std::vector<int>{2, 1, 0}), limitShown);

  // The third card is still turning: no drop yet.
  int frames = 0;
  // The frame cap keeps a flip that never reaches 0 from looping the test forever.
  while (play.cards[static_cast<std::size_t>(play.lastPicked)].flip > 0.0) {
    EXPECT_EQ(0, Plays(Bom27Handle));
    Step();
    ASSERT_LT(++frames, 100);
  }
  EXPECT_EQ(0, Plays(Bom27Handle));
  // Columns 0–2 keep their missed cards and columns 3–4 were never picked. Each column gains one
  // drop card, giving 2 per column, and the count restarts at 0.
  Step();  // first frame with nothing moving
  EXPECT_EQ(1, Plays(Bom27Handle));
  EXPECT_EQ(0, play.misses);
  for (int column = 0; column < 5; ++column) EXPECT_EQ(2, CardsInColumn(column));

  // After 200 more frames there is still a single Bom27: one count of three misses yields one
  // drop.
  for (int frame = 0; frame < 200; ++frame) Step();
  EXPECT_EQ(1, Plays(Bom27Handle));
  EXPECT_FALSE(play.gameOver);
}

// Two misses give 2; a right pick with -1/-1 targets resets the count to 0; the next miss makes it
// 1. The three misses are never consecutive, so no drop happens.
TEST_F(PlayRules, ARightPickBetweenMissesResetsTheCount) {
  GamePlay& play = MakePlayingScene();
  for (int column = 0; column < 5; ++column) PutCard(9, column, 0, 0);
  rec->randomValues = {1, 3};
  play.colorTarget = play.dateTarget = 3;
  PickAt(9, 0);
  Settle();
  PickAt(9, 1);
  EXPECT_EQ(2, play.misses);
  Settle();
  play.colorTarget = play.dateTarget = -1;
  PickAt(9, 2);
  EXPECT_EQ(0, play.misses);
  Settle();
  PickAt(9, 3);
  Settle();
  EXPECT_EQ(1, play.misses);
  EXPECT_EQ(0, Plays(Bom27Handle));
}

// Column 0 is full at 10 cards, so this drop ends the game. The other columns still gain one card
// each: 2→3, 0→1, 1→2 and 0→1. Every card left on the board is turned face up.
TEST_F(PlayRules, TheDropThatEndsTheGameStillFillsTheOtherColumnsAndShowsEveryFace) {
  GamePlay& play = MakePlayingScene();
  for (int row = 0; row < 10; ++row) PutCard(row, 0, 1, 2);
  PutCard(9, 1, 0, 0);
  PutCard(8, 1, 0, 0);
  PutCard(9, 3, 2, 2);
  play.misses = 3;
  EXPECT_TRUE(play.pausable);
  Step();
  EXPECT_TRUE(play.gameOver);
  EXPECT_FALSE(play.pausable);  // nothing is left to pause
  EXPECT_EQ(1, Plays(Bom27Handle));
  EXPECT_EQ(10, CardsInColumn(0));
  EXPECT_EQ(3, CardsInColumn(1));
  EXPECT_EQ(1, CardsInColumn(2));
  EXPECT_EQ(2, CardsInColumn(3));
  EXPECT_EQ(1, CardsInColumn(4));
  for (const Scene::BoardCell& cell : play.board) {
    if (cell.occupied) {
      EXPECT_TRUE(play.cards[static_cast<std::size_t>(cell.cardIndex)].faceUp);
    }
  }

  // Over: no cursor, no picks, no drops; Button1 leaves.
  Settle();
  // After game over, restoring three misses and holding Down changes nothing: no cursor move and
  // no second Bom27. Button1 only sets leaving; it does not pick.
  play.misses = 3;
  Step(DownBit);
  Step();
  EXPECT_EQ(9, play.cursorRow);
  EXPECT_EQ(1, Plays(Bom27Handle));
  EXPECT_FALSE(play.leaving);
  play.colorTarget = play.dateTarget = -1;
  Step(Button1Bit);
  EXPECT_TRUE(play.leaving);
  EXPECT_EQ(-1, play.lastPicked);
}

// Column 2 holds 9 cards, in rows 1–9. Its drop card fills row 0 and the game goes on. The next
// drop finds column 2 already at 10 and ends the game.
TEST_F(PlayRules, ANineCardColumnGetsItsDropCardInRowZeroAndTheNextDropEndsTheGame) {
  GamePlay& play = MakePlayingScene();
  for (int row = 1; row < 10; ++row) PutCard(row, 2, 0, 0);
  for (int column : {0, 1, 3, 4}) PutCard(9, column, 0, 0);
  play.misses = 3;
  Step();
  Settle();
  EXPECT_FALSE(play.gameOver);
  EXPECT_TRUE(Cell(0, 2).occupied);
  EXPECT_EQ(10, CardsInColumn(2));
  EXPECT_EQ(2, CardsInColumn(0));
  EXPECT_TRUE(Cell(8, 0).occupied);  // the others' drop cards fell to the stack
  play.misses = 3;
  Step();
  EXPECT_TRUE(play.gameOver);
}

// One gravity pass moves every card that has a gap anywhere beneath it down one row. Low goes 6→7,
// high 5→6 and top 2→3. Each moved card gets fall 1.0, and one FallStep runs in the same frame.
TEST_F(PlayRules, GravityMovesEveryStackAboveAGapDownOneRowPerPass) {
  GamePlay& play = MakePlayingScene();
  const int low = PutCard(6, 0, 0, 0);
  const int high = PutCard(5, 0, 0, 0);
  const int top = PutCard(2, 0, 0, 0);
  const int resting = PutCard(9, 1, 0, 0);
  // A card removed by a right pick: not occupied but still holding its index.
  const int removed = PutCard(9, 2, 0, 0);
  play.cards[static_cast<std::size_t>(removed)].inUse = false;
  Cell(9, 2).occupied = false;
  // A cell that keeps an index but is not occupied counts as a gap. The card above moves into it
  // and overwrites that index.
  const int aboveRemoved = PutCard(8, 2, 0, 0);

  Step();
  EXPECT_EQ(low, Cell(7, 0).cardIndex);
  EXPECT_EQ(high, Cell(6, 0).cardIndex);
  EXPECT_EQ(-1, Cell(5, 0).cardIndex);
  EXPECT_EQ(top, Cell(3, 0).cardIndex);
  EXPECT_EQ(-1, Cell(2, 0).cardIndex);
  EXPECT_EQ(resting, Cell(9, 1).cardIndex);
  EXPECT_EQ(aboveRemoved, Cell(9, 2).cardIndex);
  EXPECT_TRUE(Cell(9, 2).occupied);
  EXPECT_EQ(-1, Cell(8, 2).cardIndex);
  for (int index : {low, high, top, aboveRemoved}) {
    EXPECT_DOUBLE_EQ(1.0 - GamePlay::FallStep, play.cards[static_cast<std::size_t>(index)].fall);
  }
  EXPECT_EQ(0.0, play.cards[static_cast<std::size_t>(resting)].fall);

  // No pass while the cards fall; the next pass once they have landed.
  Step();
  EXPECT_EQ(low, Cell(7, 0).cardIndex);
  while (play.cards[static_cast<std::size_t>(low)].fall > 0.0) Step();
  Step();
  EXPECT_EQ(low, Cell(8, 0).cardIndex);
  EXPECT_EQ(high, Cell(7, 0).cardIndex);
  EXPECT_EQ(top, Cell(4, 0).cardIndex);
  Settle();
  EXPECT_EQ(low, Cell(9, 0).cardIndex);
  EXPECT_EQ(high, Cell(8, 0).cardIndex);
  EXPECT_EQ(top, Cell(7, 0).cardIndex);
  EXPECT_EQ(3, CardsInColumn(0));
}

// On an empty board each drop card placed in row 0 is moved by a gravity pass in the same frame,
// down to row 1.
TEST_F(PlayRules, ADropCardMovesOnToRowOneInTheSameFrameWhenRowOneIsEmpty) {
  GamePlay& play = MakePlayingScene();
  play.misses = 3;
  Step();
  for (int column = 0; column < 5; ++column) {
    EXPECT_FALSE(Cell(0, column).occupied);
    EXPECT_TRUE(Cell(1, column).occupied);
  }
}

// A flip of exactly FlipStep ends during the refused press. That sets settleTimer to SettleFrames,
// and every press in the next SettleFrames frames is refused. Only the press after the timer
// reaches 0 picks.
TEST_F(PlayRules, SettleTimerRefusesPicksForTenFramesAfterAnAnimationEnds) {
  GamePlay& play = MakePlayingScene();
  play.colorTarget = play.dateTarget = -1;
  PutCard(9, 2, 0, 0);
  const int turning = PutCard(9, 4, 0, 0);
  play.cards[static_cast<std::size_t>(turning)].flip = GamePlay::FlipStep;
  play.cursorRow = 9;
  play.cursorColumn = 2;
  StepPressing();  // still moving: refused; the turn ends in this frame
  EXPECT_EQ(GamePlay::SettleFrames, play.settleTimer);
  for (int frame = 1; frame <= GamePlay::SettleFrames; ++frame) {
    StepPressing();
    EXPECT_EQ(-1, play.lastPicked) << "frame " << frame;
  }
  EXPECT_EQ(0, play.settleTimer);
  StepPressing();
  EXPECT_NE(-1, play.lastPicked);
}

// The timer loses one per frame and stops at 0; it never goes below.
TEST_F(PlayRules, SettleTimerCountsDownOneFramePerPass) {
  GamePlay& play = MakePlayingScene();
  play.settleTimer = 3;
  const int expected[] = {2, 1, 0, 0};
  for (int value : expected) {
    Step();
    EXPECT_EQ(value, play.settleTimer);
  }
}

// Flip takes about 20 frames per 1.0 and fall about 10. Both are clamped to exactly 0.0 rather
// than overshooting.
TEST_F(PlayRules, AnimationsStepTowardZeroAndSnap) {
  GamePlay& play = MakePlayingScene();
  Scene::Card& card = play.cards[0];
  card.flip = 1.0;
  card.fall = 1.0;
  int flipFrames = 0;
  int fallFrames = 0;
  for (int frame = 1; frame <= 30; ++frame) {
    Step();
    if (card.flip > 0.0) flipFrames = frame;
    if (card.fall > 0.0) fallFrames = frame;
  }
  EXPECT_EQ(0.0, card.flip);
  EXPECT_EQ(0.0, card.fall);
  EXPECT_NEAR(19, flipFrames, 1);  // about 20 frames per turn, 10 per cell of fall
  EXPECT_NEAR(9, fallFrames, 1);
}

// A RepeatCase row holds the pad word held, the starting cell, and the expected row and column
// change per move.
struct RepeatCase {
  int word;
  int startRow;
  int startColumn;
  int rowStep;
  int columnStep;
};

// A held direction moves on its first frame, again after 30 frames held, then every 10. Rows wrap
// modulo 10 and columns modulo 5, so Down from row 9 reaches row 0. Up with Down acts as Up, Left
// with Right acts as Left, and Up with Right moves diagonally.
TEST_F(PlayRules, HeldDirectionsRepeatOnFrames1_30_40_50AndWrap) {
  const RepeatCase table[] = {
      {DownBit, 9, 0, 1, 0},           {UpBit, 0, 0, -1, 0},
      {LeftBit, 0, 0, 0, -1},          {RightBit, 0, 4, 0, 1},
      {UpBit | DownBit, 5, 2, -1, 0},  {LeftBit | RightBit, 5, 2, 0, -1},
      {UpBit | RightBit, 0, 4, -1, 1},
  };
  for (const RepeatCase& row : table) {
    SCOPED_TRACE(::testing::Message() << "word " << row.word);
    GamePlay& play = MakePlayingScene();
    // One frame with no direction held comes before the cursor is placed, so the held run below
    // starts from a frame with nothing pressed.
    Step();
    play.cursorRow = row.startRow;
    play.cursorColumn = row.startColumn;
    std::vector<int> moveFrames;
    int expectedRow = row.startRow;
    int expectedColumn = row.startColumn;
    for (int held = 1; held <= 55; ++held) {
      // Column is below 5, so row * 10 + column is distinct for each cell and any move changes it.
      const int before = play.cursorRow * 10 + play.cursorColumn;
      Step(row.word);
      if (play.cursorRow * 10 + play.cursorColumn != before) {
        moveFrames.push_back(held);
        expectedRow = (expectedRow + row.rowStep + 10) % 10;
        expectedColumn = (expectedColumn + row.columnStep + 5) % 5;
        EXPECT_EQ(expectedRow, play.cursorRow);
        EXPECT_EQ(expectedColumn, play.cursorColumn);
      }
    }
    EXPECT_EQ((std::vector<int>{1, 30, 40, 50}), moveFrames);
  }
}

// During frames 0 to 240, alternating Button1+Down and Left presses neither move the cursor nor
// pick. Meanwhile the fade reaches 255 and the 15 cards slide into their rows.
TEST_F(PlayRules, PlayStartsAfterFrame240AndNothingMovesOrPicksBefore) {
  GamePlay& play = MakeScene();
  play.colorTarget = play.dateTarget = -1;
  Framework::Application& app = Framework::Application::GetInstance();
  for (int frame = 0; frame <= 240; ++frame) {
    rec->padWord = (frame % 2 == 0) ? (Button1Bit | DownBit) : LeftBit;
    play.Update();
    ASSERT_FALSE(play.started) << "frame " << frame;
  }
  EXPECT_EQ(2, play.cursorColumn);
  EXPECT_EQ(9, play.cursorRow);
  EXPECT_EQ(-1, play.lastPicked);
  EXPECT_EQ(0, rec->CountNamed("PlaySound"));
  EXPECT_EQ(0.5, play.targetTurn[0]);
  EXPECT_EQ(0.5, play.targetTurn[1]);
  EXPECT_EQ(255, play.fade);
  // The cards slid in while the countdown ran.
  for (int column = 0; column < 5; ++column) EXPECT_EQ(3, CardsInColumn(column));

  // Play starts on sceneFrames 241 with one Cursor33 sound. The first Right frame after that moves
  // the cursor and counts as held frame 1.
  rec->padWord = 0;
  play.Update();  // sceneFrames 241
  EXPECT_TRUE(play.started);
  EXPECT_EQ(1, Plays(Cursor33Handle));
  rec->padWord = RightBit;
  play.Update();
  EXPECT_EQ(3, play.cursorColumn);
  EXPECT_LT(play.targetTurn[0], 0.5);
  EXPECT_EQ(1, app.inputs->at(0).buttons[Framework::Right].heldFrames);
}

// The colour panel (index 0) turns first, and the date panel waits at 1.0 until it is done. Before
// play starts, the panels do not turn at all.
TEST_F(PlayRules, TargetPanelsTurnColourFirstThenDate) {
  GamePlay& play = MakePlayingScene();
  play.targetTurn = {1.0, 1.0};
  int frames = 0;
  while (play.targetTurn[0] > 0.0) {
    EXPECT_EQ(1.0, play.targetTurn[1]);
    Step();
    ASSERT_LT(++frames, 50);
  }
  // The frame the colour panel snapped to 0 already moved the date panel.
  EXPECT_DOUBLE_EQ(1.0 - GamePlay::TargetTurnStep, play.targetTurn[1]);
  for (int frame = 0; frame < 25; ++frame) Step();
  EXPECT_EQ(0.0, play.targetTurn[1]);
  EXPECT_EQ(0, play.settleTimer);  // panel snaps do not start the settle timer

  play.started = false;
  play.sceneFrames = 0;
  play.targetTurn = {1.0, 1.0};
  Step();
  EXPECT_EQ(1.0, play.targetTurn[0]);
}

// A ScoreCase row holds the shown score at the start, the real score, and the frames expected to
// reach it.
struct ScoreCase {
  int from;
  int to;
  int frames;
};

// The shown score moves at most 3 per frame toward the score, and the last step is clamped. So
// 0→100 takes 33 steps of 3 (reaching 99) plus one step of 1, which is 34 frames; 0→2 takes one
// frame.
TEST_F(PlayRules, ShownScoreFollowsByThreeAndLandsExactlyOnTheScore) {
  const ScoreCase table[] = {
      {0, 100, 34}, {0, 300, 100}, {100, 200, 34}, {500, 400, 34}, {0, 2, 1}};
  for (const ScoreCase& row : table) {
    GamePlay& play = MakePlayingScene();
    play.shownScore = row.from;
    play.score = row.to;
    int frames = 0;
    int previous = row.from;
    while (play.shownScore != row.to) {
      Step();
      ++frames;
      EXPECT_LE(std::abs(play.shownScore - previous), 3);
      EXPECT_LE(std::abs(play.shownScore - row.to), std::abs(previous - row.to));
      previous = play.shownScore;
      ASSERT_LT(frames, 500);
    }
    EXPECT_EQ(row.frames, frames) << row.from << " -> " << row.to;
    Step();
    EXPECT_EQ(row.to, play.shownScore);
  }
}

// The frame with Button1 counts as frame 1, so the count includes it. Only a Switch to a Title
// ends the wait.
TEST_F(PlayRules, LeavingFadesOutByFourAndHandsOverToTheTitleAtZero) {
  GamePlay& play = MakePlayingScene();
  play.gameOver = true;
  Step(Button1Bit);
  ASSERT_TRUE(play.leaving);
  int frames = 1;
  Framework::NextScene next;
  do {
    next = Step();
    ++frames;
    ASSERT_LT(frames, 200);
  } while (next.kind == Framework::NextScene::Kind::Stay);
  // 255 falls by 4 per frame: the 64th step reaches 0, the next frame hands over.
  EXPECT_EQ(65, frames);
  ASSERT_EQ(Framework::NextScene::Kind::Switch, next.kind);
  EXPECT_NE(nullptr, dynamic_cast<Scene::Title*>(next.scene.get()));
}

// The fade starts at 0 and rises by 8 per frame, clamped at 255. 32 steps would reach 256, so 41
// frames end at 255.
TEST_F(PlayRules, FadesInByEightFromBlack) {
  GamePlay& play = MakeScene();
  Step();
  EXPECT_EQ(8, play.fade);
  for (int frame = 0; frame < 40; ++frame) Step();
  EXPECT_EQ(255, play.fade);
}

// A SaveCase row holds the stored best score, the run's score, and whether the file must be
// written.
struct SaveCase {
  int stored;
  int score;
  bool saved;
};

// The ini file is removed first, so an empty text afterwards means nothing was written. Only a
// score above the stored best is saved; equal scores, lower scores and 0 are not.
TEST_F(PlayRules, DestructionSavesOnlyABetterScore) {
  const SaveCase table[] = {
      {0, 300, true}, {200, 500, true}, {300, 300, false}, {500, 300, false}, {0, 0, false}};
  for (const SaveCase& row : table) {
    SCOPED_TRACE(::testing::Message() << row.stored << " vs " << row.score);
    rec->files.Remove(IniPath());
    Framework::Application& app = Framework::Application::GetInstance();
    app.highScore = row.stored;
    MakePlayingScene().score = row.score;
    scene.reset();  // the program closes during play
    const std::string ini = IniText();
    if (row.saved) {
      EXPECT_NE(std::string::npos, ini.find("HighScore=" + std::to_string(row.score))) << ini;
      EXPECT_EQ(row.score, app.highScore);
    } else {
      EXPECT_EQ("", ini);
      EXPECT_EQ(row.stored, app.highScore);
    }
  }
}

// The drop that ends the game stores a beaten best score at once, before the player leaves
// the final board (a page may be closed on it); leaving then writes nothing more.
TEST_F(PlayRules, TheDropThatEndsTheGameSavesABetterScoreAtOnce) {
  const SaveCase table[] = {{0, 300, true}, {200, 500, true}, {500, 300, false}, {0, 0, false}};
  for (const SaveCase& row : table) {
    SCOPED_TRACE(::testing::Message() << row.stored << " vs " << row.score);
    rec->files.Remove(IniPath());
    Framework::Application& app = Framework::Application::GetInstance();
    app.highScore = row.stored;
    GamePlay& play = MakePlayingScene();
    for (int cell = 0; cell < 10; ++cell) PutCard(cell, 0, 1, 2);
    play.score = row.score;
    play.misses = 3;
    Step();
    ASSERT_TRUE(play.gameOver);
    const std::string ini = IniText();
    if (row.saved) {
      EXPECT_NE(std::string::npos, ini.find("HighScore=" + std::to_string(row.score))) << ini;
      EXPECT_EQ(row.score, app.highScore);
    } else {
      EXPECT_EQ("", ini);
      EXPECT_EQ(row.stored, app.highScore);
    }
    // The file is removed again, so an empty text after the scene is destroyed shows the
    // destructor wrote nothing more.
    rec->files.Remove(IniPath());
    scene.reset();  // leaving: nothing left to store
    EXPECT_EQ("", IniText());
  }
}

// Button1 after game over leads through the fade to a Switch. The GamePlay lives in
// app.currentScene, as it does in the main loop.
TEST_F(PlayRules, AFinishedGameSavesItsScoreWhenTheMainLoopDropsTheScene) {
  Framework::Application& app = Framework::Application::GetInstance();
  app.currentScene = std::make_unique<GamePlay>();
  auto& play = static_cast<GamePlay&>(*app.currentScene);
  play.started = true;
  play.gameOver = true;
  play.score = 700;
  rec->padWord = Button1Bit;
  Framework::NextScene next = app.currentScene->Update();
  rec->padWord = 0;
  while (next.kind == Framework::NextScene::Kind::Stay) next = app.currentScene->Update();
  ASSERT_EQ(Framework::NextScene::Kind::Switch, next.kind);
  EXPECT_EQ(0, app.highScore);  // nothing saved before the hand-over
  // Moving the Title into currentScene destroys the GamePlay. Its destructor then stores 700 in
  // both highScore and the ini.
  app.currentScene = std::move(next.scene);
  EXPECT_EQ(700, app.highScore);
  EXPECT_NE(std::string::npos, IniText().find("HighScore=700"));
  app.currentScene.reset();
}

// Game.ini in UTF-16 (little-endian, with its byte order mark) for ASCII text.
std::string Utf16(std::string_view ascii) {
  // Each ASCII character is followed by a zero byte, so "H" becomes two bytes after the two-byte
  // order mark.
  std::string bytes = "\xFF\xFE";
  for (const char c : ascii) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

// How often the title draws the notice that the best score was not kept.
int NoticesOnTheTitle(Platform::RecordingPlatform& rec) {
  // One title frame is drawn at sceneFrames 40. Edged strings whose third argument equals the
  // notice text are counted.
  Scene::Title title;
  title.sceneFrames = 40;
  rec.ClearCalls();
  title.Draw();
  const std::string notice = Framework::Texts::HighScoreNotSaved;
  return Call::CountWhere(rec.calls, [&notice](const Platform::RecordedCall& call) {
    return call.name == "DrawEdgedString" && call.Text(2) == notice;
  });
}

// A best score Game.ini will not take: UTF-16 that is not well formed (it would change if
// rewritten), a file the score would push past the size the game reads, or another copy of
// the game holding the lock. The game goes on with the score for the run, the title tells the
// player it was not kept, and a later save that gets through takes the notice away.
TEST_F(PlayRules, ABestScoreGameIniWillNotTakeIsKeptForTheRunAndShownOnTheTitle) {
  // A Case holds a label for the trace, the ini contents to start from, and whether the lock is
  // reported busy.
  struct Case {
    const char* name;
    std::string file;
    bool locksBusy;
  };
  // The padding makes the file exactly MaxFileSize bytes: the base, then MaxFileSize − base − 1
  // semicolons, then "\n". Writing 700 over 99 adds one digit and pushes the file past the limit.
  const std::string nearTheLimit = "[Game]\nHighScore=99\n";
  const std::vector<Case> cases = {
      {"a lone half of a surrogate pair",
       Utf16("[Game]\r\nHighScore=99\r\n;") + std::string("\x00\xD8", 2), false},
      {"half a code unit at the end", Utf16("[Game]\r\nHighScore=99\r\n") + std::string(1, '\0'),
       false},
      {"at the size limit",
       nearTheLimit + std::string(Framework::Ini::MaxFileSize - nearTheLimit.size() - 1, ';') +
           "\n",
       false},
      {"another copy saving", "[Game]\nHighScore=99\n", true},
  };
  // In each case the load still reads 99 and shows no notice. A save of 700 then leaves the file
  // unchanged, logs one line, and keeps 700 only for the run, with the notice shown.
  Framework::Application& app = Framework::Application::GetInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec->logLines.clear();
    rec->files.Write(IniPath(), c.file);
    rec->locksBusy = c.locksBusy;
    app.LoadSettings();
    ASSERT_EQ(99, app.highScore);
    EXPECT_EQ(0, NoticesOnTheTitle(*rec));

    MakePlayingScene().score = 700;
    scene.reset();
    EXPECT_EQ(700, app.highScore);
    EXPECT_EQ(c.file, IniText());
    EXPECT_EQ(1u, rec->logLines.size());
    EXPECT_EQ(1, NoticesOnTheTitle(*rec));
    // A lower score next: the 700 of this run still stands, and still is not kept.
    MakePlayingScene().score = 500;
    scene.reset();
    EXPECT_EQ(700, app.highScore);
    EXPECT_EQ(1, NoticesOnTheTitle(*rec));

    // The player mends the file: the next best score is kept and the notice goes.
    rec->locksBusy = false;
    rec->files.Write(IniPath(), "[Game]\nHighScore=99\n");
    MakePlayingScene().score = 800;
    scene.reset();
    EXPECT_EQ("[Game]\nHighScore=800\n", IniText());
    EXPECT_EQ(0, NoticesOnTheTitle(*rec));
  }
}

}  // namespace
