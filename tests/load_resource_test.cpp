// Tests of the loading screen against the recording stand-in: the frame-by-frame run to the
// title, the progress shown, the drawing, and the error box for a file that cannot be loaded.
#include "scene/load_resource.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/rc/resources.h"
#include "framework/rc/sound.h"
#include "framework/texts.h"
#include "platform/stand_in/recording_platform.h"
#include "rc_fixtures.h"
#include "scene/title.h"
#include "tests/game_state.h"
#include "tests/recording_fixture.h"
#include "tests/support/real_files_platform.h"
#include "tests/support/run_program.h"

namespace {

using Framework::Rc::RcLoader;

// The box text is this prefix, then the path of the file that failed, then kUnpackLine; the
// failure tests below build their expected text the same way.
constexpr const char* kErrorPrefix = "Error: 以下のファイルを開けませんでした。\r\n-> ";
// What follows the file's name: what the player can do about it.
const std::string kUnpackLine = std::string("\r\n") + Framework::Texts::UnpackAgain;

// Each test gets a recording platform (rec) whose calls can be counted and compared; the loading
// scene under test talks only to it.
class LoadingTest : public TestSupport::RecordingTest {
 protected:
  // Real files in a scratch folder: what the loader finds there is what the system gives.
  std::unique_ptr<Platform::RecordingPlatform> MakePlatform() override {
    // Lookups go to real files in the scratch folder, so a file left unregistered by AddAllFiles
    // is truly absent when the loader looks for it.
    return std::make_unique<TestSupport::RealFilesPlatform>();
  }

  // Registers all thirteen files, leaving out the one named skip (a path under Resource/).
  void AddAllFiles(const std::string& skip = "") {
    // The path compared with skip has no Resource/ prefix, while the file registered with rec has
    // one; a skip naming a Resource/ path therefore matches nothing.
    auto add = [&](const std::string& path, auto registrar) {
      if (path != skip) registrar(path);
    };
    // Each picture is registered at exactly the size of its grid, cellsAcross × cellWidth by
    // cellsDown × cellHeight, so every cell can be cut from it.
    for (const auto& entry : Framework::Rc::ImageTable) {
      add(std::string("image/") + entry.name + ".png", [&](const std::string& path) {
        rec->AddImageFile("Resource/" + path, entry.cellsAcross * entry.cellWidth,
                          entry.cellsDown * entry.cellHeight);
      });
    }
    // Effects are looked for as .wav files, music below as .mid files.
    for (const auto& entry : Framework::Rc::SeTable) {
      add(std::string("sound/") + entry.name + ".wav",
          [&](const std::string& path) { rec->AddSoundFile("Resource/" + path); });
    }
    for (const auto& entry : Framework::Rc::BgmTable) {
      add(std::string("sound/") + entry.name + ".mid",
          [&](const std::string& path) { rec->AddMusicFile("Resource/" + path); });
    }
  }

  // CreateDividedImageFromMemory is counted too, so the check for no loading also covers pictures
  // that are decoded from memory rather than from a file.
  int LoadCalls() const {
    return rec->CountNamed("LoadDividedImage") + rec->CountNamed("LoadSound") +
           rec->CountNamed("LoadMusic") + rec->CountNamed("CreateDividedImageFromMemory");
  }

