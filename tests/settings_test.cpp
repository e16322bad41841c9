// Tests of Game.ini: reading with defaults, clamping and odd content; the six writers; and
// writes that keep every other byte, create what is missing and never lose the old file. The
// file is in the stand-in's files in memory; what the operating system does with the writes
// (permissions, links, a full disk) is tested on real files in settings_files_test.cpp.
#include "framework/settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "shell_fixture.h"

namespace {

using Framework::Application;
using namespace std::string_literals;

class SettingsTest : public ShellTest::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    UseExecutableFolder();
  }

  void LoadFrom(const std::string& text) {
    rec->files.Write(IniPath(), text);
    app.LoadSettings();
  }
  std::vector<std::string> Entries() const { return rec->files.Entries(exeDir); }
  // What a write leaves in the folder: Game.ini and the lock file writes take turns on (the
  // temporary file is gone).
  const std::vector<std::string> IniAndLock = {"Game.ini", "Game.ini.lock"};
};

TEST_F(SettingsTest, MissingFileGivesTheDefaults) {
  // Start from values that differ from every default.
  app.highScore = 9;
  app.fullScreen = true;
  app.hardwareDraw = false;
  app.fpsControl = 0;
  app.halfDraw = true;
  app.bgmVolume = app.seVolume = 1;
  app.bgmEnabled = app.seEnabled = false;
  app.logOutput = app.showInfo = true;
  app.defaultPosition = false;
  app.graphicDevice = app.positionX = app.positionY = 5;

  EXPECT_EQ(app.LoadSettings(), 0);
  EXPECT_EQ(app.highScore, 0);
  EXPECT_FALSE(app.fullScreen);
  EXPECT_EQ(app.graphicDevice, 0);
  EXPECT_TRUE(app.defaultPosition);
  EXPECT_EQ(app.positionX, 0);
  EXPECT_EQ(app.positionY, 0);
  EXPECT_TRUE(app.hardwareDraw);
  EXPECT_EQ(app.fpsControl, 3);
  EXPECT_FALSE(app.timerPacing);
  EXPECT_TRUE(app.waitVSync);
  EXPECT_FALSE(app.halfDraw);
  EXPECT_TRUE(app.bgmEnabled);
  EXPECT_TRUE(app.seEnabled);
  EXPECT_EQ(app.seVolume, 255);
  EXPECT_EQ(app.bgmVolume, 255);
  EXPECT_FALSE(app.logOutput);
  EXPECT_FALSE(app.showInfo);
  EXPECT_FALSE(rec->files.PathExists(IniPath()));  // reading creates nothing
}

struct ReadCase {
  const char* text;
  std::function<int(const Application&)> field;
  int expected;
};

int BgmVolume(const Application& a) { return a.bgmVolume; }
int SeVolume(const Application& a) { return a.seVolume; }
int HighScore(const Application& a) { return a.highScore; }
int FullScreen(const Application& a) { return a.fullScreen; }
int FpsControl(const Application& a) { return a.fpsControl; }
int Pacing(const Application& a) { return (a.timerPacing ? 10 : 0) + (a.waitVSync ? 1 : 0); }
int PositionX(const Application& a) { return a.positionX; }

