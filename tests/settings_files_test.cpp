// Game.ini on real files: what the operating system does with the game's writes. The settings
// go through the game as in settings_test.cpp, but on the recording stand-in put on real files
// in a scratch folder: permissions that stop a write or must be kept, a full disk part way
// through, symbolic links, and the player's own folder from the environment. And the stand-in's
// files in memory, which the rules tests use, against the system's answers.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/folders.h"
#include "shell_fixture.h"
#include "tests/scratch_folder.h"
#include "tests/support/real_files_platform.h"

namespace {

namespace fs = std::filesystem;
using TestFiles::ReadText;
using TestFiles::WriteText;

// Names of the entries of a directory.
std::vector<std::string> Entries(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

class SettingsOnRealFiles : public ShellTest::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    app.SetExecutableDirectory(dir.Path().string());
  }
  std::unique_ptr<Platform::RecordingPlatform> MakePlatform() override {
    return std::make_unique<TestSupport::RealFilesPlatform>();
  }

  TestFiles::ScratchFolder dir;
};

TEST_F(SettingsOnRealFiles, WritableFileInAReadOnlyDirectoryIsWrittenInPlace) {
  if (geteuid() == 0)
    GTEST_SKIP() << "permissions do not stop root (a test in a private mount "
                    "namespace covers it: ReliabilitySettingsTest)";
  WriteText(dir.Ini(), "[Game]\nHighScore=100\n");
  fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_TRUE(app.SaveHighScore(200));
  fs::permissions(dir.Path(), fs::perms::owner_all);
  EXPECT_EQ(ReadText(dir.Ini()), "[Game]\nHighScore=200\n");
  EXPECT_TRUE(rec->logLines.empty());
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"Game.ini"});
}

TEST_F(SettingsOnRealFiles, ReadOnlyFileIsNeverReplaced) {
  // No write permission at all: refused even for root, who could write it.
  const std::string before = "[Game]\nHighScore=100\n";
  WriteText(dir.Ini(), before);
  fs::permissions(dir.Ini(), fs::perms::owner_read | fs::perms::group_read);
  EXPECT_FALSE(app.SaveHighScore(200));
  EXPECT_EQ(app.highScore, 200);  // the game goes on with it
  EXPECT_EQ(ReadText(dir.Ini()), before);
  EXPECT_EQ(fs::status(dir.Ini()).permissions(), fs::perms::owner_read | fs::perms::group_read);
  ASSERT_EQ(rec->logLines.size(), 1u);
  EXPECT_NE(rec->logLines[0].find("read-only"), std::string::npos) << rec->logLines[0];
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"Game.ini"});
}

TEST_F(SettingsOnRealFiles, WriteThatRunsOutOfSpaceLeavesTheOldFile) {
  // A file size limit makes the write of the temporary file fail part way, as a full disk
  // does; unlike permissions it also holds for root.
  const std::string before = "[Game]\nHighScore=100\n; " + std::string(200, '-') + "\n";
  WriteText(dir.Ini(), before);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  app.SaveHighScore(200);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(ReadText(dir.Ini()), before);
  EXPECT_EQ(app.highScore, 200);
  EXPECT_EQ(rec->logLines.size(), 1u);
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"Game.ini"});
}

