// One scripted game in the headless harness on simulated displays of 30, 60 and 144 Hz and
// with irregular frame times: the logic runs the same steps on all of them (the same random
// numbers drawn, the same sounds played, the same best score saved), and the play scene's
// countdown lasts four seconds of the clock at every rate.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scratch_folder.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

// The title is confirmed at step 100; picks every other step from 380 (after the countdown)
// to 900; the window is closed at step 1000, well after the last pick settled.
std::string GameScript() {
  std::ostringstream script;
  script << "0 -\n100 z\n101 -\n";
  for (int step = 380; step < 900; step += 2) script << step << " z\n" << step + 1 << " -\n";
  script << "1000 close\n";
  return script.str();
}

struct GameRun {
  std::vector<std::string> logic;  // random numbers drawn and sounds played, in order
  std::string gameIni;
  std::optional<double> countdownMs;
};

class PacingEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(directory / "input.txt") << GameScript(); }

  // Runs the game with the display options; empty logic when the harness failed.
  GameRun Play(const std::string& name, const std::string& displayOptions) {
    const fs::path exeDir = directory / name;
    fs::create_directories(exeDir);
    const fs::path trace = exeDir / "trace.txt";
    TestSupport::ProgramRun harness;
    harness.arguments = {LUMIVESK_HARNESS,
                         "--seed",
                         "7",
                         "--frames",
                         "1200",
                         "--input",
                         (directory / "input.txt").string(),
                         "--exe-dir",
                         exeDir.string(),
                         "--trace",
                         trace.string()};
    for (const std::string& word : TestSupport::Words(displayOptions)) {
      harness.arguments.push_back(word);
    }
    harness.workingDirectory = LUMIVESK_SOURCE_DIR;
    harness.outputFile = harness.errorFile = exeDir / "harness.log";
    GameRun run;
    if (TestSupport::RunProgram(harness) != 0) return run;
    std::ifstream lines(trace);
    std::string line;
    long clock = 0;
    std::optional<long> playCreated;
    while (std::getline(lines, line)) {
      if (line.starts_with("GetMilliseconds ")) clock = std::stol(line.substr(16));
      const bool random = line.starts_with("Random ");
      if (random || line.starts_with("PlaySound ")) run.logic.push_back(line);
      // The play scene draws its first cards when it is made; it starts play with a sound.
      if (random && !playCreated) playCreated = clock;
      if (!random && playCreated && !run.countdownMs && line.starts_with("PlaySound ")) {
        run.countdownMs = static_cast<double>(clock - *playCreated);
      }
    }
    std::ifstream ini(exeDir / "Game.ini", std::ios::binary);
    run.gameIni.assign(std::istreambuf_iterator<char>(ini), std::istreambuf_iterator<char>());
    return run;
  }

  TestFiles::ScratchFolder folder{"lumivesk-pacing-e2e-"};
  const fs::path directory = folder.Path();
};

TEST_F(PacingEndToEnd, EveryDisplayRateRunsTheSameGameAtTheSameSpeed) {
  const GameRun reference = Play("60hz", "--refresh 60");
  ASSERT_FALSE(reference.logic.empty()) << "the harness failed; see " << directory;
  ASSERT_NE(reference.gameIni.find("HighScore="), std::string::npos) << reference.gameIni;
  ASSERT_NE(reference.gameIni.find("HighScore=0"), 0u);

  struct Case {
    const char* name;
    const char* options;
    int hz;  // 0: irregular
  };
  for (const Case c :
       {Case{"60hz", "--refresh 60", 60}, Case{"30hz", "--refresh 30", 30},
        Case{"144hz", "--refresh 144", 144}, Case{"jitter", "--refresh 60 --jitter 11", 0}}) {
    SCOPED_TRACE(c.name);
    const GameRun run = std::string(c.name) == "60hz" ? reference : Play(c.name, c.options);
    EXPECT_EQ(run.logic, reference.logic);
    EXPECT_EQ(run.gameIni, reference.gameIni);
    if (c.hz == 0) continue;  // stalls slow the game down on purpose
    // From the step that makes the play scene (its first step is the next one) to the step
    // that starts play: 242 steps, about four seconds, measured to within a displayed frame
    // (a step may come up to 6 ms early).
    ASSERT_TRUE(run.countdownMs.has_value());
    EXPECT_NEAR(*run.countdownMs, 242 * 1000.0 / 60, 1000.0 / c.hz + 8);
  }
}

}  // namespace