  RcFixtures::ScratchDirectory scratch;  // no real file can join the fakes
};

// Only constructing the scene, with no Process call, must already point the loader at the three
// tables (7 + 4 + 2 = 13 entries) and register RestoreImages as the platform's restore callback.
TEST_F(LoadingTest, ConstructorAttachesTheThreeTables) {
  Scene::LoadResource scene;
  const RcLoader& loader = RcLoader::GetInstance();
  EXPECT_EQ(loader.imageList, Framework::Rc::ImageTable.data());
  EXPECT_EQ(loader.imageCount, 7);
  EXPECT_EQ(loader.soundList, Framework::Rc::SeTable.data());
  EXPECT_EQ(loader.soundCount, 4);
  EXPECT_EQ(loader.musicList, Framework::Rc::BgmTable.data());
  EXPECT_EQ(loader.musicCount, 2);
  EXPECT_EQ(scene.fade, 0);
  EXPECT_EQ(scene.progress, 0);
  EXPECT_EQ(rec->restoreCallback, &RcLoader::RestoreImages);
}

// Traced from the expected lists: calls 1–4 fade in (64, 128, 192, 255); calls 5–6 load the two
// music files (1×100/13 = 7, 2×100/13 = 15); call 7 loads nothing; calls 8–11 load the four
// effects (23, 30, 38, 46); call 12 loads nothing; calls 13–19 load the seven pictures (53 … 100);
// calls 21–24 fade out in steps of 64 and call 25 hands over.
TEST_F(LoadingTest, FullRunHandsOverToTheTitleOnTheTwentyFifthFrame) {
  AddAllFiles();
  Scene::LoadResource scene;
  std::vector<int> shown;
  std::vector<int> fades;
  int handOver = 0;
  for (int call = 1; call <= 25 && handOver == 0; ++call) {
    auto next = scene.Process();
    shown.push_back(scene.progress);
    fades.push_back(scene.fade);
    if (next.kind == Framework::NextScene::Kind::Switch) {
      EXPECT_NE(dynamic_cast<Scene::Title*>(next.scene.get()), nullptr);
      handOver = call;
    }
    // Call 4 is the last fade-in frame, and no file may be touched before it ends.
    if (call == 4) {
      EXPECT_EQ(LoadCalls(), 0);
    }
  }
  EXPECT_EQ(handOver, 25);
  const std::vector<int> expected{0,  0,  0,  0,  7,  15,  15,  23,  30,  38,  46,  46, 53,
                                  61, 69, 76, 84, 92, 100, 100, 100, 100, 100, 100, 100};
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(std::vector<int>(fades.begin(), fades.begin() + 4),
            (std::vector<int>{64, 128, 192, 255}));
  EXPECT_EQ(std::vector<int>(fades.begin() + 20, fades.end()),
            (std::vector<int>{191, 127, 63, 0, 0}));
  EXPECT_TRUE(rec->errorBoxes.empty());
  EXPECT_TRUE(Framework::Application::GetInstance().running);
  // The loaded globals show the run's effect: the music slot holds music, the effect slot holds an
  // effect, and the player picture's cells have their cell width.
  EXPECT_EQ(hana.kind, SoundKind::Music);
  EXPECT_EQ(cursor18.kind, SoundKind::Sound);
  EXPECT_EQ(player[1].width, 32);
  const auto& loader = RcLoader::GetInstance();
  // The three cursors together reach 13, so every entry of every table was consumed.
  EXPECT_EQ(loader.imageCursor + loader.soundCursor + loader.musicCursor, 13);
}

// Whatever is on disk, the first load comes on call 5, and it is the first music entry.
TEST_F(LoadingTest, NothingLoadsDuringTheFadeInWhateverIsOnDisk) {
  AddAllFiles();
  Scene::LoadResource scene;
  for (int call = 1; call <= 4; ++call) scene.Process();
  EXPECT_EQ(LoadCalls(), 0);
  scene.Process();
  ASSERT_FALSE(rec->calls.empty());
  EXPECT_EQ(rec->calls.back(), Call::LoadMusic("Resource/sound/hana.mid"));
}

TEST_F(LoadingTest, LoadsMusicThenEffectsThenPicturesOnePerFrame) {
  AddAllFiles();
  Scene::LoadResource scene;
  std::vector<std::string> order;
  // ClearCalls before each Process leaves only that frame's calls, and the first Load call found
  // is taken as the file loaded in that frame.
  for (int call = 1; call <= 20; ++call) {
    rec->ClearCalls();
    scene.Process();
    for (const auto& made : rec->calls) {
      if (made.name.starts_with("Load")) {  // LoadMusic, LoadSound, LoadDividedImage
        const std::string& path = made.Text(0);
        // The name runs from after the first '/' up to the first '.': "Resource/sound/hana.mid"
        // has its '/' at 8 and its '.' at 19, so substr(9, 10) gives "sound/hana".
        order.push_back(path.substr(path.find('/') + 1, path.find('.') - path.find('/') - 1));
        break;
      }
    }
  }
  EXPECT_EQ(order,
            (std::vector<std::string>{
                "sound/hana", "sound/peterwolf", "sound/cursor18", "sound/cursor33",
                "sound/swing32", "sound/bom27_a", "image/background", "image/titleBg",
                "image/ascii8", "image/card", "image/card2", "image/cardTarget", "image/player"}));
}

// imagesTouched is false when the file that fails is music or an effect, because those phases come
// before any picture is asked for.
struct FailureCase {
  const char* label;
  std::string missing;   // path under Resource/ left out
  std::string reported;  // the name in the box
  bool imagesTouched;    // whether any picture was asked for before the failure
};

class LoadingFailureTest : public LoadingTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LoadingFailureTest, MissingFileEndsTheRunWithItsName) {
  const FailureCase& c = GetParam();
  AddAllFiles(c.missing);
  Scene::LoadResource scene;
  auto& app = Framework::Application::GetInstance();
  int calls = 0;
  // Thirty calls is more than the 25 of a full run, so a failure that never clears running ends
  // the loop and fails the assertion below, rather than looping for good.
  while (app.running && calls < 30) {
    scene.Process();
    ++calls;
  }
  ASSERT_FALSE(app.running);
  ASSERT_EQ(rec->errorBoxes.size(), 1u);
  EXPECT_EQ(rec->errorBoxes[0], kErrorPrefix + c.reported + kUnpackLine);
  // No LoadDividedImage call may follow a failure in the music or effect phase: the run stops at
  // the phase of the failure.
  EXPECT_EQ(rec->CountNamed("LoadDividedImage") > 0, c.imagesTouched);
  EXPECT_TRUE(RcLoader::GetInstance().hasError);
}

