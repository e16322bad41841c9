// Where the game finds its data and keeps its settings: the lookup order of the data folders,
// the choice of the settings folder and the first start in a folder of its own.
#include "framework/folders.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/launch.h"
#include "framework/rc/resources.h"
#include "game_state.h"
#include "platform/platform.h"
#include "platform/stand_in/recording_platform.h"
#include "tests/recording_fixture.h"

namespace {

// The recording platform installed with its files in memory; `root` is the current folder
// there, where relative paths start. (The player's own folder from $XDG_DATA_HOME is worked
// out by the operating system's part: settings_files_test.cpp.)
class FoldersTest : public TestSupport::RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    root = rec->files.CurrentFolder();
  }

  Platform::MemoryFiles& Files() { return rec->files; }
  // A folder holding the game's data (image/ and sound/), or only part of it.
  void MakeData(const std::string& folder, bool complete = true) {
    Files().MakeFolder(folder + "/image");
    if (complete) Files().MakeFolder(folder + "/sound");
  }

  std::string root;
};

TEST_F(FoldersTest, DataIsLookedUpBesideTheExecutableThenInstalledThenCurrentFolder) {
  struct Case {
    const char* name;
    std::vector<const char*> present;  // data folders that exist (relative to root)
    std::string dataDir;               // --data-dir
    const char* expected;              // the folder found, or null
  };
  const std::vector<Case> cases = {
      {"all three", {"bin/Resource", "share/lumivesk", "Resource"}, "", "bin/Resource/"},
      {"installed and current", {"share/lumivesk", "Resource"}, "", "share/lumivesk/"},
      {"current only", {"Resource"}, "", "Resource/"},
      {"none", {}, "", nullptr},
      {"half a folder is skipped", {"bin/Resource-", "Resource"}, "", "Resource/"},
      {"--data-dir wins", {"bin/Resource", "mine"}, "mine", "mine/"},
      {"--data-dir holding Resource", {"bin/Resource", "mine/Resource"}, "mine", "mine/Resource/"},
      {"--data-dir without data looks nowhere else",
       {"bin/Resource", "Resource"},
       "empty",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* folder : c.present) {
      std::string name = folder;
      const bool half = name.ends_with('-');
      if (half) name.pop_back();
      MakeData(root + "/" + name, !half);
    }
    Files().MakeFolder(root + "/empty");
    Files().MakeFolder(root + "/bin");
    const std::string dataDir = c.dataDir.empty() ? "" : root + "/" + c.dataDir;
    const auto candidates =
        Framework::DataFolderCandidates(root + "/bin", {root + "/bin/../share/lumivesk"}, dataDir);
    const auto found = Framework::FindDataFolder(candidates);
    if (c.expected == nullptr) {
      EXPECT_FALSE(found) << *found;
    } else {
      ASSERT_TRUE(found);
      const std::string expected = std::string(c.expected) == "Resource/" ? std::string("Resource/")
                                                                          : root + "/" + c.expected;
      EXPECT_EQ(Files().Normal(*found), Files().Normal(expected));
    }
    for (const char* name : {"bin", "share", "Resource", "mine", "empty"}) {
      Files().Remove(root + "/" + name);
    }
  }
}

TEST_F(FoldersTest, TheLoaderReadsFromTheFolderFound) {
  MakeData(root + "/data");
  Framework::Rc::SetDataFolder(root + "/data");
  rec->AddImageFile(root + "/data/image/card.png", 256, 256);
  auto& loader = Framework::Rc::RcLoader::GetInstance();
  loader.imageList = Framework::Rc::ImageTable.data();
  loader.imageCount = static_cast<int>(Framework::Rc::ImageTable.size());
  EXPECT_GE(loader.LoadImageStep(3), 0);  // card
  const std::string card = root + "/data/image/card.png";
  EXPECT_EQ(Call::CountWhere(rec->calls, Call::StartingWith("LoadDividedImage", card)), 1);
}

