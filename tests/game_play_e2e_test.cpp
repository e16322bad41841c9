// Whole games in the headless harness with a fixed seed and scripted keys: a game whose
// picks score and that is closed during play, and a game played until a drop overflows the
// board, left for the title. Screenshots of the play screen (the game-over board in both
// languages, with a new best score and without) and of the title afterwards are compared with the
// committed pictures tests/golden/play_*.png. Set LUMIVESK_UPDATE_GOLDEN=1 to write the screenshots
// over the committed pictures instead.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/golden_compare.h"
#include "tests/scratch_folder.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

constexpr int Seed = 7;
// The title is confirmed at this frame; the play scene's countdown then ends near frame 374.
constexpr int TitleConfirmFrame = 100;
// From here on Z is pressed every other frame, so every pick is made as soon as allowed.
constexpr int FirstPickFrame = 380;

// The title confirmed, then Z pressed on every other frame in [from, to) at the cursor's
// starting cell (column 2 of the bottom row).
std::string PickingScript(int from, int to) {
  std::ostringstream script;
  script << "0 -\n" << TitleConfirmFrame << " z\n" << TitleConfirmFrame + 1 << " -\n";
  for (int frame = from; frame < to; frame += 2) {
    script << frame << " z\n" << frame + 1 << " -\n";
  }
  return script.str();
}

class PlayEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, IMG_INIT_PNG) << IMG_GetError();
  }

  void TearDown() override { IMG_Quit(); }

  // Runs the harness from the repository root; returns its exit status.
  int RunHarness(const std::string& script, int frames,
                 const std::vector<std::pair<int, std::string>>& shots, const fs::path& trace = {},
                 const std::string& options = {}) {
    const fs::path scriptPath = directory / "input.txt";
    std::ofstream(scriptPath) << script;
    TestSupport::ProgramRun run;
    run.arguments = {Golden::HarnessProgram(), "--seed",  std::to_string(Seed), "--frames",
                     std::to_string(frames),   "--input", scriptPath.string(),  "--exe-dir",
                     directory.string()};
    for (const std::string& word : TestSupport::Words(options)) run.arguments.push_back(word);
    for (const auto& [frame, name] : shots) {
      run.arguments.push_back("--shot");
      run.arguments.push_back(std::to_string(frame) + ":" + ShotPath(name).string());
    }
    if (!trace.empty()) {
      run.arguments.push_back("--trace");
      run.arguments.push_back(trace.string());
    }
    run.workingDirectory = LUMIVESK_SOURCE_DIR;
    run.outputFile = run.errorFile = directory / "harness.log";
    return TestSupport::RunProgram(run);
  }

  fs::path ShotPath(const std::string& name) const { return directory / (name + ".png"); }

  // The HighScore value in the Game.ini the harness wrote, or -1.
  int SavedHighScore() const {
    std::ifstream file(directory / "Game.ini");
    std::string line;
    while (std::getline(file, line)) {
      if (line.starts_with("HighScore=")) return std::stoi(line.substr(10));
    }
    return -1;
  }

  void ExpectMatchesGolden(const std::string& name) {
    const fs::path shot = ShotPath(name);
    ASSERT_TRUE(fs::exists(shot)) << name << ": no screenshot; the harness output is in "
                                  << (directory / "harness.log");
    Golden::ExpectMatches(shot, name);
  }

  TestFiles::ScratchFolder folder{"lumivesk-play-e2e-"};
  const fs::path directory = folder.Path();
};

// The play screen draws additive cursor bars on every frame of play and on no other, so the
// first frame of a trace without them after a run of frames with them is the game's end.
// Frames are counted by the main loop's message processing, as the input script counts them.
int FirstFrameAfterPlay(const fs::path& trace) {
  std::ifstream file(trace);
  std::string line;
  int frame = 0;
  bool additive = false;
  bool playing = false;
  while (std::getline(file, line)) {
    if (line == "ProcessMessages") {
      if (playing && !additive) return frame;
      playing = playing || additive;
      additive = false;
      ++frame;
    } else if (line.starts_with("SetBlendMode Additive")) {
      additive = true;
    }
  }
  return -1;
}

TEST_F(PlayEndToEnd, PicksScoreAndClosingDuringPlaySavesTheScore) {
  constexpr int CloseFrame = 800;
  const std::string script =
      PickingScript(FirstPickFrame, CloseFrame) + std::to_string(CloseFrame) + " close\n";
  const int status = RunHarness(script, CloseFrame + 100,
                                {{300, "play_countdown"},
                                 {FirstPickFrame - 2, "play_cursor_bars"},
                                 {FirstPickFrame + 12, "play_card_turn"}});
  EXPECT_EQ(0, status);
  const int saved = SavedHighScore();
  EXPECT_GE(saved, 100) << "no correct pick scored before the window closed";
  EXPECT_EQ(0, saved % 100);
  ExpectMatchesGolden("play_countdown");
  ExpectMatchesGolden("play_cursor_bars");
  ExpectMatchesGolden("play_card_turn");

  // The same game in a window taller than wide: the upright layout, frame for frame.
  fs::remove(directory / "Game.ini");
  EXPECT_EQ(0, RunHarness(script, FirstPickFrame + 14,
                          {{300, "upright_play_countdown"}, {FirstPickFrame + 12, "upright_play"}},
                          {}, "--window-size 480x960"));
  ExpectMatchesGolden("upright_play_countdown");
  ExpectMatchesGolden("upright_play");
}