// The cases cover a middle and a last entry of each phase, plus an effect that fails first; the
// label becomes the test's name.
INSTANTIATE_TEST_SUITE_P(
    LoadingFiles, LoadingFailureTest,
    ::testing::Values(
        FailureCase{"Music", "sound/peterwolf.mid", "Resource/sound/peterwolf.mid", false},
        FailureCase{"Effect", "sound/cursor18.wav", "Resource/sound/cursor18.wav", false},
        FailureCase{"LastEffect", "sound/bom27_a.wav", "Resource/sound/bom27_a.wav", false},
        FailureCase{"Picture", "image/card.png", "Resource/image/card.png", true},
        FailureCase{"LastPicture", "image/player.png", "Resource/image/player.png", true}),
    [](const auto& p) { return std::string(p.param.label); });

// hana.mid is the first file, so the fifth call fails. That call still returns Stay, with
// musicDone set, soundsDone not set and the fade left at 255, and exactly one error box is shown.
TEST_F(LoadingTest, TheFrameOfTheErrorStillFinishes) {
  AddAllFiles("sound/hana.mid");
  Scene::LoadResource scene;
  for (int call = 1; call <= 4; ++call) scene.Process();
  auto next = scene.Process();
  EXPECT_EQ(next.kind, Framework::NextScene::Kind::Stay);
  EXPECT_FALSE(Framework::Application::GetInstance().running);
  EXPECT_TRUE(scene.musicDone);
  EXPECT_FALSE(scene.soundsDone);
  EXPECT_EQ(scene.fade, 255);
  EXPECT_EQ(Call::CountWhere(rec->calls, Call::StartingWith("ShowErrorBox", "Error")), 1);
}

