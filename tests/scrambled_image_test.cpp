// Tests of scrambled ".img" pictures: the signature candidates tried in turn, files too short
// or broken, and the lumivesk-scramble tool that makes them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/rc/resources.h"
#include "platform/stand_in/recording_platform.h"
#include "rc_fixtures.h"
#include "tests/recording_fixture.h"
#include "tests/support/real_files_platform.h"
#include "tests/support/run_program.h"

namespace {

using Framework::Rc::RcLoader;
using RcFixtures::Bytes;

// Decoder calls are counted through rec, so a test can tell a file refused before decoding, which
// leaves no calls at all, from one that failed to decode.
class ScrambledTest : public TestSupport::RecordingTest {
 protected:
  // Real files in a scratch folder: what the loader finds there is what the system gives.
  std::unique_ptr<Platform::RecordingPlatform> MakePlatform() override {
    return std::make_unique<TestSupport::RealFilesPlatform>();
  }

  // Loads Resource/image/card.img into the card cells.
  static bool LoadCard() {
    // The 4 by 4 grid of 64 by 64 cells is 16 cells, so the picture must be at least 256 by 256;
    // the SmallerThanTheGrid case at 256 by 255 fails.
    return RcLoader::GetInstance().LoadScrambledImage("card", card.data(), 4, 4, 64, 64);
  }

  RcFixtures::ScratchDirectory scratch;
};

// One row of the loader table: label names the instantiated test, make builds the file's bytes.
struct ScrambledCase {
  const char* label;
  Bytes (*make)();
  int attempts;  // decoder calls made; the last one wins when loads is set
  bool loads;
};

// The two leading bytes are replaced. The PNG cases below still load on the fourth attempt, so
// these bytes do not choose the decoder.
Bytes WithFirstBytes(Bytes data, unsigned char first, unsigned char second) {
  data[0] = first;
  data[1] = second;
  return data;
}

// The attempt counts give the order of the candidates: BMP first, then GIF, JPEG and PNG. Any file
// of two or more bytes that fails costs all four attempts, and one shorter than two bytes costs
// none. An unscrambled PNG fails every attempt.
const std::vector<ScrambledCase> kCases{
    {"Bmp", [] { return RcFixtures::Scramble(RcFixtures::MakeBmp(256, 256)); }, 1, true},
    {"Gif", [] { return RcFixtures::Scramble(RcFixtures::MakeGif(256, 256)); }, 2, true},
    {"Jpeg", [] { return RcFixtures::Scramble(RcFixtures::MakeJpeg(256, 256)); }, 3, true},
    {"Png", [] { return RcFixtures::Scramble(RcFixtures::MakePng(256, 256)); }, 4, true},
    {"PngComplementedSignature",
     [] { return WithFirstBytes(RcFixtures::Scramble(RcFixtures::MakePng(256, 256)), 0x76, 0xAF); },
     4, true},
    {"PngAnyFirstBytes",
     [] { return WithFirstBytes(RcFixtures::Scramble(RcFixtures::MakePng(300, 260)), 'z', 0); }, 4,
     true},
    {"Empty", [] { return Bytes{}; }, 0, false},
    {"OneByte", [] { return Bytes{0x42}; }, 0, false},
    {"TwoBytes",
     [] {
       // Two bytes are enough to pass the length check but decode as nothing.
       return Bytes{0x42, 0x4D};
     },
     4, false},
    {"Blank", [] { return Bytes(4000, 0xFF); }, 4, false},
    {"Garbage",
     [] {
       Bytes data(4000);
       // The cast keeps i * 7 modulo 256, giving a repeating byte pattern rather than random data.
       for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 7);
       return data;
     },
     4, false},
    {"TruncatedPng",
     [] { return RcFixtures::Scramble(RcFixtures::Truncated(RcFixtures::MakePng(256, 256), 200)); },
     4, false},
    {"SmallerThanTheGrid", [] { return RcFixtures::Scramble(RcFixtures::MakePng(256, 255)); }, 4,
     false},
    {"HugeDimensions",
     [] { return RcFixtures::Scramble(RcFixtures::BmpDeclaring(100000, 100000)); }, 4, false},
    {"NotComplemented", [] { return RcFixtures::MakePng(256, 256); }, 4, false},
};