TEST_F(SettingsOnRealFiles, SuccessfulWriteLeavesNoTemporaryFileAndKeepsPermissions) {
  WriteText(dir.Ini(), "[Game]\nHighScore=1\n");
  fs::permissions(dir.Ini(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  app.SaveHighScore(2);
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"Game.ini"});
  EXPECT_EQ(fs::status(dir.Ini()).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_TRUE(rec->logLines.empty());
}

TEST_F(SettingsOnRealFiles, SymbolicLinkIsKeptAndItsTargetWritten) {
  fs::create_directory(dir.Path() / "real");
  const fs::path target = dir.Path() / "real" / "settings.ini";
  WriteText(target.string(), "[Game]\nHighScore=1\n");
  fs::create_symlink("real/settings.ini", dir.Ini());
  app.SaveHighScore(2);
  EXPECT_TRUE(fs::is_symlink(dir.Ini()));
  EXPECT_EQ(ReadText(target.string()), "[Game]\nHighScore=2\n");

  // A dangling link gets its target created.
  fs::remove(target);
  app.SaveHighScore(3);
  EXPECT_TRUE(fs::is_symlink(dir.Ini()));
  EXPECT_EQ(ReadText(target.string()), "[Game]\r\nHighScore=3\r\n");
}

// The player's own folder is $XDG_DATA_HOME/lumivesk/, made when the settings need it.
TEST_F(SettingsOnRealFiles, InstalledGameKeepsItsSettingsUnderXdgDataHome) {
  const fs::path root = dir.Path();
  fs::create_directories(root / "bin");
  const char* oldDataHome = std::getenv("XDG_DATA_HOME");
  const std::string saved = oldDataHome ? oldDataHome : "";
  ::setenv("XDG_DATA_HOME", (root / "user").c_str(), 1);
  auto installed = Framework::ChooseSettingsFolder((root / "bin").string(), "", true, true);
  if (oldDataHome) {
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
  EXPECT_EQ(installed.place, Framework::SettingsPlace::PerUser);
  EXPECT_EQ(installed.folder, (root / "user/lumivesk/").string());
  EXPECT_TRUE(fs::is_directory(root / "user/lumivesk"));
}

// Everything the file and folder operations answer for one script of operations, as text.
// setReadOnly(path, readOnly) marks a file or folder read-only, or writable again.
std::string RunFileScript(Platform::Platform& files, const std::string& base,
                          const std::function<void(const std::string&, bool)>& setReadOnly,
                          bool permissionsHold) {
  std::ostringstream out;
  const auto at = [&base](const std::string& path) { return base + "/" + path; };
  std::string problem;
  out << "make a/b/c " << files.MakeDirectories(at("a/b/c"), &problem) << '\n';
  for (const std::string path : {"a/b/file", "missing/file", "a/b", "a/b/c/../new", "a/big"}) {
    const char* bytes = path == "a/big" ? "0123456789" : "x";
    out << "replace " << path << ' ' << files.ReplaceFileContents(at(path), bytes).written << '\n';
  }
  for (const char* path : {"a/b/file/d", "a/b/file", "a/b/c", "a/e/f"}) {
    out << "make " << path << ' ' << files.MakeDirectories(at(path), &problem) << '\n';
  }
  std::vector<std::string> paths;
  for (const char* path : {"a", "a/b/file", "a/b/c/", "a/./b/../b/file", "a/b/new", "nothing",
                           "a/b/file/x", "a/big"}) {
    paths.push_back(at(path));
  }
  paths.emplace_back();  // no path at all
  for (const std::string& path : paths) {
    std::vector<unsigned char> bytes;
    const Platform::FileContents read = files.ReadFileContents(path, 4);
    out << path.substr(std::min(path.size(), base.size())) << ": exists " << files.PathExists(path)
        << " folder " << files.IsDirectory(path) << " writable " << files.MayWrite(path) << " read "
        << static_cast<int>(read.status) << " '" << read.bytes << "' regular "
        << files.ReadRegularFile(path, 4, &bytes) << ' ' << bytes.size() << '\n';
  }
  // A read-only file is never replaced, even by the superuser.
  setReadOnly(at("a/b/file"), true);
  out << "replace read-only " << files.ReplaceFileContents(at("a/b/file"), "y").written << '\n';
  if (permissionsHold) {
    out << "writable read-only " << files.MayWrite(at("a/b/file")) << '\n';
    // In a read-only folder a writable file is rewritten in place; nothing new is made.
    files.ReplaceFileContents(at("a/b/c/inside"), "old");
    setReadOnly(at("a/b/c"), true);
    out << "read-only folder: writable " << files.MayWrite(at("a/b/c")) << " rewrite "
        << files.ReplaceFileContents(at("a/b/c/inside"), "new").written << " new file "
        << files.ReplaceFileContents(at("a/b/c/other"), "new").written << " folder "
        << files.MakeDirectories(at("a/b/c/d"), &problem) << " read '"
        << files.ReadFileContents(at("a/b/c/inside"), 100).bytes << "'\n";
    setReadOnly(at("a/b/c"), false);
  }
  return out.str();
}

// The rules tests trust the stand-in's files in memory to answer as real files do: the same
// script of operations on both gives the same answers.
TEST(MemoryFilesTest, AnswerAsTheSystemDoesOnRealFiles) {
  TestFiles::ScratchFolder scratch;
  const bool permissionsHold = geteuid() != 0;  // the superuser may write read-only files
  TestSupport::RealFilesPlatform real;
  const std::string realScript = RunFileScript(
      real, scratch.Path().string(),
      [](const std::string& path, bool readOnly) {
        using fs::perms;
        if (fs::is_directory(path)) {
          fs::permissions(path,
                          readOnly ? perms::owner_read | perms::owner_exec : perms::owner_all);
        } else {
          fs::permissions(path,
                          readOnly ? perms::owner_read : perms::owner_read | perms::owner_write);
        }
      },
      permissionsHold);
  Platform::RecordingPlatform memory;
  const std::string memoryScript = RunFileScript(
      memory, "/play/scratch",
      [&memory](const std::string& path, bool readOnly) {
        memory.files.SetReadOnly(path, readOnly);
      },
      permissionsHold);
  EXPECT_EQ(memoryScript, realScript);
  EXPECT_NE(realScript.find("replace a/b/file 1"), std::string::npos) << realScript;
}
}  // namespace