// With nothing to load, only the climb of at most 8 a frame limits the bar, starting from call 1:
// 8, 16 … 96, then 104 is held at 100 on call 13, and leaving begins on call 14.
TEST_F(LoadingTest, EmptyTablesClimbEightAFrameBeforeLeaving) {
  Scene::LoadResource scene;
  RcLoader& loader = RcLoader::GetInstance();
  loader.imageCount = loader.soundCount = loader.musicCount = 0;
  std::vector<int> shown;
  int leftOn = 0;
  for (int call = 1; call <= 14; ++call) {
    scene.Process();
    shown.push_back(scene.progress);
    if (scene.leaving && leftOn == 0) leftOn = call;
  }
  const std::vector<int> expected{8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 100, 100};
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(leftOn, 14);
  EXPECT_TRUE(rec->errorBoxes.empty());
}

// Two rules are checked each frame: progress is at most the loaded share in whole percent (integer
// division by 13), and it never rises by more than 8 from one frame to the next.
TEST_F(LoadingTest, ProgressNeverRunsAheadOfTheLoadedShare) {
  AddAllFiles();
  Scene::LoadResource scene;
  const RcLoader& loader = RcLoader::GetInstance();
  int before = 0;
  for (int call = 1; call <= 25; ++call) {
    scene.Process();
    const int loaded = loader.imageCursor + loader.soundCursor + loader.musicCursor;
    EXPECT_LE(scene.progress, loaded * 100 / 13);
    EXPECT_LE(scene.progress - before, 8);
    before = scene.progress;
  }
}

// The green bar ends at 10 + progress × 2: 0 → 10, 46 → 102, 100 → 210, the right edge of the red
// bar drawn under it.
TEST_F(LoadingTest, DrawShowsTheTextAndBothBars) {
  struct Frame {
    int progress;
    const char* text;
    int greenEnd;  // right edge of the green bar
  };
  const std::vector<Frame> frames{
      {0, "Now Loading...   0%", 10},
      {46, "Now Loading...  46%", 102},
      {100, "Now Loading... 100%", 210},
  };
  Scene::LoadResource scene;
  for (const Frame& frame : frames) {
    scene.progress = frame.progress;
    rec->ClearCalls();
    scene.Draw();
    // The order matters: blending is switched off first, then the text, then the full red bar,
    // then the green bar drawn over it.
    const std::vector<Platform::RecordedCall> expected{
        Call::SetBlendMode(Platform::BlendMode::None, 0),
        Call::DrawString(10, 10, frame.text, 0xffffff),
        Call::DrawBox(10, 30, 210, 32, 0xff0000, true),
        Call::DrawBox(10, 30, frame.greenEnd, 32, 0x00ff00, true),
    };
    EXPECT_EQ(rec->calls, expected);
  }
}

// ---- On the real SDL platform (offscreen video, dummy audio) ----

class LoadingSdlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test needs the SDL stage running; ResetGameState runs before and after each test, so
    // globals filled by one run are not seen by the next.
    ASSERT_TRUE(stage.started);
    ResetGameState();
  }
  void TearDown() override { ResetGameState(); }

  // Runs the loading scene until it hands over or clears running (at most 40 frames);
  // returns the number of Process calls.
  int RunLoading() {
    Scene::LoadResource scene;
    auto& app = Framework::Application::GetInstance();
    // The result is the number of the call that handed over or cleared running, or 0 when neither
    // happened within 40 calls.
    for (int call = 1; call <= 40; ++call) {
      auto next = scene.Process();
      if (next.kind == Framework::NextScene::Kind::Switch || !app.running) return call;
    }
    return 0;
  }

  std::vector<Platform::RecordedCall> ErrorBoxes() const {
    return stage.rec->CallsNamed("ShowErrorBox");
  }

  RcFixtures::ScratchDirectory scratch;
  RcFixtures::SdlStage stage;
};

