// Tests of the harness: the input-script and option parsers, the harness platform's virtual
// clock, scripted pad word and frame limit, and the lumivesk-harness program end to end.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/harness/harness_platform.h"
#include "tests/scratch_folder.h"
#include "tests/support/run_program.h"

namespace fs = std::filesystem;
using Platform::HarnessPlatform;
using Platform::ParseHarnessOptions;
using Platform::ParseInputScript;

namespace {

TEST(HarnessScript, GoodScriptsHoldExactlyTheirKeysFromTheirFrameOn) {
  std::string error;
  const auto script = ParseInputScript(
      "# walk down, choose, quit\n"
      "\n"
      "0 -\n"
      "3 down   # held from frame 3\n"
      "5 z up\r\n"
      "5 x\n"
      "8 esc space\n"
      "9 -\n"
      "12 close\n"
      "14 c a s d q w left right\n",
      &error);
  ASSERT_TRUE(script) << error;
  struct Case {
    int frame;
    int padWord;
    bool escape;
    bool closed;
  };
  const std::vector<Case> cases = {
      {0, 0, false, false},    {2, 0, false, false},     {3, 0x1, false, false},
      {4, 0x1, false, false},  {5, 0x20, false, false},  // the later line of a frame wins
      {7, 0x20, false, false}, {8, 0x3010, true, false}, {9, 0, false, false},
      {12, 0, false, true},    {14, 0xFC6, false, true}, {1000, 0xFC6, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(script->PadWordAt(c.frame), c.padWord) << "frame " << c.frame;
    EXPECT_EQ(script->EscapeAt(c.frame), c.escape) << "frame " << c.frame;
    EXPECT_EQ(script->ClosedAt(c.frame), c.closed) << "frame " << c.frame;
  }
  const auto late = ParseInputScript("10 z\n", &error);
  ASSERT_TRUE(late);
  EXPECT_EQ(late->PadWordAt(9), 0);
  EXPECT_EQ(late->PadWordAt(10), 0x10);
  EXPECT_TRUE(ParseInputScript("", &error));
}

TEST(HarnessScript, MalformedLinesAreNamedInTheError) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  const std::vector<Case> cases = {
      {"x up\n", "line 1: 'x' is not a frame number"},
      {"0 -\n-3 up\n", "line 2: '-3' is not a frame number"},
      {"+3 up\n", "line 1"},
      {"99999999999 up\n", "line 1"},
      {"5\n", "line 1: no keys"},
      {"# header\n5 jump\n", "line 2: unknown key 'jump'"},
      {"5 Z\n", "unknown key 'Z'"},
      {"5 - up\n", "'-' must stand alone"},
      {"5 close up\n", "'close' must stand alone"},
      {"5 up close\n", "unknown key 'close'"},
      {"10 up\n5 down\n", "line 2: frame 5 comes after frame 10"},
      {"3x up\n", "'3x' is not a frame number"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseInputScript(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.text << " gave: " << error;
  }
}

TEST(HarnessOptions, AcceptsEveryOptionAndRefusesBadOnes) {
  std::string error;
  const auto options = ParseHarnessOptions(
      {"--frames", "30",           "--input",   "in.txt",         "--seed",      "4294967295",
       "--shot",   "5:/tmp/a.png", "--shot",    "5:b.png",        "--shot",      "0:c:d.png",
       "--trace",  "t.txt",        "--exe-dir", "/tmp/x",         "--real-time", "--refresh",
       "144",      "--jitter",     "9",         "--plain-frames", "--stop-at",   "12"},
      &error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->frames, 30);
  EXPECT_EQ(options->inputFile, "in.txt");
  EXPECT_EQ(options->seed, 4294967295u);
  EXPECT_EQ(options->shots.at(5), (std::vector<std::string>{"/tmp/a.png", "b.png"}));
  EXPECT_EQ(options->shots.at(0), (std::vector<std::string>{"c:d.png"}));
  EXPECT_EQ(options->tracePath, "t.txt");
  EXPECT_EQ(options->exeDir, "/tmp/x");
  EXPECT_TRUE(options->realTime);
  EXPECT_EQ(options->refreshRate, 144);
  EXPECT_EQ(options->jitter, 9u);
  EXPECT_TRUE(options->plainFrames);
  EXPECT_EQ(options->stopAt, 12);
  EXPECT_FALSE(options->help);
  EXPECT_FALSE(ParseHarnessOptions({}, &error)->plainFrames);
  EXPECT_EQ(ParseHarnessOptions({}, &error)->refreshRate, 60);
  EXPECT_TRUE(ParseHarnessOptions({"--help"}, &error)->help);

  const std::vector<std::vector<std::string>> bad = {
      {"--frames"},
      {"--frames", "0"},
      {"--frames", "ten"},
      {"--seed", "-1"},
      {"--seed", "4294967296"},
      {"--shot", "5"},
      {"--shot", "x:a.png"},
      {"--shot", "5:"},
      {"--refresh", "0"},
      {"--refresh", "1001"},
      {"--refresh", "sixty"},
      {"--jitter", "-2"},
      {"--stop-at"},
      {"--stop-at", "soon"},
      {"--bogus"},
      {"frames"},
  };
  for (const auto& args : bad) {
    error.clear();
    EXPECT_FALSE(ParseHarnessOptions(args, &error)) << args[0];
    EXPECT_FALSE(error.empty()) << args[0];
  }
}

TEST(HarnessPlatformTest, VirtualClockAdvancesBySleepingAndByPresentedFrames) {
  HarnessPlatform platform;
  const auto start = platform.GetMilliseconds();
  EXPECT_EQ(start, HarnessPlatform::VirtualClockStart);
  platform.SleepMilliseconds(1);
  platform.SleepMilliseconds(16);
  platform.SleepMilliseconds(-5);
  EXPECT_EQ(platform.GetMilliseconds(), start + 17);
  EXPECT_EQ(platform.GetMilliseconds(), start + 17);
  // A presented frame lasts until the display's next refresh: 60 Hz by default.
  platform.Present();
  EXPECT_EQ(platform.GetMilliseconds(), start + 34);
  platform.Present();
  EXPECT_EQ(platform.GetMilliseconds(), start + 50);
  platform.SetRefreshRate(144);
  platform.Present();
  EXPECT_EQ(platform.GetMilliseconds(), start + 56);  // ceil(8 * 1000 / 144)
  EXPECT_EQ(platform.PresentedFrames(), 3);
}

TEST(HarnessPlatformTest, JitteredFramesAreIrregularAndRepeatFromTheirSeed) {
  std::vector<std::vector<std::int32_t>> runs;
  for (const std::uint32_t seed : {5u, 5u, 6u}) {
    HarnessPlatform platform;
    platform.SetFrameJitter(seed);
    std::vector<std::int32_t> lengths;
    for (int frame = 0; frame < 200; ++frame) {
      const std::int32_t before = platform.GetMilliseconds();
      platform.Present();
      lengths.push_back(platform.GetMilliseconds() - before);
    }
    runs.push_back(lengths);
  }
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_NE(runs[0], runs[2]);
  const auto [shortest, longest] = std::minmax_element(runs[0].begin(), runs[0].end());
  EXPECT_GE(*shortest, 1);
  EXPECT_LT(*shortest, 8);
  EXPECT_GT(*longest, 40);  // a frame that stalls
}

TEST(HarnessPlatformTest, ScriptDrivesJoypadOneStepAtATime) {
  std::string error;
  auto script = ParseInputScript("1 z\n2 esc\n3 -\n4 close\n", &error);
  ASSERT_TRUE(script) << error;
  HarnessPlatform platform;
  platform.SetScript(*script);
  // A displayed frame with step 0.
  EXPECT_EQ(platform.GetPadState(0x1001), 0);
  EXPECT_EQ(platform.ProcessMessages(), 0);
  EXPECT_FALSE(platform.IsEscapeDown());
  // A frame with step 1: Z on joypad 1, also without the keyboard bit, nothing on joypad 2;
  // only the read with the keyboard counts as the next step.
  EXPECT_EQ(platform.GetPadState(0x1001), 0x10);
  EXPECT_EQ(platform.GetPadState(1), 0x10);
  EXPECT_EQ(platform.GetPadState(0x1002), 0);
  EXPECT_EQ(platform.FrameIndex(), 2);
  EXPECT_EQ(platform.ProcessMessages(), 0);
  EXPECT_FALSE(platform.IsEscapeDown());
  // A frame of steps 2 and 3: Escape was held in step 2, so it reads as down at the frame's
  // end although step 3 released it.
  EXPECT_EQ(platform.GetPadState(0x1001), 0x1000);
  EXPECT_EQ(platform.GetPadState(0x1001), 0);
  EXPECT_EQ(platform.ProcessMessages(), 0);
  EXPECT_TRUE(platform.IsEscapeDown());
  // A frame with no step: nothing new.
  EXPECT_EQ(platform.ProcessMessages(), 0);
  EXPECT_FALSE(platform.IsEscapeDown());
  // Step 4: the window closes.
  EXPECT_EQ(platform.GetPadState(0x1001), 0);
  EXPECT_NE(platform.ProcessMessages(), 0);
  EXPECT_EQ(platform.FrameIndex(), 5);
}

TEST(HarnessScript, NewKeyNamesGiveThePadBitsOfTheirKeys) {
  struct Case {
    const char* keys;
    int padWord;
  };
  const std::vector<Case> cases = {
      {"enter", 0x10},  {"kpenter", 0x10}, {"space", 0x2010}, {"backspace", 0x20},
      {"alt enter", 0},  // switches the screen mode instead of deciding
      {"p", 0},         {"f11", 0},        {"alt", 0},        {"start", 0x400},
      {"f1", 0},        {"h", 0},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto script = ParseInputScript("3 " + std::string(c.keys) + "\n", &error);
    ASSERT_TRUE(script) << c.keys << ": " << error;
    EXPECT_EQ(script->PadWordAt(3), c.padWord) << c.keys;
  }
}

// The scripted keys reach the platform as SDL events: Alt+Enter and F11 ask for the other
// screen mode, P and the controller's Start for a pause, F1 and H for how to play, each press
// once; the Enter of Alt+Enter does not decide until it has been released; keys hide the
// mouse pointer.
TEST(HarnessPlatformTest, ScriptedKeysMakeRequestsOncePerPress) {
  std::string error;
  auto script = ParseInputScript(
      "1 f11\n2 -\n3 alt enter\n4 enter\n5 -\n6 p\n7 p\n8 start\n9 -\n10 enter\n11 f1\n12 -\n"
      "13 h\n14 h\n15 -\n",
      &error);
  ASSERT_TRUE(script) << error;
  HarnessPlatform platform;
  platform.SetScript(*script);
  ASSERT_EQ(platform.Start(), 0);
  struct Frame {
    unsigned requests;
    int padWord;
  };
  const std::vector<Frame> frames = {
      {0, 0},
      {Platform::RequestToggleFullScreen, 0},
      {0, 0},
      {Platform::RequestToggleFullScreen, 0},
      {0, 0},  // Enter still held after Alt+Enter: swallowed
      {0, 0},
      {Platform::RequestPause, 0},
      {0, 0},  // P held, no new press
      {Platform::RequestPause, 0x400},
      {0, 0},
      {0, 0x10},  // a new Enter decides
      {Platform::RequestHelp, 0},
      {0, 0},
      {Platform::RequestHelp, 0},
      {0, 0},  // H held, no new press
  };
  for (std::size_t frame = 0; frame < frames.size(); ++frame) {
    EXPECT_EQ(platform.TakeRequests(), frames[frame].requests) << "frame " << frame;
    EXPECT_EQ(platform.GetPadState(0x1001), frames[frame].padWord) << "frame " << frame;
    if (frame == 1) {
      EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    }
    platform.ProcessMessages();
  }
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  SDL_PushEvent(&motion);
  platform.ProcessMessages();
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  platform.Shutdown();
}

// A script may name actions (@decide) instead of keys: each plays as the first key bound to
// it when its step comes, so a script survives a rebinding; keys by their Game.ini names in
// brackets reach the bindings as any key does.
TEST(HarnessPlatformTest, ScriptedActionsFollowTheBindings) {
  std::string error;
  auto script = ParseInputScript(
      "1 @decide\n2 -\n3 @cancel\n4 -\n5 z\n6 -\n7 @Pause\n8 -\n9 [F1]\n10 -\n", &error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->PadWordAt(1), 0x10) << "with the default bindings";
  HarnessPlatform platform;
  platform.SetScript(*script);
  ASSERT_EQ(platform.Start(), 0);
  Platform::Bindings swapped = Platform::DefaultBindings();
  Platform::Bind(swapped, Platform::Action::Decide,
                 Platform::KeyControl(Platform::Key::Letter('C')));
  Platform::Bind(swapped, Platform::Action::Pause,
                 Platform::KeyControl(Platform::Key::Letter('Q')));
  platform.SetBindings(swapped);
  struct Frame {
    unsigned requests;
    int padWord;
  };
  const std::vector<Frame> frames = {
      {0, 0}, {0, 0x50},                        // @decide is C now (C keeps its own bit too)
      {0, 0}, {0, 0x20},                        // @cancel is still X
      {0, 0}, {0, 0},                           // Z no longer decides
      {0, 0}, {Platform::RequestPause, 0x400},  // @pause is Q (with Q's own bit)
      {0, 0}, {Platform::RequestHelp, 0},
      {0, 0},
  };
  for (std::size_t frame = 0; frame < frames.size(); ++frame) {
    EXPECT_EQ(platform.TakeRequests(), frames[frame].requests) << "frame " << frame;
    EXPECT_EQ(platform.GetPadState(0x1001), frames[frame].padWord) << "frame " << frame;
    platform.ProcessMessages();
  }
  platform.Shutdown();
  for (const char* bad : {"1 @jump\n", "1 [Escape]\n", "1 [Nope]\n", "1 @\n"}) {
    EXPECT_FALSE(ParseInputScript(bad, &error)) << bad;
  }
}

// At the limit Escape reads as down and the window as closed, so that the run ends even where
// the game keeps Escape for itself (over the how-to-play overlay).
TEST(HarnessPlatformTest, FrameLimitCountsStepsAndReadsAsEscapeAndClose) {
  HarnessPlatform platform;
  platform.SetFrameLimit(2);
  platform.GetPadState(0x1001);
  EXPECT_EQ(platform.ProcessMessages(), 0);
  EXPECT_FALSE(platform.IsEscapeDown());
  EXPECT_EQ(platform.ProcessMessages(), 0);  // a frame without a step
  EXPECT_FALSE(platform.IsEscapeDown());
  platform.GetPadState(0x1001);
  EXPECT_NE(platform.ProcessMessages(), 0);
  EXPECT_TRUE(platform.IsEscapeDown());
}

TEST(HarnessPlatformTest, ErrorBoxIsWrittenToStandardError) {
  HarnessPlatform platform;
  ::testing::internal::CaptureStderr();
  platform.ShowErrorBox("Error", "card.img");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: card.img\n");
}

// ---- The program ----

class HarnessProgramTest : public ::testing::Test {
 protected:
  // Runs the harness in workingFolder (the repository root unless told) with its Game.ini in
  // the test's directory; its exit status.
  int Run(const std::vector<std::string>& arguments,
          const fs::path& workingFolder = LUMIVESK_SOURCE_DIR) {
    TestSupport::ProgramRun run;
    run.arguments = {LUMIVESK_HARNESS, "--exe-dir", dir.string()};
    run.arguments.insert(run.arguments.end(), arguments.begin(), arguments.end());
    run.workingDirectory = workingFolder;
    run.errorFile = dir / "stderr.txt";
    return TestSupport::RunProgram(run);
  }
  std::string Stderr() {
    std::ifstream file(dir / "stderr.txt");
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
  }

  TestFiles::ScratchFolder folder{"lumivesk-harness-"};
  const fs::path dir = folder.Path();
};

TEST_F(HarnessProgramTest, RunsTheGameForSomeFramesAndExitsZero) {
  const fs::path shot = dir / "frame40.png";
  const fs::path trace = dir / "trace.txt";
  ASSERT_EQ(Run({"--frames", "60", "--seed", "7", "--shot", "40:" + shot.string(), "--trace",
                 trace.string()}),
            0)
      << Stderr();
  SDL_Surface* picture = IMG_Load(TestFiles::Utf8(shot).c_str());
  ASSERT_NE(picture, nullptr) << IMG_GetError();
  EXPECT_EQ(picture->w, 1024);
  EXPECT_EQ(picture->h, 768);
  SDL_FreeSurface(picture);
  std::ifstream lines(trace);
  std::string first;
  std::getline(lines, first);
  EXPECT_FALSE(first.empty());
  EXPECT_NE(std::string(std::istreambuf_iterator<char>(lines), {}).find("Present"),
            std::string::npos);
}

TEST_F(HarnessProgramTest, ScriptedCloseEndsTheRunCleanly) {
  Write("close.txt", "0 -\n3 close\n");
  EXPECT_EQ(Run({"--input", (dir / "close.txt").string()}), 0) << Stderr();
}

// A resource that cannot be loaded: the message is on standard error and the program fails.
TEST_F(HarnessProgramTest, LoadFailureExitsWithAFailureStatusAndTheMessage) {
  fs::copy(fs::path(LUMIVESK_SOURCE_DIR) / "Resource", dir / "Resource",
           fs::copy_options::recursive);
  fs::remove(dir / "Resource" / "sound" / "hana.mid");
  EXPECT_EQ(Run({"--frames", "200"}, dir), 255);
  EXPECT_NE(Stderr().find("Error: 以下のファイルを開けませんでした。\r\n-> "), std::string::npos)
      << Stderr();
  // Named as shipped, with its folder, and what to do about it.
  EXPECT_NE(Stderr().find("Resource/sound/hana.mid\r\nゲームのファイルが欠けているか"),
            std::string::npos)
      << Stderr();
}

TEST_F(HarnessProgramTest, BadCommandLineOrScriptExitsTwoWithAMessage) {
  Write("bad.txt", "0 up\n1 jump\n");
  EXPECT_EQ(Run({"--input", (dir / "bad.txt").string()}), 2);
  EXPECT_NE(Stderr().find("line 2: unknown key 'jump'"), std::string::npos) << Stderr();
  EXPECT_EQ(Run({"--input", (dir / "missing.txt").string()}), 2);
  EXPECT_NE(Stderr().find("cannot read the input script"), std::string::npos) << Stderr();
  EXPECT_EQ(Run({"--frames", "0"}), 2);
  EXPECT_NE(Stderr().find("--frames"), std::string::npos) << Stderr();
}

}  // namespace