TEST_F(SettingsTest, KeysReadWithClampingCaseAndOddText) {
  const std::vector<ReadCase> cases = {
      {"[Sound]\nBgmVolume=300\n", BgmVolume, 255},
      {"[Sound]\nSeVolume=-20\n", SeVolume, 0},
      {"[Sound]\nSeVolume=128\n", SeVolume, 128},
      {"[Window]\nFullScreen=2\n", FullScreen, 1},
      {"[Window]\nFullScreen=0\n", FullScreen, 0},
      {"[Draw]\nFpsControl=7\n", FpsControl, 7},
      {"[Draw]\nFpsControl=7\n", Pacing, 1},  // acts like 3
      {"[Draw]\nFpsControl=0\n", Pacing, 10},
      {"[Draw]\nFpsControl=1\n", Pacing, 11},
      {"[Draw]\nFpsControl=2\n", Pacing, 0},
      {"[Draw]\nFpsControl=3\n", Pacing, 1},
      {"[Draw]\nFpsControl=-4\n", Pacing, 1},
      {"[Game]\nHighScore=-5\n", HighScore, -5},  // not clamped
      {"[Game]\nHighScore=99999999999999999999\n", HighScore, INT_MAX},
      {"[Game]\nHighScore=-99999999999999999999\n", HighScore, INT_MIN},
      {"[game]\nHIGHSCORE=42\n", HighScore, 42},
      {"  [ Sound ]  \r\n\tbgmVOLUME  =  77  \r\n", BgmVolume, 77},
      {"[Sound]\nBgmVolume=+12\n", BgmVolume, 12},
      {"[Sound]\nBgmVolume=12abc\n", BgmVolume, 12},  // leading digits count
      {"[Sound]\nBgmVolume=abc\n", BgmVolume, 255},   // no digits: the default
      {"[Sound]\nBgmVolume=\n", BgmVolume, 255},
      {"[Sound]\nBgmVolume=- 5\n", BgmVolume, 255},
      {"[Sound]\nBgmVolume\n", BgmVolume, 255},               // no '='
      {"BgmVolume=9\n[Sound]\n", BgmVolume, 255},             // before any section
      {"[Draw]\nBgmVolume=9\n", BgmVolume, 255},              // other section
      {"[Sound]\nBgmVolume=9\nBgmVolume=8\n", BgmVolume, 9},  // first one counts
      {"[Sound]\n[Window]\nPositionX=-640\n", PositionX, -640},
      {"[Sound\nBgmVolume=33", BgmVolume, 33},                 // unclosed bracket, no final newline
      {"\xEF\xBB\xBF[Sound]\nBgmVolume=44\n", BgmVolume, 44},  // byte order mark
      {"; [Sound]\n; BgmVolume=1\n[Sound]\n;BgmVolume=1\n", BgmVolume, 255},
      // As Windows reads them: values in a pair of quotes, lone CR line endings.
      {"[Game]\r\nHighScore=\"12000\"\r\n", HighScore, 12000},
      {"[Game]\nHighScore='77'\n", HighScore, 77},
      {"[Game]\nHighScore=\" 5 \"\n", HighScore, 5},
      {"[Game]\nHighScore=\"12\n", HighScore, 0},  // no closing quote: no digits
      {"[Sound]\rSeVolume=3\rBgmVolume=77\r[Game]\rHighScore=9\r", BgmVolume, 77},
      {"[Sound]\rSeVolume=3\rBgmVolume=77\r[Game]\rHighScore=9", HighScore, 9},
      {"[Sound]\r\rBgmVolume=70\r\n", BgmVolume, 70},
  };
  for (const auto& c : cases) {
    app.ResetToDefaults();
    app.SetExecutableDirectory(exeDir);
    LoadFrom(c.text);
    EXPECT_EQ(c.field(app), c.expected) << c.text;
  }
}

TEST_F(SettingsTest, GarbageLongLinesAndNulBytesNeverCrash) {
  std::string text = "\xEF\xBB\xBF garbage without equals\n";
  text += std::string(20000, 'x') + "=" + std::string(20000, '9') + "\n";
  text += "[Sou\0nd]\nBgmVolume=1\n"s;
  text += "[Sound]\nSeVolume=" + std::string(5000, '7') + "\n";
  text += "[Sound]\nBgmVolume=64\n";
  text += "\0\0\0\xff\xfe[]=\n=\n[\n]\n"s;
  LoadFrom(text);
  EXPECT_EQ(app.seVolume, 255);   // a huge number clamps
  EXPECT_EQ(app.bgmVolume, 255);  // the second [Sound] is not looked at

  std::mt19937 random(2024);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 20; ++round) {
    std::string noise(4096, '\0');
    for (auto& c : noise) c = static_cast<char>(byte(random));
    LoadFrom(noise);
    EXPECT_GE(app.bgmVolume, 0);
    EXPECT_LE(app.bgmVolume, 255);
    EXPECT_GE(app.seVolume, 0);
    EXPECT_LE(app.seVolume, 255);
  }
}