// Each cell handle is checked against its own cell size, so cutting the file into the grid is
// tested as well as loading it.
TEST_F(LoadingSdlTest, RealFilesLoadAndHandOverOnTheTwentyFifthFrame) {
  RcFixtures::WriteAllResources();
  EXPECT_EQ(RunLoading(), 25);
  EXPECT_TRUE(ErrorBoxes().empty());
  EXPECT_TRUE(Framework::Application::GetInstance().running);
  EXPECT_EQ(hana.kind, SoundKind::Music);
  EXPECT_EQ(swing32.kind, SoundKind::Sound);
  for (const auto& entry : Framework::Rc::ImageTable) {
    for (int i = 0; i < entry.cellsAcross * entry.cellsDown; ++i) {
      int width = 0;
      int height = 0;
      ASSERT_EQ(stage.Sdl().GetImageSize(entry.cells[i].handle, &width, &height), 0) << entry.name;
      EXPECT_EQ(width, entry.cellWidth);
      EXPECT_EQ(height, entry.cellHeight);
    }
  }
}

TEST_F(LoadingSdlTest, ProjectResourcesLoadWithTheListedPercentages) {
  // The loading scene reads Resource/ relative to the current folder, so moving there makes it
  // load the project's own files.
  std::filesystem::current_path(LUMIVESK_SOURCE_DIR);  // the scratch directory restores it
  Scene::LoadResource scene;
  std::vector<int> shown;
  int handOver = 0;
  for (int call = 1; call <= 30 && handOver == 0; ++call) {
    if (scene.Process().kind == Framework::NextScene::Kind::Switch) handOver = call;
    shown.push_back(scene.progress);
  }
  EXPECT_EQ(handOver, 25);
  EXPECT_TRUE(ErrorBoxes().empty());
  const std::vector<int> expected{0,  0,  0,  0,  7,  15,  15,  23,  30,  38,  46,  46, 53,
                                  61, 69, 76, 84, 92, 100, 100, 100, 100, 100, 100, 100};
  EXPECT_EQ(shown, expected);
}

// The tool turns card.png into card.img and the .png is removed, so only the .img is left for the
// loader to find.
TEST_F(LoadingSdlTest, PictureScrambledByTheToolLoads) {
  const std::filesystem::path source = std::filesystem::path(LUMIVESK_SOURCE_DIR) / "Resource";
  // In place of the scratch folder's empty one: onto a folder that exists, the Windows C++
  // library copies no folder.
  std::filesystem::remove_all("Resource");
  std::filesystem::copy(source, "Resource", std::filesystem::copy_options::recursive);
  TestSupport::ProgramRun scramble;
  scramble.arguments = {LUMIVESK_SCRAMBLE, "Resource/image/card.png", "Resource/image/card.img"};
  ASSERT_EQ(TestSupport::RunProgram(scramble), 0);
  std::filesystem::remove("Resource/image/card.png");

  EXPECT_EQ(RunLoading(), 25);
  EXPECT_TRUE(ErrorBoxes().empty());
  EXPECT_EQ(stage.rec->CountNamed("CreateDividedImageFromMemory"), 4);  // a PNG: 4th signature
  int width = 0;
  int height = 0;
  EXPECT_EQ(stage.Sdl().GetImageSize(card[15].handle, &width, &height), 0);
  // card[15] must have been made, with the 64-pixel width of a cell.
  EXPECT_EQ(width, 64);
}

