// The controls changed in the game, end to end in the headless harness: Decide rebound on the
// how-to-play overlay's controls page (the script names the actions, so it plays the same
// whatever is bound), a game started and played with the new key, and the binding kept for the
// next start, with no key bound twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scratch_folder.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

class ControlsEndToEnd : public ::testing::Test {
 protected:
  // Runs the harness on the script; the frame the play scene's countdown began (-1: never).
  int Run(const std::string& script, int frames) {
    const fs::path scriptPath = directory / "input.txt";
    const fs::path frameLog = directory / "frames.txt";
    std::ofstream(scriptPath) << script;
    TestSupport::ProgramRun run;
    run.arguments = {LUMIVESK_HARNESS,
                     "--seed",
                     "7",
                     "--frames",
                     std::to_string(frames),
                     "--input",
                     scriptPath.string(),
                     "--exe-dir",
                     directory.string(),
                     "--frame-log",
                     frameLog.string()};
    run.workingDirectory = LUMIVESK_SOURCE_DIR;
    run.outputFile = run.errorFile = directory / "harness.log";
    status = TestSupport::RunProgram(run);
    std::ifstream log(frameLog);
    std::string word;
    std::string phase;
    int frame = 0;
    std::string line;
    while (std::getline(log, line)) {
      std::istringstream fields(line);
      if (fields >> word >> phase >> frame && word == "scene" && phase == "countdown") {
        return frame;
      }
    }
    return -1;
  }
  std::string Ini() const {
    std::ifstream file(directory / "Game.ini");
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }
  int HighScore() const {
    std::istringstream text(Ini());
    std::string line;
    while (std::getline(text, line)) {
      if (line.starts_with("HighScore=")) return std::stoi(line.substr(10));
    }
    return -1;
  }

  TestFiles::ScratchFolder folder{"lumivesk-controls-e2e-"};
  const fs::path directory = folder.Path();
  int status = 0;
};

// Presses `words` at `frame` and releases them at the next frame.
std::string Tap(int frame, const std::string& words) {
  return std::to_string(frame) + " " + words + "\n" + std::to_string(frame + 1) + " -\n";
}

TEST_F(ControlsEndToEnd, DecideReboundOnTheControlsPageStartsAndPlaysAndIsKept) {
  // The overlay over the title, three pages on to the controls, down to Decide's line; Decide
  // waits for the new key, C; Cancel closes the overlay. The new Decide then starts a game
  // and picks a card every other frame once the countdown is over.
  std::string script = "0 -\n" + Tap(100, "@help");
  for (const int frame : {110, 120, 130}) script += Tap(frame, "@right");
  for (const int frame : {140, 144, 148, 152}) script += Tap(frame, "@down");
  script += Tap(160, "@decide") + Tap(170, "c") + Tap(180, "@cancel");
  script += Tap(200, "z");  // no longer Decide: the title stays
  script += Tap(220, "c");
  for (int frame = 560; frame < 1500; frame += 2) script += Tap(frame, "c");
  const int countdown = Run(script, 1500);
  ASSERT_EQ(status, 0) << "see " << (directory / "harness.log");
  EXPECT_GT(HighScore(), 0) << "picks made with C score";
  const std::string ini = Ini();
  EXPECT_NE(ini.find("Decide=C,Return,Keypad Enter,Space,Pad A"), std::string::npos) << ini;

  // No key or button is bound to two actions.
  std::map<std::string, int> bound;
  std::istringstream lines(ini);
  std::string line;
  bool keys = false;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("[")) keys = line == "[Keys]";
    const std::size_t equals = line.find('=');
    if (!keys || equals == std::string::npos) continue;
    std::istringstream names(line.substr(equals + 1));
    std::string name;
    while (std::getline(names, name, ',')) ++bound[name];
  }
  EXPECT_EQ(bound.size(), 26u) << ini;
  for (const auto& [name, count] : bound) EXPECT_EQ(count, 1) << name;

  // The next start keeps it: Z does nothing on the title, C starts the game.
  const int again = Run("0 -\n" + Tap(100, "z") + Tap(150, "c"), 300);
  ASSERT_EQ(status, 0);
  // A script naming the action still starts it.
  const int named = Run("0 -\n" + Tap(100, "@decide"), 300);
  // The title fades out for as long after each start (the runs are frame for frame the same),
  // so each countdown began that long after the press of the new Decide, not of Z.
  const int fadeOut = named - 100;
  EXPECT_GT(fadeOut, 0);
  EXPECT_LT(fadeOut, 80);
  EXPECT_EQ(countdown - 220, fadeOut) << "C (at 220) started the first game, not Z (at 200)";
  EXPECT_EQ(again - 150, fadeOut) << "C (at 150) started the second, not Z (at 100)";
}

}  // namespace
