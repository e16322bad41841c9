// Game.ini on real files: what the operating system does with the game's writes. The settings
// go through the game as in settings_test.cpp, but on the recording stand-in put on real files
// in a scratch folder: permissions that stop a write or must be kept, a full disk part way
// through, symbolic links, and the player's own folder from the environment. And the stand-in's
// files in memory, which the rules tests use, against the system's answers.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/folders.h"
#include "framework/settings.h"
#include "shell_fixture.h"
#include "tests/scratch_folder.h"
#include "tests/support/real_files_platform.h"

namespace {

namespace fs = std::filesystem;
using TestFiles::ReadText;
using TestFiles::WriteText;

// Names of the entries of a directory, sorted.
std::vector<std::string> Entries(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// What a write leaves in the folder: Game.ini and the lock file writes take turns on (the
// temporary file is gone).
const std::vector<std::string> IniAndLock = {"Game.ini", "Game.ini.lock"};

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
  EXPECT_EQ(Entries(dir.Path()), IniAndLock);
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
  EXPECT_EQ(Entries(dir.Path()), IniAndLock);
}

TEST_F(SettingsOnRealFiles, SuccessfulWriteLeavesNoTemporaryFileAndKeepsPermissions) {
  WriteText(dir.Ini(), "[Game]\nHighScore=1\n");
  fs::permissions(dir.Ini(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  app.SaveHighScore(2);
  EXPECT_EQ(Entries(dir.Path()), IniAndLock);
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
    const Platform::FileContents read = files.ReadFileContents(path, 4);
    out << path.substr(std::min(path.size(), base.size())) << ": exists " << files.PathExists(path)
        << " folder " << files.IsDirectory(path) << " writable " << files.MayWrite(path) << " read "
        << static_cast<int>(read.status) << " '" << read.bytes << "'\n";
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
// ---- Copies of the game saving at once ----

TEST(FileLockTest, OneHolderAtATimeAndNoneOnceReleased) {
  TestFiles::ScratchFolder scratch;
  const std::string lockPath = (scratch.Path() / "Game.ini.lock").string();
  Platform::LockAttempt first = Platform::Os::LockFile(lockPath, 0);
  ASSERT_NE(first.lock, nullptr) << first.problem;
  EXPECT_TRUE(fs::is_regular_file(lockPath));
  // Another open of the same file (as another process makes) finds it held; the lock of a
  // different file is free.
  const Platform::LockAttempt second = Platform::Os::LockFile(lockPath, 0);
  EXPECT_EQ(second.lock, nullptr);
  EXPECT_TRUE(second.busy);
  EXPECT_NE(Platform::Os::LockFile(lockPath + "2", 0).lock, nullptr);
  first.lock.reset();
  EXPECT_NE(Platform::Os::LockFile(lockPath, 0).lock, nullptr);
  // What cannot be a lock file is refused at once, not waited for.
  fs::create_directory(scratch.Path() / "folder.lock");
  for (const fs::path& path : {scratch.Path() / "folder.lock", scratch.Path() / "no/such.lock"}) {
    const Platform::LockAttempt refused = Platform::Os::LockFile(path.string(), 0);
    EXPECT_EQ(refused.lock, nullptr) << path;
    EXPECT_FALSE(refused.busy) << path;
    EXPECT_FALSE(refused.problem.empty()) << path;
  }
}

// Both ends of a pipe, closed when it goes out of scope (or one end earlier).
class Pipe {
 public:
  Pipe() {
    if (::pipe(ends_) != 0) throw std::runtime_error("pipe");
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  int Read() const { return ends_[0]; }
  int Write() const { return ends_[1]; }
  void CloseRead() { Close(ends_[0]); }
  void CloseWrite() { Close(ends_[1]); }
  // One byte from the read end; 0 once every writer has closed its end.
  char Take() const {
    char byte = 0;
    while (::read(ends_[0], &byte, 1) < 0 && errno == EINTR) {
    }
    return byte;
  }
  void Put(char byte) const {
    while (::write(ends_[1], &byte, 1) < 0 && errno == EINTR) {
    }
  }

 private:
  static void Close(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  int ends_[2] = {-1, -1};
};

// A child process running one copy of the game; waited for when this goes out of scope.
class Copy {
 public:
  // Runs `body` in a new process, which ends with its result as the exit status.
  explicit Copy(const std::function<int()>& body) : pid_(::fork()) {
    if (pid_ == 0) ::_exit(body());
  }
  ~Copy() { ExitStatus(); }
  Copy(const Copy&) = delete;
  Copy& operator=(const Copy&) = delete;
  // The exit status, or -1 when the process did not end normally.
  int ExitStatus() {
    if (pid_ > 0) {
      int status = 0;
      while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      pid_ = -1;
    }
    return status_;
  }

 private:
  pid_t pid_;
  int status_ = -1;
};

// In a copy: the game on `platform`, with its Game.ini in `folder`.
Framework::Application& StartCopy(std::unique_ptr<Platform::RecordingPlatform> platform,
                                  const fs::path& folder) {
  Platform::Uninstall();
  Platform::Install(std::move(platform));
  Framework::Application& app = Framework::Application::GetInstance();
  app.ResetToDefaults();
  app.SetExecutableDirectory(folder.string());
  return app;
}

// A copy of the game whose steps around the lock the test sees through pipes: it says 'W' on
// `told` when it finds the lock held and waits for it, and (when `holdInside`) says 'H' once
// it is about to replace Game.ini and goes on only when `go` says so (or is closed).
class PacedCopy : public TestSupport::RealFilesPlatform {
 public:
  PacedCopy(int told, int go, bool holdInside) : told_(told), go_(go), holdInside_(holdInside) {}
  ::Platform::LockAttempt LockFile(const std::string& lockPath) override {
    ::Platform::LockAttempt attempt = ::Platform::Os::LockFile(lockPath, 0);
    if (!attempt.busy) return attempt;
    Tell('W');
    return RealFilesPlatform::LockFile(lockPath);
  }
  ::Platform::FileWrite ReplaceFileContents(const std::string& path,
                                            std::string_view contents) override {
    if (holdInside_) {
      Tell('H');
      char byte = 0;
      while (::read(go_, &byte, 1) < 0 && errno == EINTR) {
      }
    }
    return RealFilesPlatform::ReplaceFileContents(path, contents);
  }

 private:
  void Tell(char byte) const {
    while (::write(told_, &byte, 1) < 0 && errno == EINTR) {
    }
  }
  int told_;
  int go_;
  bool holdInside_;
};

// One copy is held inside its save, between reading Game.ini and replacing it, while another
// saves a different best score: the other waits for the lock and then merges, so the higher
// score is what stays, whichever of the two it was, and both copies end knowing it.
TEST_F(SettingsOnRealFiles, ASaveWaitsForTheOneUnderWayAndKeepsTheHigherScore) {
  struct Case {
    int held;   // the score of the copy held inside its save
    int other;  // the score of the copy that saves meanwhile
  };
  for (const Case c : {Case{400, 200}, Case{200, 400}}) {
    SCOPED_TRACE(::testing::Message() << "held " << c.held << ", other " << c.other);
    WriteText(dir.Ini(), "[Game]\nHighScore=100\n");
    const int higher = std::max(c.held, c.other);
    // Each copy ends with its best score in hundreds as its exit status.
    std::optional<Copy> held;
    std::optional<Copy> other;
    Pipe heldTold, heldGo, otherTold;
    held.emplace([&] {
      heldTold.CloseRead();
      heldGo.CloseWrite();
      otherTold.CloseRead();
      otherTold.CloseWrite();
      auto& copy =
          StartCopy(std::make_unique<PacedCopy>(heldTold.Write(), heldGo.Read(), true), dir.Path());
      copy.SaveHighScore(c.held);
      return copy.highScore / 100;
    });
    heldTold.CloseWrite();
    heldGo.CloseRead();
    ASSERT_EQ(heldTold.Take(), 'H');  // inside its save, the lock held
    other.emplace([&] {
      heldTold.CloseRead();
      heldGo.CloseWrite();
      otherTold.CloseRead();
      auto& copy = StartCopy(std::make_unique<PacedCopy>(otherTold.Write(), -1, false), dir.Path());
      copy.SaveHighScore(c.other);
      return copy.highScore / 100;
    });
    otherTold.CloseWrite();
    // The other copy must wait rather than read the file the held one is about to replace.
    EXPECT_EQ(otherTold.Take(), 'W');
    heldGo.Put('g');
    EXPECT_EQ(held->ExitStatus(), c.held / 100);
    EXPECT_EQ(other->ExitStatus(), higher / 100);
    EXPECT_EQ(ReadText(dir.Ini()), "[Game]\nHighScore=" + std::to_string(higher) + "\n");
  }
}

// Copies of the game saving at once: three store their settings over and over while two
// raise the best score in turns. Every save gets through (none waits out the lock) and the
// file ends with the highest score and every setting once.
TEST_F(SettingsOnRealFiles, CopiesSavingAtOnceLoseNoBestScore) {
  constexpr int Rounds = 12;
  WriteText(dir.Ini(), "[Game]\nHighScore=0\n");
  std::vector<std::unique_ptr<Copy>> copies;
  for (int settings = 0; settings < 3; ++settings) {
    copies.push_back(std::make_unique<Copy>([&] {
      auto& copy = StartCopy(std::make_unique<TestSupport::RealFilesPlatform>(), dir.Path());
      bool saved = true;
      for (int round = 0; round < Rounds; ++round) {
        saved = copy.SaveSeVolume(round) && saved;
        saved = copy.SaveBgmVolume(round) && saved;
        saved = copy.SaveFullScreen(round % 2 == 0) && saved;
        saved = copy.SaveHardware(round % 2 != 0) && saved;
        saved = copy.SaveFpsControl(round % 4) && saved;
      }
      return saved ? 0 : 1;
    }));
  }
  for (int scorer = 0; scorer < 2; ++scorer) {
    copies.push_back(std::make_unique<Copy>([&, scorer] {
      auto& copy = StartCopy(std::make_unique<TestSupport::RealFilesPlatform>(), dir.Path());
      bool saved = true;
      for (int round = 0; round < Rounds; ++round) {
        saved = copy.SaveHighScore(100 * (2 * round + scorer + 1)) && saved;
      }
      return saved ? 0 : 1;
    }));
  }
  for (const auto& copy : copies) EXPECT_EQ(copy->ExitStatus(), 0);
  const std::string text = ReadText(dir.Ini());
  EXPECT_EQ(Framework::Ini::GetStoredInt(text, "Game", "HighScore").value_or(-1), 100 * 2 * Rounds)
      << text;
  for (const char* key :
       {"HighScore=", "SeVolume=", "BgmVolume=", "FullScreen=", "Hardware=", "FpsControl="}) {
    const std::size_t first = text.find(key);
    EXPECT_NE(first, std::string::npos) << key << " in\n" << text;
    EXPECT_EQ(text.find(key, first + 1), std::string::npos) << key << " twice in\n" << text;
  }
  EXPECT_EQ(Entries(dir.Path()), IniAndLock);
}

}  // namespace
