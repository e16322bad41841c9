// The frame machinery (draw cache, frame recall, kept pixels, pixels under a fade, partial
// window updates) only saves work: a game played with it must show, frame for frame, what the
// same game shows with every frame drawn whole as it comes (--plain-frames). Random seeded
// games with irregular frame times, restarts and a lost drawing device, screenshots compared
// byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/scratch_folder.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

struct MachineryCase {
  const char* name;
  unsigned seed;     // of the keys, the frame times and the game's random numbers
  int frames;        // logic steps played
  int resetFrame;    // the drawing device is lost here
  int shotInterval;  // a screenshot every this many steps
};

class FrameMachineryEndToEnd : public ::testing::TestWithParam<MachineryCase> {
 protected:
  void SetUp() override { dir = TestFiles::MakeScratchFolder("lumivesk-machinery-e2e-"); }
  // The pictures of a failure stay for inspection.
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }

  // The steps screenshotted: every shotInterval-th, and each of the few after the reset
  // (the first frames drawn again from nothing).
  static std::vector<int> ShotFrames(const MachineryCase& c) {
    std::vector<int> frames;
    for (int frame = c.shotInterval; frame < c.frames - 5; frame += c.shotInterval) {
      frames.push_back(frame);
    }
    for (int frame = c.resetFrame; frame < c.resetFrame + 4; ++frame) frames.push_back(frame);
    return frames;
  }

  // Plays the case into folder `name`; the harness's exit status.
  int Play(const MachineryCase& c, const std::string& name, bool plain) {
    const fs::path into = dir / name;
    fs::create_directories(into);
    const std::string seed = std::to_string(c.seed);
    TestSupport::ProgramRun harness;
    harness.arguments = {LUMIVESK_HARNESS,
                         "--seed",
                         seed,
                         "--random-input",
                         seed,
                         "--jitter",
                         seed,
                         "--restart",
                         "--frames",
                         std::to_string(c.frames),
                         "--device-reset",
                         std::to_string(c.resetFrame),
                         "--exe-dir",
                         into.string(),
                         "--log-stderr"};
    if (plain) harness.arguments.emplace_back("--plain-frames");
    for (const int frame : ShotFrames(c)) {
      harness.arguments.emplace_back("--shot");
      harness.arguments.push_back(std::to_string(frame) + ":" +
                                  (into / (std::to_string(frame) + ".png")).string());
    }
    harness.workingDirectory = LUMIVESK_SOURCE_DIR;
    harness.outputFile = harness.errorFile = into / "harness.log";
    return TestSupport::RunProgram(harness);
  }

  fs::path dir;
};

TEST_P(FrameMachineryEndToEnd, EveryScreenshotEqualsPlainDrawing) {
  const MachineryCase& c = GetParam();
  ASSERT_EQ(Play(c, "machinery", false), 0) << TestFiles::ReadText(dir / "machinery/harness.log");
  ASSERT_EQ(Play(c, "plain", true), 0) << TestFiles::ReadText(dir / "plain/harness.log");
  // The switch did switch, and both games lost their device.
  const std::string plainLog = TestFiles::ReadText(dir / "plain/harness.log");
  const std::string machineryLog = TestFiles::ReadText(dir / "machinery/harness.log");
  EXPECT_NE(plainLog.find("frame machinery off"), std::string::npos) << plainLog;
  EXPECT_EQ(machineryLog.find("frame machinery off"), std::string::npos) << machineryLog;
  for (const std::string* log : {&plainLog, &machineryLog}) {
    EXPECT_NE(log->find("drawing device reset"), std::string::npos) << *log;
  }
  for (const int frame : ShotFrames(c)) {
    const std::string file = std::to_string(frame) + ".png";
    const std::string expected = TestFiles::ReadText(dir / "plain" / file);
    ASSERT_FALSE(expected.empty()) << "no screenshot of step " << frame;
    EXPECT_TRUE(TestFiles::ReadText(dir / "machinery" / file) == expected)
        << "step " << frame << " differs from plain drawing: compare " << (dir / "machinery" / file)
        << " and " << (dir / "plain" / file);
  }
}

INSTANTIATE_TEST_SUITE_P(RandomGames, FrameMachineryEndToEnd,
                         ::testing::Values(MachineryCase{"Seed11", 11, 2400, 700, 30},
                                           MachineryCase{"Seed2026", 2026, 2400, 1500, 30}),
                         [](const ::testing::TestParamInfo<MachineryCase>& param) {
                           return param.param.name;
                         });

}  // namespace
