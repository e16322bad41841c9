// Tests of the resource catalogue and loader against the recording stand-in: the probe order of
// picture and sound forms, the error names, the step results and the graphics restore.
#include "framework/rc/resources.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/rc/sound.h"
#include "platform/stand_in/recording_platform.h"
#include "rc_fixtures.h"
#include "tests/game_state.h"
#include "tests/recording_fixture.h"
#include "tests/support/real_files_platform.h"

namespace {

using Framework::Rc::RcLoader;

// Fixture for the loader tests: rec, from RecordingTest, records each platform call in order, so
// the tests check the loader by the calls it made and the cells it filled, not by its internals.
class RcTest : public TestSupport::RecordingTest {
 protected:
  // Real files in a scratch folder: what the loader finds there is what the system gives.
  std::unique_ptr<Platform::RecordingPlatform> MakePlatform() override {
    return std::make_unique<TestSupport::RealFilesPlatform>();
  }

  // Points the singleton loader at the three catalogue tables. The counts (7 pictures, 4 sounds, 2
  // music) bound the cursors, so a step at index 7 or at sound cursor 4 reports the end rather
  // than a failure.
  static RcLoader& AttachedLoader() {
    RcLoader& loader = RcLoader::GetInstance();
    loader.imageList = Framework::Rc::ImageTable.data();
    loader.imageCount = 7;
    loader.soundList = Framework::Rc::SeTable.data();
    loader.soundCount = 4;
    loader.musicList = Framework::Rc::BgmTable.data();
    loader.musicCount = 2;
    return loader;
  }

  // Registers every picture of the catalogue as a PNG of exactly its grid's size.
  void AddAllPictures() {
    // Each picture gets exactly its grid's size; for card, 4 cells across of 64 by 4 down of 64
    // gives 256 x 256, so no entry fails for being too small.
    for (const auto& entry : Framework::Rc::ImageTable) {
      rec->AddImageFile(std::string("Resource/image/") + entry.name + ".png",
                        entry.cellsAcross * entry.cellWidth, entry.cellsDown * entry.cellHeight);
    }
  }

  // The first argument of each LoadDividedImage call, in call order, which is the sequence of
  // paths the loader probed.
  std::vector<std::string> ImagePathsTried() const {
    std::vector<std::string> paths;
    for (const auto& call : rec->CallsNamed("LoadDividedImage")) paths.push_back(call.Text(0));
    return paths;
  }

  // Every test runs in an empty directory so that real files never join the fakes.
  RcFixtures::ScratchDirectory scratch;
};

TEST_F(RcTest, GetInstanceRegistersRestoreImages) {
  // GetInstance registers the restore callback by itself, before any table is attached.
  EXPECT_EQ(rec->restoreCallback, &RcLoader::RestoreImages);
  EXPECT_EQ(RcLoader::GetInstance().imageList, nullptr);
  EXPECT_FALSE(RcLoader::GetInstance().imageStarted);
}

TEST_F(RcTest, TablesNameTheirGlobalsInLoadingOrder) {
  const auto& images = Framework::Rc::ImageTable;
  EXPECT_STREQ(images[0].name, "background");
  // Entry 2 is ascii8 with 128 cells; the later tests rely on these indices (3 is card, 6 is
  // player, the last).
  EXPECT_EQ(images[2].cells, ascii8.data());
  EXPECT_EQ(images[2].cellsAcross * images[2].cellsDown, 128);
  EXPECT_STREQ(images[6].name, "player");
  EXPECT_EQ(images[5].cellsAcross * images[5].cellsDown, 12);
  EXPECT_EQ(Framework::Rc::SeTable[3].slot, &bom27_a);
  EXPECT_STREQ(Framework::Rc::SeTable[3].name, "bom27_a");
  EXPECT_EQ(Framework::Rc::BgmTable[1].slot, &peterwolf);
}

struct ProbeCase {
  const char* label;
  std::vector<std::string> present;  // file names under Resource/image
  // The expected paths are the first expectedProbes of the seven forms in probe order.
  std::size_t expectedProbes;        // LoadDividedImage calls until the winner (or all 7)
  bool loads;
};

class RcProbeTest : public RcTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(RcProbeTest, ImageFormsAreProbedInOrder) {
  const ProbeCase& c = GetParam();
  for (const auto& name : c.present) rec->AddImageFile("Resource/image/" + name, 256, 256);
  RcLoader& loader = AttachedLoader();