TEST_F(SettingsTest, GameIniThatIsADirectoryReadsAsDefaultsAndIsNotReplaced) {
  rec->files.MakeFolder(IniPath());
  app.bgmVolume = 3;
  EXPECT_EQ(app.LoadSettings(), 0);
  EXPECT_EQ(app.bgmVolume, 255);

  rec->ClearCalls();
  app.SaveSeVolume(10);
  EXPECT_EQ(app.seVolume, 10);  // memory is updated all the same
  EXPECT_TRUE(rec->files.IsFolder(IniPath()));
  EXPECT_EQ(rec->CountNamed("Log"), 1);
  EXPECT_EQ(Entries(), IniAndLock);
}

TEST_F(SettingsTest, OversizedFileReadsAsDefaultsAndIsNeverRewritten) {
  const std::string text =
      "[Sound]\nBgmVolume=7\n" + std::string(Framework::Ini::MaxFileSize, ';') + "\n";
  LoadFrom(text);
  EXPECT_EQ(app.bgmVolume, 255);
  app.SaveBgmVolume(9);
  EXPECT_EQ(IniText(), text);
  EXPECT_EQ(Entries(), IniAndLock);
}

struct WriterCase {
  std::function<void(Application&)> call;
  const char* section;
  const char* key;
  const char* written;
  std::function<int(const Application&)> field;  // null: nothing changes in memory
  int inMemory;
};

TEST_F(SettingsTest, WritersClampAndStoreTheirValues) {
  const std::vector<WriterCase> cases = {
      {[](Application& a) { a.SaveFpsControl(7); }, "Draw", "FpsControl", "3", nullptr, 0},
      {[](Application& a) { a.SaveFpsControl(-1); }, "Draw", "FpsControl", "0", nullptr, 0},
      {[](Application& a) { a.SaveFpsControl(2); }, "Draw", "FpsControl", "2", nullptr, 0},
      {[](Application& a) { a.SaveSeVolume(256); }, "Sound", "SeVolume", "255", SeVolume, 255},
      {[](Application& a) { a.SaveSeVolume(-3); }, "Sound", "SeVolume", "0", SeVolume, 0},
      {[](Application& a) { a.SaveBgmVolume(300); }, "Sound", "BgmVolume", "255", BgmVolume, 255},
      {[](Application& a) { a.SaveBgmVolume(64); }, "Sound", "BgmVolume", "64", BgmVolume, 64},
      {[](Application& a) { a.SaveFullScreen(true); }, "Window", "FullScreen", "1", nullptr, 0},
      {[](Application& a) { a.SaveFullScreen(false); }, "Window", "FullScreen", "0", nullptr, 0},
      {[](Application& a) { a.SaveHardware(false); }, "Draw", "Hardware", "0", nullptr, 0},
      {[](Application& a) { a.SaveHardware(true); }, "Draw", "Hardware", "1", nullptr, 0},
      {[](Application& a) { a.SaveHighScore(-12345); }, "Game", "HighScore", "-12345", HighScore,
       -12345},
      {[](Application& a) { a.SaveHighScore(INT_MAX); }, "Game", "HighScore", "2147483647",
       HighScore, INT_MAX},
  };
  for (const auto& c : cases) {
    const bool fullScreen = app.fullScreen;
    const bool hardware = app.hardwareDraw;
    const int fps = app.fpsControl;
    c.call(app);
    const std::string text = IniText();
    const auto value = Framework::Ini::FindValue(text, c.section, c.key);
    ASSERT_TRUE(value.has_value()) << c.key;
    EXPECT_EQ(*value, c.written) << c.key;
    if (c.field) {
      EXPECT_EQ(c.field(app), c.inMemory) << c.key;
    }
    // Start-up settings only take effect at the next start.
    EXPECT_EQ(app.fullScreen, fullScreen);
    EXPECT_EQ(app.hardwareDraw, hardware);
    EXPECT_EQ(app.fpsControl, fps);
  }
}

TEST_F(SettingsTest, FirstWriteCreatesTheFileAndLaterReadsSeeIt) {
  // A new file gets CRLF line endings, as Windows writes them.
  EXPECT_TRUE(app.SaveSeVolume(256));
  EXPECT_EQ(IniText(), "[Sound]\r\nSeVolume=255\r\n");
  app.SaveHighScore(1200);
  app.SaveBgmVolume(10);
  EXPECT_EQ(IniText(), "[Sound]\r\nSeVolume=255\r\nBgmVolume=10\r\n[Game]\r\nHighScore=1200\r\n");

  app.ResetToDefaults();
  app.SetExecutableDirectory(exeDir);
  app.LoadSettings();
  EXPECT_EQ(app.highScore, 1200);
  EXPECT_EQ(app.bgmVolume, 10);
  EXPECT_EQ(app.seVolume, 255);
}