// A render device reset event has to make the platform drop every image and rebuild them through
// the restore callback set up in the constructor; the new handle must differ from the old one.
TEST_F(LoadingSdlTest, DeviceResetReloadsEveryPicture) {
  RcFixtures::WriteAllResources();
  ASSERT_EQ(RunLoading(), 25);
  const int before = card[0].handle;
  stage.rec->ClearCalls();

  SDL_Event reset{};
  reset.type = SDL_RENDER_DEVICE_RESET;
  ASSERT_EQ(SDL_PushEvent(&reset), 1);
  stage.Sdl().ProcessMessages();

  EXPECT_EQ(stage.rec->CountNamed("DeleteAllImages"), 1);
  EXPECT_NE(card[0].handle, before);
  for (const auto& entry : Framework::Rc::ImageTable) {
    int width = 0;
    int height = 0;
    EXPECT_EQ(stage.Sdl().GetImageSize(entry.cells[0].handle, &width, &height), 0) << entry.name;
    EXPECT_EQ(entry.cells[0].width, entry.cellWidth);
  }
}

// content is called to make the bad bytes; a null content writes nothing, so the case only removes
// a file. reported is the table's name even when a file with a different extension was written.
struct BadFile {
  const char* label;
  const char* remove;  // path under Resource/ taken away first (empty: none)
  const char* write;   // path under Resource/ written with the bad content (empty: none)
  RcFixtures::Bytes (*content)();
  const char* reported;
};

using RcFixtures::Bytes;
using RcFixtures::Corrupted;
using RcFixtures::Truncated;

// Each case removes the usual file and, in its place, writes a broken file with the same or
// another extension; the box must still name the usual path.
const std::vector<BadFile> kBadFiles{
    {"MissingPicture", "image/card.png", "", nullptr, "Resource/image/card.png"},
    {"TruncatedPng", "image/card.png", "image/card.png",
     [] { return Truncated(RcFixtures::MakePng(256, 256), 300); }, "Resource/image/card.png"},
    {"CorruptPng", "image/card.png", "image/card.png",
     [] { return Corrupted(RcFixtures::MakePng(256, 256)); }, "Resource/image/card.png"},
    {"TruncatedJpeg", "image/card.png", "image/card.jpg",
     [] { return Truncated(RcFixtures::MakeJpeg(256, 256), 100); }, "Resource/image/card.png"},
    {"CorruptJpeg", "image/card.png", "image/card.jpg",
     [] { return Corrupted(RcFixtures::MakeJpeg(256, 256)); }, "Resource/image/card.png"},
    {"TruncatedGif", "image/card.png", "image/card.gif",
     [] { return Truncated(RcFixtures::MakeGif(256, 256), 300); }, "Resource/image/card.png"},
    {"CorruptGif", "image/card.png", "image/card.gif",
     [] { return Corrupted(RcFixtures::MakeGif(256, 256)); }, "Resource/image/card.png"},
    {"TruncatedBmp", "image/card.png", "image/card.bmp",
     [] { return Truncated(RcFixtures::MakeBmp(256, 256), 5000); }, "Resource/image/card.png"},
    {"CorruptBmp", "image/card.png", "image/card.bmp",
     [] { return Corrupted(RcFixtures::MakeBmp(256, 256)); }, "Resource/image/card.png"},
    {"SmallerThanGrid", "image/card.png", "image/card.png",
     [] { return RcFixtures::MakePng(255, 256); }, "Resource/image/card.png"},
    {"HugePng", "image/card.png", "image/card.png",
     [] { return RcFixtures::PngDeclaring(100000, 100000); }, "Resource/image/card.png"},
    {"HugeBmp", "image/card.png", "image/card.bmp",
     [] { return RcFixtures::BmpDeclaring(30000, 30000); }, "Resource/image/card.png"},
    {"ScrambledEmpty", "image/card.png", "image/card.img", [] { return Bytes{}; },
     "Resource/image/card.png"},
    {"ScrambledOneByte", "image/card.png", "image/card.img", [] { return Bytes{0x89}; },
     "Resource/image/card.png"},
    {"ScrambledGarbage", "image/card.png", "image/card.img",
     [] {
       Bytes data(3000);
       // The cast keeps the low eight bits: i = 20 gives 260, stored as 4.
       for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 13);
       return data;
     },
     "Resource/image/card.png"},
    {"MissingEffect", "sound/swing32.wav", "", nullptr, "Resource/sound/swing32.wav"},
    {"CorruptWav", "sound/cursor18.wav", "sound/cursor18.wav",
     [] { return Corrupted(RcFixtures::MakeWav(200)); }, "Resource/sound/cursor18.wav"},
    {"TruncatedWav", "sound/cursor18.wav", "sound/cursor18.wav",
     [] { return Truncated(RcFixtures::MakeWav(200), 20); }, "Resource/sound/cursor18.wav"},
    {"CorruptMp3", "sound/cursor33.wav", "sound/cursor33.mp3",
     [] {
       // The bytes begin with the ID3 tag letters, and the rest up to 600 bytes is one repeated
       // value.
       Bytes data{'I', 'D', '3', 3, 0, 0, 0, 0, 0, 10};
       data.resize(600, 0x55);
       return data;
     },
     "Resource/sound/cursor33.wav"},
    {"CorruptMidi", "sound/hana.mid", "sound/hana.mid",
     [] { return Corrupted(RcFixtures::MakeMidi()); }, "Resource/sound/hana.mid"},
    {"TruncatedMidi", "sound/peterwolf.mid", "sound/peterwolf.mid",
     [] { return Truncated(RcFixtures::MakeMidi(), 20); }, "Resource/sound/peterwolf.mid"},
};