  // An explicit index loads that entry and returns the next index (3 gives 4), or -1 when no form
  // loads.
  EXPECT_EQ(loader.LoadImageStep(3), c.loads ? 4 : -1);

  const std::vector<std::string> allForms{"Resource/image/card.img", "Resource/image/card.bmp",
                                          "Resource/image/card.gif", "Resource/image/card.png",
                                          "Resource/image/card.jpg", "Resource/image/card",
                                          "Resource/image/card.jpeg"};
  // For BmpBeatsPng, 2 keeps img and bmp: bmp comes before png, so the png is never tried.
  const std::vector<std::string> expected(allForms.begin(),
                                          allForms.begin() + static_cast<long>(c.expectedProbes));
  EXPECT_EQ(ImagePathsTried(), expected);
  // The .img path is tried once as a plain picture, with 16 cells in a 4 x 4 grid of 64 x 64.
  EXPECT_EQ(rec->Count(Call::LoadDividedImage("Resource/image/card.img", 16, 4, 4, 64, 64)), 1);
  EXPECT_EQ(loader.hasError, !c.loads);
  // A failure names the .png form, although png is the fourth of seven probes.
  EXPECT_STREQ(loader.errorName.data(), c.loads ? "" : "Resource/image/card.png");
  if (c.loads) {
    for (const auto& cell : card) {
      EXPECT_TRUE(rec->IsValidImage(cell.handle));
      EXPECT_EQ(cell.width, 64);
      EXPECT_EQ(cell.height, 64);
    }
  } else {
    // A failed load leaves the cells at zero, so no partial grid is kept.
    for (const auto& cell : card) EXPECT_EQ(cell.handle, 0);  // untouched
  }
}

INSTANTIATE_TEST_SUITE_P(
    RcForms, RcProbeTest,
    ::testing::Values(ProbeCase{"PngOnFourthProbe", {"card.png"}, 4, true},
                      ProbeCase{"BmpBeatsPng", {"card.png", "card.bmp"}, 2, true},
                      ProbeCase{"PlainImgFirst", {"card.img", "card.png"}, 1, true},
                      ProbeCase{"BareNameSixth", {"card"}, 6, true},
                      ProbeCase{"JpegLast", {"card.jpeg"}, 7, true},
                      ProbeCase{"Missing", {}, 7, false},
                      ProbeCase{"OtherNamesIgnored", {"card2.png", "card.PNG"}, 7, false}),
    [](const auto& p) { return std::string(p.param.label); });

TEST_F(RcTest, ScrambledFileIsReadOnlyAfterEveryPlainForm) {
  // The scrambled file is written to disk rather than registered as a fake, so every plain probe
  // fails and only the decoding path can load it.
  RcFixtures::WriteFile("Resource/image/card.img",
                        RcFixtures::Scramble(RcFixtures::MakeBmp(256, 256)));
  RcLoader& loader = AttachedLoader();

  EXPECT_EQ(loader.LoadImageStep(3), 4);

  ASSERT_EQ(rec->CountNamed("LoadDividedImage"), 7);
  const auto fromMemory = rec->CallsNamed("CreateDividedImageFromMemory");
  ASSERT_EQ(fromMemory.size(), 1u);  // BMP is the first candidate
  // Decoding happens after all seven plain probes, so the memory load is the last call made.
  EXPECT_EQ(rec->calls.back(), fromMemory.front());
  EXPECT_TRUE(rec->IsValidImage(card[15].handle));
  EXPECT_EQ(card[15].width, 64);
}

TEST_F(RcTest, LoadImageStepWithIndexLoadsThatEntryWhateverTheCursor) {
  AddAllPictures();
  RcLoader& loader = AttachedLoader();
  for (int cursor : {0, 6}) {
    // An explicit index ignores the cursor; after loading entry 3 the cursor is 4 whether it
    // started at 0 or at 6.
    loader.imageCursor = cursor;
    EXPECT_EQ(loader.LoadImageStep(3), 4);
    EXPECT_EQ(loader.imageCursor, 4);
  }
  EXPECT_TRUE(loader.imageStarted);
  EXPECT_EQ(background[0].handle, 0);  // entry 0 was never loaded
}

TEST_F(RcTest, ImageStepsWalkTheTableThenReportTheEnd) {
  AddAllPictures();
  RcLoader& loader = AttachedLoader();
  // With -1 each step loads the entry at the cursor and returns the next index, 1 through 7, then
  // -1 with no error at the end.
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(loader.LoadImageStep(-1), i);
  EXPECT_EQ(loader.LoadImageStep(-1), -1);
  EXPECT_FALSE(loader.hasError);
  EXPECT_EQ(ascii8[127].width, 8);
  EXPECT_EQ(titleBg[0].height, 384);
  EXPECT_EQ(player[1].width, 32);
}

TEST_F(RcTest, FailedStepNamesTheFileAndKeepsTheCursor) {
  rec->AddImageFile("Resource/image/background.png", 512, 384);
  RcLoader& loader = AttachedLoader();
  // Only background exists, so the first step loads it and the second fails on titleBg at index 1.
  EXPECT_EQ(loader.LoadImageStep(-1), 1);
  EXPECT_EQ(loader.LoadImageStep(-1), -1);
  EXPECT_TRUE(loader.hasError);
  EXPECT_STREQ(loader.errorName.data(), "Resource/image/titleBg.png");
  // The cursor stays on the failed entry, so another step tries titleBg again rather than skipping
  // it.
  EXPECT_EQ(loader.imageCursor, 1);
}

TEST_F(RcTest, PictureSmallerThanItsGridFails) {
  // One row short: the grid needs 4 x 64 = 256 rows.
  rec->AddImageFile("Resource/image/card.png", 256, 255);
  EXPECT_EQ(AttachedLoader().LoadImageStep(3), -1);
  EXPECT_STREQ(RcLoader::GetInstance().errorName.data(), "Resource/image/card.png");
}

TEST_F(RcTest, StepAfterTheEndClearsAnEarlierError) {
  RcLoader& loader = AttachedLoader();
  // No files exist, so index 6 fails; index 7 equals imageCount, which is past the end and clears
  // the error and its name.
  ASSERT_EQ(loader.LoadImageStep(6), -1);
  ASSERT_TRUE(loader.hasError);
  EXPECT_EQ(loader.LoadImageStep(7), -1);
  EXPECT_FALSE(loader.hasError);
  EXPECT_STREQ(loader.errorName.data(), "");

  ASSERT_EQ(loader.LoadSoundStep(), -1);
  EXPECT_STREQ(loader.errorName.data(), "Resource/sound/cursor18.wav");
  // 4 equals soundCount, so this step is past the end and clears the error raised by the failed
  // cursor18.
  loader.soundCursor = 4;
  EXPECT_EQ(loader.LoadSoundStep(), -1);
  EXPECT_FALSE(loader.hasError);
  EXPECT_STREQ(loader.errorName.data(), "");
}

// The result tells a finished table from a failed file, which the classic -1 cannot.
TEST_F(RcTest, StepResultsTellLoadedFinishedAndFailedApart) {
  using Outcome = Framework::Rc::StepResult::Outcome;
  rec->AddImageFile("Resource/image/player.png", 64, 32);
  rec->AddMusicFile("Resource/sound/hana.mid");
  RcLoader& loader = AttachedLoader();
  struct Case {
    const char* name;
    Framework::Rc::StepResult result;
    Outcome outcome;
    int next;
    const char* file;
  };
  // A braced list evaluates its elements from left to right, so the calls run in this order:
  // LoadImage(6) leaves the cursor at 7 so that -1 finishes, and the first LoadMusic loads hana so
  // that the second reaches the missing peterwolf.
  const std::vector<Case> cases{
      {"picture loaded", loader.LoadImage(6), Outcome::Loaded, 7, ""},
      {"pictures finished", loader.LoadImage(-1), Outcome::Finished, -1, ""},
      {"picture missing", loader.LoadImage(3), Outcome::Failed, -1, "Resource/image/card.png"},
      {"music loaded", loader.LoadMusic(), Outcome::Loaded, 1, ""},
      {"music missing", loader.LoadMusic(), Outcome::Failed, -1, "Resource/sound/peterwolf.mid"},
      {"no sound table",
       [] {
         // A null sound table counts as finished, not as failed.
         RcLoader::GetInstance().soundList = nullptr;
         return RcLoader::GetInstance().LoadSound();
       }(),
       Outcome::Finished, -1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result.outcome, c.outcome) << c.name;
    EXPECT_EQ(c.result.next, c.next) << c.name;
    EXPECT_EQ(c.result.file, c.file) << c.name;
    EXPECT_EQ(c.result.Done(), c.outcome != Outcome::Loaded) << c.name;
  }
}

TEST_F(RcTest, StepsWithoutTablesReportTheEnd) {
  // Without AttachedLoader the tables are null: each kind reports its end, is marked started and
  // makes no platform call.
  RcLoader& loader = RcLoader::GetInstance();
  EXPECT_EQ(loader.LoadImageStep(-1), -1);
  EXPECT_EQ(loader.LoadSoundStep(), -1);
  EXPECT_EQ(loader.LoadMusicStep(), -1);
  EXPECT_FALSE(loader.hasError);
  EXPECT_TRUE(loader.imageStarted && loader.soundStarted && loader.musicStarted);
  EXPECT_TRUE(rec->calls.empty());
}

struct SoundCase {
  const char* label;
  std::vector<std::string> sounds;  // loaded by the sound loader
  std::vector<std::string> music;   // loaded by the music loader
  // Handle, kind and number of calls the probe should end with.
  int expectedHandle;
  SoundKind expectedKind;
  int expectedCalls;
};

class RcSoundProbeTest : public RcTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(RcSoundProbeTest, SoundFormsAreProbedInOrder) {
  const SoundCase& c = GetParam();
  for (const auto& name : c.sounds) rec->AddSoundFile("Resource/sound/" + name);
  for (const auto& name : c.music) rec->AddMusicFile("Resource/sound/" + name);
  // The slot starts with handle 7 and kind Music, so each case shows which fields the probe
  // overwrites.
  SoundSlot slot{7, SoundKind::Music};