// The table runs on the real SDL decoders (behind the recording stand-in, which counts the
// attempts): only they can tell a picture from data that merely starts like one.
class ScrambledSdlTest : public ::testing::TestWithParam<ScrambledCase> {
 protected:
  // Both the resource globals and the loader singleton are reset, and earlier calls are cleared,
  // so only this load's decoder attempts are counted.
  void SetUp() override {
    ASSERT_TRUE(stage.started);
    Framework::Rc::ResetResourceGlobals();
    RcLoader::GetInstance().Reset();
    stage.rec->ClearCalls();
  }
  // Reset again so the singleton's state does not reach later tests in the process.
  void TearDown() override {
    Framework::Rc::ResetResourceGlobals();
    RcLoader::GetInstance().Reset();
  }

  RcFixtures::ScratchDirectory scratch;
  RcFixtures::SdlStage stage;
};

// Every attempt gets the whole file (its full size) and the same 16-cell grid; no attempt is made
// on a part of it.
TEST_P(ScrambledSdlTest, SignaturesAreTriedInOrderOnTheWholeFile) {
  const ScrambledCase& c = GetParam();
  const Bytes data = c.make();
  RcFixtures::WriteFile("Resource/image/card.img", data);

  EXPECT_EQ(RcLoader::GetInstance().LoadScrambledImage("card", card.data(), 4, 4, 64, 64), c.loads);

  const auto attempts = stage.rec->CallsNamed("CreateDividedImageFromMemory");
  ASSERT_EQ(attempts.size(), static_cast<std::size_t>(c.attempts));
  for (const auto& attempt : attempts) {
    EXPECT_EQ(attempt,
              Call::CreateDividedImageFromMemory(static_cast<int>(data.size()), 16, 4, 4, 64, 64));
  }
  // A failed load leaves each cell's handle 0, so no attempt writes into the cells.
  for (const auto& cell : card) {
    if (c.loads) {
      int width = 0;
      int height = 0;
      EXPECT_EQ(stage.Sdl().GetImageSize(cell.handle, &width, &height), 0);
      EXPECT_EQ(width, 64);
      EXPECT_EQ(height, 64);
    } else {
      EXPECT_EQ(cell.handle, 0);  // untouched
    }
  }
}

// The label becomes the test name's suffix, so each label must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(ScrambledFiles, ScrambledSdlTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.label); });

TEST_F(ScrambledTest, ComplementedBmpLoadsOnTheFirstAttempt) {
  RcFixtures::WriteFile("Resource/image/card.img",
                        RcFixtures::Scramble(RcFixtures::MakeBmp(256, 256)));
  EXPECT_TRUE(LoadCard());
  EXPECT_EQ(rec->CountNamed("CreateDividedImageFromMemory"), 1);
  EXPECT_TRUE(rec->IsValidImage(card[0].handle));
}

// Files under two bytes are refused before any platform call.
TEST_F(ScrambledTest, TooShortFileIsRejectedUndecoded) {
  for (const Bytes& data : {Bytes{}, Bytes{0x42}}) {
    RcFixtures::WriteFile("Resource/image/card.img", data);
    EXPECT_FALSE(LoadCard());
  }
  EXPECT_TRUE(rec->calls.empty());
}

TEST_F(ScrambledTest, MissingFileFailsWithoutDecoding) {
  EXPECT_FALSE(LoadCard());
  EXPECT_TRUE(rec->calls.empty());
}

TEST_F(ScrambledTest, DirectoryInPlaceOfTheFileFails) {
  std::filesystem::create_directory("Resource/image/card.img");
  EXPECT_FALSE(LoadCard());
  EXPECT_TRUE(rec->calls.empty());
}

// Extended with zeros, the file starts like a BMP and would be decoded four times if read, as
// TwoBytes is; no calls at all shows the size alone refused it.
TEST_F(ScrambledTest, FileTooLargeIsRefusedUnread) {
  const std::string path = "Resource/image/card.img";
  RcFixtures::WriteFile(path, {0x42, 0x4D});
  std::filesystem::resize_file(path, 65L * 1024 * 1024);  // sparse: takes no disk space
  EXPECT_FALSE(LoadCard());
  EXPECT_TRUE(rec->calls.empty());
}

// ---- The lumivesk-scramble tool ----