class LoadingBadFileTest : public LoadingSdlTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(LoadingBadFileTest, EndsInTheErrorBoxNamingTheFile) {
  const BadFile& bad = GetParam();
  // The full set is written without bad.remove, and then the bad file is added.
  RcFixtures::WriteAllResources(bad.remove);
  if (bad.content != nullptr)
    RcFixtures::WriteFile(std::string("Resource/") + bad.write, bad.content());

  // Only the end state counts here, so the frame count returned is not used.
  RunLoading();

  EXPECT_FALSE(Framework::Application::GetInstance().running);
  const auto boxes = ErrorBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The expected box has the title "Error" and the same text as kErrorPrefix + reported +
  // kUnpackLine.
  EXPECT_EQ(boxes[0],
            Call::ShowErrorBox("Error", std::string("以下のファイルを開けませんでした。\r\n-> ") +
                                            bad.reported + kUnpackLine));
}

INSTANTIATE_TEST_SUITE_P(LoadingFiles, LoadingBadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& p) { return std::string(p.param.label); });

// Pictures cut off inside their pixel data. SDL2_image alone decodes these without complaint
// (libjpeg and the GIF reader fill in the missing part, libpng does not need the end chunk); the
// picture loader refuses them because each format's end marker is missing.
const std::vector<BadFile> kCutPixelData{
    {"JpegCutInHalf", "image/card.png", "image/card.jpg",
     [] {
       const Bytes jpeg = RcFixtures::MakeJpeg(256, 256);
       return Truncated(jpeg, jpeg.size() / 2);
     },
     "Resource/image/card.png"},
    {"GifCutInHalf", "image/card.png", "image/card.gif",
     [] {
       const Bytes gif = RcFixtures::MakeGif(256, 256);
       return Truncated(gif, gif.size() / 2);
     },
     "Resource/image/card.png"},
    {"PngWithoutEnd", "image/card.png", "image/card.png",
     [] {
       const Bytes png = RcFixtures::MakePng(256, 256);
       // Dropping the last 12 bytes removes the PNG IEND chunk (4 bytes of length, 4 of type and 4
       // of CRC) and leaves the pixel data whole.
       return Truncated(png, png.size() - 12);
     },
     "Resource/image/card.png"},
};

// The same test body runs over this second table under its own prefix.
INSTANTIATE_TEST_SUITE_P(LoadingCutFiles, LoadingBadFileTest, ::testing::ValuesIn(kCutPixelData),
                         [](const auto& p) { return std::string(p.param.label); });

}  // namespace