// Beside the program only for a portable copy: a folder holding the program and its Resource/
// that may be written. A bare build keeps nothing in its build folder, which a clean loses.
TEST_F(FoldersTest, SettingsStayBesideAWritablePortableCopyElseInThePlayersFolder) {
  struct Case {
    const char* name;
    const char* resource;  // beside the program: "data", "half" (image/ only) or "none"
    bool installed;        // the data was found in an installed data folder
    bool folderReadOnly;
    const char* gameIni;  // Game.ini beside the program: "none", "writable" or "read-only"
    bool portable;
  };
  const std::vector<Case> cases = {
      {"portable copy", "data", false, false, "none", true},
      {"portable copy with its Game.ini", "data", false, false, "writable", true},
      {"read-only portable copy", "data", false, true, "none", false},
      {"read-only copy, writable Game.ini", "data", false, true, "writable", true},
      {"read-only copy and Game.ini", "data", false, true, "read-only", false},
      {"bare build", "none", false, false, "none", false},
      {"bare build with a Game.ini", "none", false, false, "writable", false},
      {"half a Resource/", "half", false, false, "none", false},
      // An installed game never writes beside its program, even when it may.
      {"installed", "data", true, false, "writable", false},
  };
  const std::string bin = root + "/bin";
  rec->userDataFolder = root + "/user/lumivesk/";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Files().Remove(bin);
    Files().MakeFolder(bin);
    if (std::string(c.resource) != "none") MakeData(bin + "/Resource", c.resource[0] == 'd');
    if (std::string(c.gameIni) != "none") {
      Files().Write(bin + "/Game.ini", "[Game]\nHighScore=7\n");
      Files().SetReadOnly(bin + "/Game.ini", std::string(c.gameIni) == "read-only");
    }
    Files().SetReadOnly(bin, c.folderReadOnly);
    const auto chosen = Framework::ChooseSettingsFolder(bin, "", c.installed, false);
    if (c.portable) {
      EXPECT_EQ(chosen.place, Framework::SettingsPlace::Portable);
      EXPECT_EQ(chosen.folder, bin + "/");
    } else {
      EXPECT_EQ(chosen.place, Framework::SettingsPlace::PerUser);
      EXPECT_EQ(chosen.folder, root + "/user/lumivesk/");
    }
    EXPECT_TRUE(chosen.problem.empty()) << chosen.problem;
    EXPECT_FALSE(Files().PathExists(root + "/user")) << "looking must not create it";
    Files().SetReadOnly(bin, false);
  }
}

TEST_F(FoldersTest, ThePlayersFolderOrConfigDirIsCreatedWhenUsed) {
  const std::string bin = root + "/bin";
  Files().MakeFolder(bin);
  rec->userDataFolder = root + "/user/lumivesk/";
  auto installed = Framework::ChooseSettingsFolder(bin, "", true, true);
  EXPECT_EQ(installed.place, Framework::SettingsPlace::PerUser);
  EXPECT_TRUE(installed.problem.empty()) << installed.problem;
  EXPECT_TRUE(Files().IsFolder(root + "/user/lumivesk"));

  const std::string config = root + "/deep/config";
  auto chosen = Framework::ChooseSettingsFolder(bin, config, false, false);
  EXPECT_EQ(chosen.place, Framework::SettingsPlace::ConfigDir);
  EXPECT_FALSE(Files().PathExists(config)) << "looking must not create it";
  chosen = Framework::ChooseSettingsFolder(bin, config, false, true);
  EXPECT_TRUE(chosen.problem.empty()) << chosen.problem;
  EXPECT_TRUE(Files().IsFolder(config));
  EXPECT_EQ(chosen.folder, config + "/");

  Files().Write(root + "/file", "x");
  chosen = Framework::ChooseSettingsFolder("", root + "/file", false, true);
  EXPECT_FALSE(chosen.problem.empty());
}