// A new player's first game waits with the rules; Z skips them and Game.ini keeps that, so the
// next start's first game begins at once, frame for frame as a scripted game does.
TEST_F(PlayEndToEnd, FirstGameRulesAreSkippedWithDecideAndComeOnce) {
  std::string script = "0 -\n" + std::to_string(TitleConfirmFrame) + " z\n" +
                       std::to_string(TitleConfirmFrame + 1) + " -\n";
  ASSERT_EQ(0, RunHarness(script + "220 z\n221 -\n", 400, {{210, "first_rules_waiting"}}, {},
                          "--new-player"));
  {
    std::ifstream file(directory / "Game.ini");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("RulesShown=1"), std::string::npos) << text.str();
  }
  Golden::ExpectMatches(ShotPath("first_rules_waiting"), "first_game_rules");

  ASSERT_EQ(0, RunHarness(script, 302, {{300, "play_countdown"}}, {}, "--new-player"));
  ExpectMatchesGolden("play_countdown");
}

TEST_F(PlayEndToEnd, MissesOverflowTheBoardAndTheTitleShowsTheSavedScore) {
  // First find the frame on which the overflowing drop ends the game, with picks all along.
  constexpr int SearchFrames = 3500;
  const fs::path trace = directory / "trace.txt";
  ASSERT_EQ(0, RunHarness(PickingScript(FirstPickFrame, SearchFrames), SearchFrames, {}, trace));
  const int gameOver = FirstFrameAfterPlay(trace);
  ASSERT_GT(gameOver, FirstPickFrame)
      << "the game did not end within " << SearchFrames << " frames";
  fs::remove(trace);
  fs::remove(directory / "Game.ini");

  // The same game up to that frame; then the board rests, Z leaves for the title.
  const int boardShot = gameOver + 150;
  const int leaveFrame = gameOver + 160;
  const int titleShot = leaveFrame + 140;
  std::string script = PickingScript(FirstPickFrame, gameOver);
  script += std::to_string(leaveFrame) + " z\n" + std::to_string(leaveFrame + 1) + " -\n";
  const int status = RunHarness(script, titleShot + 2,
                                {{boardShot, "play_game_over"}, {titleShot, "play_title_after"}});
  EXPECT_EQ(0, status);
  const int saved = SavedHighScore();
  EXPECT_GT(saved, 0);
  EXPECT_EQ(0, saved % 100);
  ExpectMatchesGolden("play_game_over");
  ExpectMatchesGolden("play_title_after");

  // The same board in English: the line under the score panel is the only text in words.
  fs::remove(directory / "Game.ini");
  EXPECT_EQ(0,
            RunHarness(script, boardShot + 2, {{boardShot, "play_game_over_en"}}, {}, "--lang en"));
  ExpectMatchesGolden("play_game_over_en");

  // The same game under a best score it does not beat: game over without a new best.
  struct Kept {
    const char* name;
    const char* options;
  };
  for (const Kept kept :
       {Kept{"play_game_over_kept", ""}, Kept{"play_game_over_kept_en", "--lang en"}}) {
    std::ofstream(directory / "Game.ini") << "[Game]\nHighScore=99900\n";
    EXPECT_EQ(0, RunHarness(script, boardShot + 2, {{boardShot, kept.name}}, {}, kept.options));
    ExpectMatchesGolden(kept.name);
    EXPECT_EQ(99900, SavedHighScore());
  }

  // Upright (a window taller than wide): the words on a band over the board, a new best and
  // one kept, in both languages.
  struct Upright {
    const char* name;
    const char* options;
    const char* ini;
  };
  for (const Upright upright :
       {Upright{"upright_game_over", "--window-size 480x960", ""},
        Upright{"upright_game_over_en", "--window-size 480x960 --lang en", ""},
        Upright{"upright_game_over_kept_en", "--window-size 480x960 --lang en",
                "[Game]\nHighScore=99900\n"}}) {
    std::ofstream(directory / "Game.ini") << upright.ini;
    EXPECT_EQ(0,
              RunHarness(script, boardShot + 2, {{boardShot, upright.name}}, {}, upright.options));
    ExpectMatchesGolden(upright.name);
  }
}

}  // namespace
