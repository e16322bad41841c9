// The desktop keys in whole runs of the headless harness: Enter, keypad Enter and Space decide
// as Z does and Backspace cancels as X does (the runs are the same call for call), and
// Alt+Enter and F11 switch between window and full screen at once and store the choice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/scratch_folder.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

class DesktopKeys : public ::testing::Test {
 protected:
  // Runs the harness on a script with a fresh Game.ini; the trace of every platform call.
  std::string Trace(const std::string& script, int frames) {
    const fs::path scriptPath = directory / "input.txt";
    const fs::path tracePath = directory / "trace.txt";
    std::ofstream(scriptPath) << script;
    fs::remove(directory / "Game.ini");
    TestSupport::ProgramRun run;
    run.arguments = {LUMIVESK_HARNESS,
                     "--seed",
                     "3",
                     "--frames",
                     std::to_string(frames),
                     "--input",
                     scriptPath.string(),
                     "--exe-dir",
                     directory.string(),
                     "--trace",
                     tracePath.string()};
    run.workingDirectory = LUMIVESK_SOURCE_DIR;
    run.errorFile = directory / "harness.log";
    EXPECT_EQ(TestSupport::RunProgram(run), 0) << script;
    std::ifstream file(tracePath);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  std::string Ini() const {
    std::ifstream file(directory / "Game.ini");
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  TestFiles::ScratchFolder folder{"lumivesk-keys-"};
  const fs::path directory = folder.Path();
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

TEST_F(DesktopKeys, AliasesRunTheGameExactlyAsZAndX) {
  // Z starts a game from the title; X jumps to "おやすみ" and Z then quits.
  const std::string decide = "0 -\n60 KEY\n61 -\n";
  const std::string cancel = "0 -\n60 KEY\n61 -\n70 z\n71 -\n";
  const std::string withZ = Trace(Replace(decide, "KEY", "z"), 160);
  const std::string withX = Trace(Replace(cancel, "KEY", "x"), 160);
  ASSERT_NE(withZ.find("PlayMusic 1 3"), std::string::npos);  // the play music
  for (const char* alias : {"enter", "kpenter", "space"}) {
    EXPECT_EQ(Trace(Replace(decide, "KEY", alias), 160), withZ) << alias;
  }
  EXPECT_EQ(Trace(Replace(cancel, "KEY", "backspace"), 160), withX);
  // Neither of them is what doing nothing gives.
  EXPECT_NE(Trace("0 -\n", 160), withZ);
}

TEST_F(DesktopKeys, AltEnterAndF11SwitchTheScreenAndStoreIt) {
  // One switch: the window goes full screen at once and Game.ini says so. Alt+Enter on the
  // title does not also choose the item under the cursor.
  const std::string once = Trace("0 -\n60 alt enter\n61 -\n", 160);
  EXPECT_NE(once.find("TakeRequests 1\nSetWindowed 0\n"), std::string::npos);
  EXPECT_NE(Ini().find("FullScreen=1"), std::string::npos) << Ini();
  EXPECT_EQ(Replace(once, "TakeRequests 1\nSetWindowed 0\n", ""), Trace("0 -\n", 160));

  // F11 twice, and an Enter held on from Alt+Enter: back to the window, stored as such.
  const std::string twice = Trace("0 -\n60 f11\n61 -\n70 alt enter\n71 enter\n90 -\n", 160);
  const std::size_t first = twice.find("SetWindowed 0\n");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(twice.find("SetWindowed 1\n", first), std::string::npos);
  EXPECT_NE(Ini().find("FullScreen=0"), std::string::npos) << Ini();
  EXPECT_EQ(twice.find("PlaySound 1 1 1"), std::string::npos) << "the held Enter chose an item";
}

}  // namespace