class ScrambledToolTest : public ::testing::Test {
 protected:
  // Runs the tool with the given arguments; returns its exit status, stderr in errors.
  int Run(const std::string& arguments) {
    // The argument text is split into words, so names holding spaces go through ProgramRun
    // directly, as in the test below.
    TestSupport::ProgramRun run;
    run.arguments = {LUMIVESK_SCRAMBLE};
    for (const std::string& word : TestSupport::Words(arguments)) run.arguments.push_back(word);
    run.errorFile = "errors.txt";
    const int status = TestSupport::RunProgram(run);
    // Whatever the tool wrote to its error output is kept in errors for the caller's messages.
    const Bytes text = RcFixtures::ReadFile("errors.txt");
    errors.assign(text.begin(), text.end());
    return status;
  }

  RcFixtures::ScratchDirectory scratch;
  std::string errors;
};

// For each format the output equals Scramble of the input: byte 0 is kept and byte 2 is
// complemented.
TEST_F(ScrambledToolTest, WritesTheFormatForEveryAcceptedPicture) {
  const std::vector<std::pair<const char*, Bytes>> pictures{
      {"in.bmp", RcFixtures::MakeBmp(8, 8)},
      {"in.gif", RcFixtures::MakeGif(8, 8)},
      {"in.jpg", RcFixtures::MakeJpeg(8, 8)},
      {"in.png", RcFixtures::MakePng(8, 8)},
  };
  for (const auto& [name, data] : pictures) {
    RcFixtures::WriteFile(name, data);
    ASSERT_EQ(Run(std::string(name) + " out.img"), 0) << name << ": " << errors;
    const Bytes out = RcFixtures::ReadFile("out.img");
    EXPECT_EQ(out, RcFixtures::Scramble(data)) << name;
    EXPECT_EQ(out[0], data[0]);
    EXPECT_EQ(out[2], static_cast<unsigned char>(~data[2]));
  }
}

// Names no shell would pass on unquoted reach the tool as they are, each as one argument.
// Windows allows no quotes, backslashes or stars in a file name; the quoting of those in a
// command line has its own test (run_program_test.cpp).
TEST_F(ScrambledToolTest, NamesWithSpacesQuotesAndBackslashesReachTheTool) {
  const Bytes picture = RcFixtures::MakePng(8, 8);
#ifdef _WIN32
  const std::vector<std::string> names{"in put.png", "it's (here) & [there].png",
                                       "%PATH%;^$HOME.png"};
#else
  const std::vector<std::string> names{"in put.png", "it's \"here\".png", "a\\b\\.png",
                                       "$HOME;*.png"};
#endif
  for (const std::string& name : names) {
    RcFixtures::WriteFile(name, picture);
    TestSupport::ProgramRun run;
    // The output name also contains a space, so both arguments must arrive whole.
    run.arguments = {LUMIVESK_SCRAMBLE, name, name + " out.img"};
    run.errorFile = "errors.txt";
    ASSERT_EQ(TestSupport::RunProgram(run), 0) << name;
    EXPECT_EQ(RcFixtures::ReadFile(name + " out.img"), RcFixtures::Scramble(picture)) << name;
  }
}

// Unreadable or unrecognized input exits 1 and wrong usage exits 2. An empty .png counts as not a
// picture, and no run leaves an out.img behind.
TEST_F(ScrambledToolTest, RefusesBadInputWithAMessage) {
  RcFixtures::WriteFile("notes.txt", {'h', 'e', 'l', 'l', 'o'});
  RcFixtures::WriteFile("empty.png", {});
  struct BadRun {
    std::string arguments;
    std::string message;
    int status;
  };
  const std::vector<BadRun> runs{
      {"notes.txt out.img", "not a BMP, GIF, JPEG or PNG picture", 1},
      {"empty.png out.img", "not a BMP, GIF, JPEG or PNG picture", 1},
      {"missing.png out.img", "cannot open missing.png", 1},
      {"only-one-argument", "usage: lumivesk-scramble IN OUT.img", 2},
  };
  for (const auto& run : runs) {
    EXPECT_EQ(Run(run.arguments), run.status) << run.arguments;
    EXPECT_NE(errors.find(run.message), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists("out.img")) << run.arguments;
  }
}

// An output in a missing folder exits 1 and names the path it could not create.
TEST_F(ScrambledToolTest, ReportsAnOutputThatCannotBeWritten) {
  RcFixtures::WriteFile("in.png", RcFixtures::MakePng(8, 8));
  EXPECT_EQ(Run("in.png no-such-dir/out.img"), 1);
  EXPECT_NE(errors.find("cannot create no-such-dir/out.img"), std::string::npos) << errors;
}

}  // namespace