// The first start in a folder of the player's own.
TEST_F(FoldersTest, FirstStartWritesGameIniFromTheDefaultsOrTheOneBesideTheExecutable) {
  struct Case {
    const char* name;
    const char* beside;    // Game.ini beside the executable, or null
    const char* existing;  // Game.ini already in the settings folder, or null
    const char* expected;  // text expected in it afterwards (null: the defaults)
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"nothing anywhere", nullptr, nullptr, nullptr, "written from the default settings"},
      {"a Game.ini beside the executable", "; mine\r\n[Game]\r\nHighScore=4200\r\n", nullptr,
       "; mine\r\n[Game]\r\nHighScore=4200\r\n", "written from the settings in "},
      {"already started once", "[Game]\nHighScore=1\n", "[Game]\nHighScore=99\n",
       "[Game]\nHighScore=99\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Files().Remove(root + "/bin");
    Files().Remove(root + "/user");
    Files().MakeFolder(root + "/bin");
    Files().MakeFolder(root + "/user/lumivesk");
    if (c.beside) Files().Write(root + "/bin/Game.ini", c.beside);
    if (c.existing) Files().Write(root + "/user/lumivesk/Game.ini", c.existing);
    Framework::GameFolders folders;
    folders.data = "Resource/";
    folders.settings = {Framework::SettingsPlace::PerUser, root + "/user/lumivesk/", ""};
    folders.settingsFile = folders.settings.folder + "Game.ini";
    folders.logFile = folders.settings.folder + "Log.txt";
    Framework::UseGameFolders(folders, root + "/bin/");

    const std::string text = Files().Text(root + "/user/lumivesk/Game.ini");
    if (c.expected) {
      EXPECT_EQ(text, c.expected);
    } else {
      // A new Game.ini is written with CRLF line endings, as Windows writes it.
      EXPECT_NE(text.find("[Game]\r\nHighScore=0\r\n"), std::string::npos) << text;
      EXPECT_NE(text.find("SeVolume=255"), std::string::npos) << text;
      // The controls are not written: the file read back leaves every action on its default
      // keys (a written "Decide=0" would bind the 0 key alone, and a new player has none).
      EXPECT_EQ(text.find("[Keys]"), std::string::npos) << text;
      auto& app = Framework::Application::GetInstance();
      app.bindings = {};
      ASSERT_EQ(app.LoadSettings(), 0);
      EXPECT_EQ(app.bindings, Platform::DefaultBindings());
    }
    if (c.beside) {
      EXPECT_EQ(Files().Text(root + "/bin/Game.ini"), c.beside);
    }

    auto& app = Framework::Application::GetInstance();
    EXPECT_EQ(app.GetIniPath(), folders.settingsFile);
    EXPECT_EQ(rec->Count(Call::SetLogFile(folders.logFile)), 1);
    rec->calls.clear();
    app.PreInitLibrary();  // the notes are logged once the log is set up
    const std::string log = testing::PrintToString(rec->calls);
    EXPECT_NE(log.find("settings: " + folders.settingsFile + " (the player's own folder)"),
              std::string::npos)
        << log;
    if (c.logged) {
      EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
    ResetGameState();
  }
}

TEST_F(FoldersTest, PortableSettingsAreNotWrittenAtStart) {
  Files().MakeFolder(root + "/bin");
  Framework::GameFolders folders;
  folders.settings = {Framework::SettingsPlace::Portable, root + "/bin/", ""};
  folders.settingsFile = folders.settings.folder + "Game.ini";
  folders.logFile = folders.settings.folder + "Log.txt";
  Framework::UseGameFolders(folders, root + "/bin/");
  EXPECT_FALSE(Files().PathExists(root + "/bin/Game.ini"));
}

TEST_F(FoldersTest, ScreenModeFromTheCommandLineIsForThisRunOnly) {
  auto& app = Framework::Application::GetInstance();
  Files().Write(root + "/bin/Game.ini", "[Window]\nFullScreen=0\n");
  app.SetSettingsFolder(root + "/bin");
  for (const bool fullScreen : {true, false}) {
    app.SetFullScreenThisRun(fullScreen);
    rec->calls.clear();
    app.PreInitLibrary();
    EXPECT_EQ(rec->Count(Call::SetWindowed(!fullScreen)), 1);
    EXPECT_FALSE(app.fullScreen) << "the stored setting, which the settings menu shows";
  }
  EXPECT_EQ(Files().Text(root + "/bin/Game.ini"), "[Window]\nFullScreen=0\n");
}

}  // namespace