  // The loader tries hana.wav and hana.mp3 as sounds, then hana.mid as music, and stops at the
  // first that loads.
  RcLoader::GetInstance().LoadSoundFile("hana", slot);

  EXPECT_EQ(slot.handle, c.expectedHandle);
  EXPECT_EQ(slot.kind, c.expectedKind);
  const std::vector<Platform::RecordedCall> allCalls{Call::LoadSound("Resource/sound/hana.wav", 3),
                                                     Call::LoadSound("Resource/sound/hana.mp3", 3),
                                                     Call::LoadMusic("Resource/sound/hana.mid")};
  EXPECT_EQ(rec->calls, std::vector(allCalls.begin(), allCalls.begin() + c.expectedCalls));
}

// The first handle the recording platform issues for each kind; the cases check that the kind of
// the handle follows the loader that opened it.
constexpr int kSound = Platform::RecordingPlatform::FirstSoundHandle;
constexpr int kMusic = Platform::RecordingPlatform::FirstMusicHandle;

INSTANTIATE_TEST_SUITE_P(
    RcForms, RcSoundProbeTest,
    ::testing::Values(
        SoundCase{"WavBeatsMid", {"hana.wav"}, {"hana.mid"}, kSound, SoundKind::Sound, 1},
        SoundCase{"Mp3Second", {"hana.mp3"}, {}, kSound, SoundKind::Sound, 2},
        SoundCase{"MidAsMusic", {}, {"hana.mid"}, kMusic, SoundKind::Music, 3},
        SoundCase{"MissingKeepsKind", {}, {}, -1, SoundKind::Music, 3}),
    [](const auto& p) { return std::string(p.param.label); });

TEST_F(RcTest, SoundStepsFillTheSlotsAndNameAMissingFileAsShipped) {
  rec->AddMusicFile("Resource/sound/hana.mid");
  rec->AddSoundFile("Resource/sound/peterwolf.wav");
  rec->AddSoundFile("Resource/sound/cursor18.wav");
  RcLoader& loader = AttachedLoader();

  // Music steps return 1, 2, then -1; peterwolf is in the music table but was found as a .wav, so
  // its slot gets kind Sound.
  EXPECT_EQ(loader.LoadMusicStep(), 1);
  EXPECT_EQ(loader.LoadMusicStep(), 2);
  EXPECT_EQ(loader.LoadMusicStep(), -1);
  EXPECT_EQ(hana.kind, SoundKind::Music);
  EXPECT_EQ(peterwolf.kind, SoundKind::Sound);

  // cursor18 loads; cursor33 is missing, so its slot gets handle -1, the error names its .wav form
  // and the cursor stays at 1.
  EXPECT_EQ(loader.LoadSoundStep(), 1);
  EXPECT_EQ(loader.LoadSoundStep(), -1);
  EXPECT_TRUE(loader.hasError);
  EXPECT_STREQ(loader.errorName.data(), "Resource/sound/cursor33.wav");
  EXPECT_EQ(cursor33.handle, -1);
  EXPECT_EQ(loader.soundCursor, 1);
}

TEST_F(RcTest, RestoreBeforeAnyImageStepOnlyDeletesImages) {
  AddAllPictures();
  AttachedLoader();
  RcLoader::RestoreImages();
  // No picture has loaded yet, so restoring deletes the images and reloads none of them.
  EXPECT_EQ(rec->calls, std::vector{Call::DeleteAllImages()});
}

TEST_F(RcTest, RestoreReloadsEveryPictureWithUnchangedSizes) {
  AddAllPictures();
  RcLoader& loader = AttachedLoader();
  while (loader.LoadImageStep(-1) >= 0) {
  }
  const auto before = card;

  // Through the platform this calls the same registered RestoreImages.
  rec->TriggerGraphicsRestore();

  EXPECT_EQ(rec->CountNamed("DeleteAllImages"), 1);
  // The restore walks the whole table again and leaves the cursor at the end.
  EXPECT_EQ(loader.imageCursor, 7);
  for (const auto& entry : Framework::Rc::ImageTable) {
    for (int i = 0; i < entry.cellsAcross * entry.cellsDown; ++i) {
      EXPECT_TRUE(rec->IsValidImage(entry.cells[i].handle)) << entry.name << ' ' << i;
      EXPECT_EQ(entry.cells[i].width, entry.cellWidth);
      EXPECT_EQ(entry.cells[i].height, entry.cellHeight);
    }
  }
  // A new handle shows that card was reloaded and not kept.
  EXPECT_NE(card[0].handle, before[0].handle);
}

TEST_F(RcTest, RestoreGoesOnPastAFailedPicture) {
  AddAllPictures();
  RcLoader& loader = AttachedLoader();
  while (loader.LoadImageStep(-1) >= 0) {
  }
  // Replaced with a 1 x 1 file, player no longer covers its grid.
  rec->AddImageFile("Resource/image/player.png", 1, 1);  // the last picture now fails

  RcLoader::RestoreImages();

  // The restore stops at player with the cursor on it and the error naming it, while the pictures
  // before it hold valid handles.
  EXPECT_EQ(loader.imageCursor, 6);
  EXPECT_TRUE(loader.hasError);
  EXPECT_STREQ(loader.errorName.data(), "Resource/image/player.png");
  EXPECT_TRUE(rec->IsValidImage(cardTarget[11].handle));
  EXPECT_FALSE(rec->IsValidImage(player[0].handle));
}

TEST_F(RcTest, ResetClearsEveryFieldAndRegistersAgain) {
  RcLoader& loader = AttachedLoader();
  loader.LoadImageStep(2);
  // Clearing the callback first shows that Reset registers it again, not merely that it was left
  // in place.
  rec->restoreCallback = nullptr;
  loader.Reset();
  EXPECT_EQ(rec->restoreCallback, &RcLoader::RestoreImages);
  EXPECT_EQ(loader.imageList, nullptr);
  // A sum of zero over counts and a cursor that are never negative means each of them is zero.
  EXPECT_EQ(loader.imageCount + loader.imageCursor + loader.soundCount + loader.musicCount, 0);
  EXPECT_FALSE(loader.imageStarted || loader.hasError);
  EXPECT_STREQ(loader.errorName.data(), "");
}

}  // namespace