TEST_F(SettingsTest, WriteKeepsEveryOtherByteIncludingCrLf) {
  const std::string before =
      "; Lumivesk settings\r\n\r\n[Sound]\r\nBgm=1\r\n  seVOLUME = 10   \r\n# tail\r\n"
      "[Draw]\r\nHardware=1\r\n";
  rec->files.Write(IniPath(), before);
  app.SaveSeVolume(20);
  EXPECT_EQ(IniText(),
            "; Lumivesk settings\r\n\r\n[Sound]\r\nBgm=1\r\n  seVOLUME = 20\r\n# tail\r\n"
            "[Draw]\r\nHardware=1\r\n");
}

TEST(SettingsTextTest, SetValueCreatesWhatIsMissingWhereItBelongs) {
  struct Case {
    const char* before;
    const char* after;
  };
  const std::vector<Case> cases = {
      {"", "[Sound]\r\nSeVolume=5\r\n"},
      {"[Game]\r\nHighScore=1\r\n", "[Game]\r\nHighScore=1\r\n[Sound]\r\nSeVolume=5\r\n"},
      {"[Game]\nHighScore=1", "[Game]\nHighScore=1\n[Sound]\nSeVolume=5\n"},
      {"[Sound]\nBgm=1\n\n; next\n[Draw]\nHardware=1\n",
       "[Sound]\nBgm=1\nSeVolume=5\n\n; next\n[Draw]\nHardware=1\n"},
      {"[Sound]", "[Sound]\r\nSeVolume=5\r\n"},
      {"[Game]\rHighScore=1\r", "[Game]\rHighScore=1\r[Sound]\rSeVolume=5\r"},
      {"[Sound]\rSeVolume=1\r[Game]\r", "[Sound]\rSeVolume=5\r[Game]\r"},
      {"[Sound]\nSeVolume=\"1\"\n", "[Sound]\nSeVolume=5\n"},
      // The file's lone CR must not join an LF that follows into one line ending.
      {"[Game]\r[Sound]\nBgm=1\n\n", "[Game]\r[Sound]\nBgm=1\nSeVolume=5\r\n\n"},
      {"[Sound]\n[Draw]\n", "[Sound]\nSeVolume=5\n[Draw]\n"},
      {"[Sound]\nBgm=1", "[Sound]\nBgm=1\nSeVolume=5\n"},
      {"[SOUND]\n  sevolume = 10 \n", "[SOUND]\n  sevolume = 5\n"},
      {"[Sound]\nSeVolume=1\nSeVolume=2\n", "[Sound]\nSeVolume=5\nSeVolume=2\n"},
      {"[Sound]\nSeVolume=\n", "[Sound]\nSeVolume=5\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Framework::Ini::SetValue(c.before, "Sound", "SeVolume", "5"), c.after) << c.before;
  }
}

TEST_F(SettingsTest, WriteIntoAMissingDirectoryFailsAndTheGameGoesOn) {
  // A directory that does not exist: nothing can be created.
  app.SetExecutableDirectory(exeDir + "missing/");
  app.SaveHighScore(5);
  EXPECT_EQ(app.highScore, 5);
  EXPECT_FALSE(rec->files.PathExists(exeDir + "missing"));
  EXPECT_EQ(rec->logLines.size(), 1u);
}

TEST_F(SettingsTest, WritableFileInAReadOnlyDirectoryIsWrittenInPlace) {
  // Nothing can be created beside it (no temporary file, no lock file), but Game.ini itself
  // may be written: the save succeeds, without the lock.
  rec->files.Write(IniPath(), "[Game]\nHighScore=100\n");
  rec->files.SetReadOnly(exeDir);
  EXPECT_TRUE(app.SaveHighScore(200));
  EXPECT_EQ(IniText(), "[Game]\nHighScore=200\n");
  EXPECT_TRUE(rec->logLines.empty());
  EXPECT_EQ(Entries(), std::vector<std::string>{"Game.ini"});
}

TEST_F(SettingsTest, NoGameIniCanBeMadeInAReadOnlyDirectory) {
  rec->files.SetReadOnly(exeDir);
  EXPECT_FALSE(app.SaveHighScore(200));
  EXPECT_EQ(app.highScore, 200);  // the game goes on with it
  EXPECT_TRUE(Entries().empty());
  ASSERT_EQ(rec->logLines.size(), 1u);
  EXPECT_NE(rec->logLines[0].find("Permission denied"), std::string::npos) << rec->logLines[0];
}

TEST_F(SettingsTest, ReadOnlyFileIsNeverReplaced) {
  const std::string before = "[Game]\nHighScore=100\n";
  rec->files.Write(IniPath(), before);
  rec->files.SetReadOnly(IniPath());
  EXPECT_FALSE(app.SaveHighScore(200));
  EXPECT_EQ(app.highScore, 200);  // the game goes on with it
  EXPECT_EQ(IniText(), before);
  ASSERT_EQ(rec->logLines.size(), 1u);
  EXPECT_NE(rec->logLines[0].find("read-only"), std::string::npos) << rec->logLines[0];
  EXPECT_EQ(Entries(), IniAndLock);
}

TEST_F(SettingsTest, HighScoreIsOnlyEverRaised) {
  struct Case {
    const char* name;
    const char* stored;  // Game.ini when the score is saved
    int score;
    const char* after;
    int inMemory;
  };
  const std::vector<Case> cases = {
      {"another copy stored a higher score", "[Game]\nHighScore=5000\n", 3000,
       "[Game]\nHighScore=5000\n", 5000},
      {"a higher score", "[Game]\nHighScore=5000\n", 7000, "[Game]\nHighScore=7000\n", 7000},
      {"the same score", "[Game]\nHighScore=5000\n", 5000, "[Game]\nHighScore=5000\n", 5000},
      {"a quoted higher score", "[Game]\nHighScore=\"9000\"\n", 3000,
       "[Game]\nHighScore=\"9000\"\n", 9000},
      {"no digits stored", "[Game]\nHighScore=abc\n", 10, "[Game]\nHighScore=10\n", 10},
      {"no key", "[Sound]\nSe=1\n", -5, "[Sound]\nSe=1\n[Game]\nHighScore=-5\n", -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.highScore = 0;  // what this copy read at its start
    rec->files.Write(IniPath(), c.stored);
    EXPECT_TRUE(app.SaveHighScore(c.score));
    EXPECT_EQ(IniText(), c.after);
    EXPECT_EQ(app.highScore, c.inMemory);
  }
}

// Bytes of ASCII text as UTF-16 with a byte order mark.
std::string Utf16(std::string_view ascii, bool littleEndian = true) {
  std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char c : ascii) {
    bytes += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
  }
  return bytes;
}

TEST_F(SettingsTest, Utf16FilesAreReadAndWrittenAsUtf16) {
  LoadFrom(Utf16("[Sound]\r\nBgmVolume=64\r\n[Game]\r\nHighScore=\"300\"\r\n"));
  EXPECT_EQ(app.bgmVolume, 64);
  EXPECT_EQ(app.highScore, 300);
  LoadFrom(Utf16("[Sound]\r\nBgmVolume=16\r\n", false));
  EXPECT_EQ(app.bgmVolume, 16);

  struct Case {
    const char* name;
    std::string before;
    std::string after;
  };
  // A comment with kanji and a character outside the basic plane ("; 音量 😀") survives.
  const std::string comment = "\xFF\xFE;\0 \0\xF3\x97\xCF\x91 \0\x3D\xD8\x00\xDE\r\0\n\0"s;
  const std::vector<Case> cases = {
      {"key changed", Utf16("[Sound]\r\nSeVolume=1\r\n"), Utf16("[Sound]\r\nSeVolume=5\r\n")},
      {"section added", Utf16("[Game]\r\nHighScore=1\r\n"),
       Utf16("[Game]\r\nHighScore=1\r\n[Sound]\r\nSeVolume=5\r\n")},
      {"big endian", Utf16("[Sound]\nSeVolume=1\n", false), Utf16("[Sound]\nSeVolume=5\n", false)},
      {"other characters kept", comment + Utf16("[Sound]\r\nSeVolume=1\r\n").substr(2),
       comment + Utf16("[Sound]\r\nSeVolume=5\r\n").substr(2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec->files.Write(IniPath(), c.before);
    EXPECT_TRUE(app.SaveSeVolume(5));
    EXPECT_EQ(IniText(), c.after);
  }
  EXPECT_TRUE(rec->logLines.empty());
}

TEST_F(SettingsTest, BrokenUtf16IsLeftAloneWithALogLine) {
  const std::vector<std::string> broken = {
      Utf16("[Sound]\r\nSeVolume=1\r\n") + std::string(1, '\0'),  // half a code unit at the end
      Utf16("[Sound]\r\nSeVolume=1\r\n;") + "\x00\xD8"s,          // half a surrogate pair
  };
  for (const std::string& before : broken) {
    rec->logLines.clear();
    rec->files.Write(IniPath(), before);
    app.LoadSettings();
    EXPECT_EQ(app.seVolume, 1);  // still read
    EXPECT_FALSE(app.SaveSeVolume(5));
    EXPECT_EQ(IniText(), before);
    ASSERT_EQ(rec->logLines.size(), 1u);
    EXPECT_NE(rec->logLines[0].find("UTF-16"), std::string::npos);
  }
}

TEST_F(SettingsTest, FailedWriteIsReportedAndLogged) {
  rec->files.Write(IniPath(), "[Game]\nHighScore=1\n");
  rec->replaceFault = "no space left on device";
  EXPECT_FALSE(app.SaveSeVolume(10));
  EXPECT_FALSE(app.SaveHighScore(20));
  EXPECT_EQ(app.seVolume, 10);
  EXPECT_EQ(app.highScore, 20);
  EXPECT_EQ(rec->logLines, (std::vector<std::string>{"Game.ini: no space left on device",
                                                     "Game.ini: no space left on device"}));
  // A value already stored needs no write and cannot fail.
  rec->replaceFault.clear();
  EXPECT_TRUE(app.SaveHighScore(20));
  rec->replaceFault = "no space left on device";
  const int replaced = rec->filesReplaced;
  EXPECT_TRUE(app.SaveHighScore(20));
  EXPECT_EQ(rec->filesReplaced, replaced);
}

// A stand-in that notes, for every read and replacement of Game.ini, whether its lock was held
// at that moment (the lock is held when taking it again finds it busy).
class LockWatchingPlatform : public Platform::RecordingPlatform {
 public:
  ::Platform::FileContents ReadFileContents(const std::string& path, std::size_t maxSize) override {
    Note("read", path);
    return RecordingPlatform::ReadFileContents(path, maxSize);
  }
  ::Platform::FileWrite ReplaceFileContents(const std::string& path,
                                            std::string_view contents) override {
    Note("replace", path);
    return RecordingPlatform::ReplaceFileContents(path, contents);
  }
  std::vector<std::string> accesses;  // "read locked", "replace unlocked", ...

 private:
  void Note(const std::string& what, const std::string& path) {
    if (!path.ends_with("Game.ini")) return;
    const bool held = files.LockFile(Framework::Ini::LockPath(path)).busy;
    accesses.push_back(what + (held ? " locked" : " unlocked"));
  }
};

class SettingsLockTest : public SettingsTest {
 protected:
  std::unique_ptr<Platform::RecordingPlatform> MakePlatform() override {
    return std::make_unique<LockWatchingPlatform>();
  }
  LockWatchingPlatform& Watcher() { return static_cast<LockWatchingPlatform&>(*rec); }
};

// Every write reads Game.ini and replaces it in one turn under its lock, so that no other copy
// of the game can save in between; the lock is free again afterwards.
TEST_F(SettingsLockTest, GameIniIsReadAndReplacedOnlyUnderItsLock) {
  struct Case {
    const char* name;
    std::function<void()> save;
    std::vector<std::string> accesses;
  };
  const std::vector<std::string> readAndReplace = {"read locked", "replace locked"};
  const std::vector<Case> cases = {
      {"a volume", [this] { app.SaveSeVolume(10); }, readAndReplace},
      {"a start-up setting", [this] { app.SaveFullScreen(true); }, readAndReplace},
      {"a higher score", [this] { app.SaveHighScore(900); }, readAndReplace},
      {"a lower score", [this] { app.SaveHighScore(50); }, {"read locked"}},
      {"the whole file",
       [this] { Framework::Ini::WriteFile(IniPath(), "[Game]\n"); },
       {"replace locked"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec->files.Write(IniPath(), "[Game]\nHighScore=100\n");
    Watcher().accesses.clear();
    c.save();
    EXPECT_EQ(Watcher().accesses, c.accesses);
    EXPECT_NE(rec->files.LockFile(Framework::Ini::LockPath(IniPath())).lock, nullptr);
  }
  EXPECT_TRUE(rec->logLines.empty());
  EXPECT_EQ(Entries(), IniAndLock);
}

// Another copy of the game that keeps the lock for the whole wait: the save gives up rather
// than write over what that copy may be saving, says so, and the game goes on with its values.
TEST_F(SettingsTest, ALockHeldForTheWholeWaitLeavesTheFileAsItIs) {
  const std::string before = "[Game]\nHighScore=100\n";
  rec->files.Write(IniPath(), before);
  rec->locksBusy = true;
  EXPECT_FALSE(app.SaveHighScore(700));
  EXPECT_FALSE(app.SaveSeVolume(20));
  EXPECT_EQ(app.highScore, 700);
  EXPECT_EQ(app.seVolume, 20);
  EXPECT_EQ(IniText(), before);
  ASSERT_EQ(rec->logLines.size(), 2u);
  for (const std::string& line : rec->logLines) {
    EXPECT_NE(line.find("another copy of the game is saving"), std::string::npos) << line;
  }
  // Once the other copy is done the next save goes through.
  rec->locksBusy = false;
  EXPECT_TRUE(app.SaveHighScore(700));
  EXPECT_EQ(IniText(), "[Game]\nHighScore=700\n");
}

// A Game.ini just under the size the game reads, filled by a long comment: the settings menu's
// saves and a new best score only go in as far as the file stays readable, and what the game
// wrote always reads back with the best score.
TEST_F(SettingsTest, AFileNearTheSizeLimitNeverGrowsPastWhatTheGameReads) {
  struct Case {
    std::size_t room;  // bytes below the limit
    bool allSaved;     // whether every setting fits (87 bytes)
  };
  const std::string head = "[Game]\nHighScore=5000\n";
  for (const Case c : {Case{0, false}, Case{40, false}, Case{200, true}}) {
    SCOPED_TRACE(c.room);
    rec->logLines.clear();
    const std::size_t fill = Framework::Ini::MaxFileSize - c.room - head.size();
    LoadFrom(head + std::string(fill - 1, ';') + "\n");
    ASSERT_EQ(app.highScore, 5000);
    // As BACK in the settings menu stores them, then a new best score.
    bool saved = app.SaveSeVolume(64);
    saved = app.SaveBgmVolume(128) && saved;
    saved = app.SaveFullScreen(true) && saved;
    saved = app.SaveHardware(false) && saved;
    saved = app.SaveFpsControl(1) && saved;
    EXPECT_TRUE(app.SaveHighScore(6000));  // the same length: it always fits
    EXPECT_EQ(saved, c.allSaved);
    EXPECT_LE(IniText().size(), Framework::Ini::MaxFileSize);

    app.LoadSettings();
    EXPECT_EQ(app.highScore, 6000);
    EXPECT_EQ(app.nextFpsControl, c.allSaved ? 1 : 3);  // the last to go in
    EXPECT_EQ(rec->logLines.empty(), c.allSaved);
    for (const std::string& line : rec->logLines) {
      EXPECT_NE(line.find("more than the 1048576 the game reads"), std::string::npos) << line;
    }
  }
}

TEST(SettingsTextTest, ParseIntTakesSignAndLeadingDigits) {
  struct Case {
    const char* text;
    int expected;
  };
  const std::vector<Case> cases = {
      {"0", 0},
      {"255", 255},
      {"-1", -1},
      {"+7", 7},
      {" 12 ", 12},
      {"12abc", 12},
      {"abc", -99},
      {"", -99},
      {"-", -99},
      {"0x10", 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-2147483649", INT_MIN},
      {"000000000000000000042", 42},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Framework::Ini::ParseInt(c.text, -99), c.expected) << c.text;
  }
}

}  // namespace
