// The game program itself from the outside: its command line, and where it keeps its
// settings when started as an ordinary player, including from a folder it may not write.
// Runs of the real program use SDL's offscreen video and dummy audio drivers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

using TestFiles::ReadText;
using TestFiles::WriteText;

struct Outcome {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Starts a program with its standard output and error going to files.
class Program {
 public:
  // `asPlayer`: as root, drop to the unprivileged user nobody (root may write anywhere, so
  // the read-only cases mean nothing for it).
  Program(const std::vector<std::string>& args, const std::vector<std::string>& env,
          const fs::path& outputs, bool asPlayer)
      : out_(outputs / "out.txt"), err_(outputs / "err.txt") {
    std::vector<std::string> argv;
    if (asPlayer && ::geteuid() == 0) {
      argv = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
    }
    argv.insert(argv.end(), args.begin(), args.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      const int outFd = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int errFd = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (outFd < 0 || errFd < 0) ::_exit(126);
      ::dup2(outFd, 1);
      ::dup2(errFd, 2);
      for (const std::string& setting : env) ::putenv(const_cast<char*>(setting.c_str()));
      std::vector<char*> raw;
      for (const std::string& arg : argv) raw.push_back(const_cast<char*>(arg.c_str()));
      raw.push_back(nullptr);
      ::execv(raw[0], raw.data());
      ::_exit(127);
    }
  }

  // Waits until standard error holds `text` or the program ended; true when it showed up.
  bool WaitForError(const std::string& text) {
    for (int i = 0; i < 1200; ++i) {  // a minute at most: a hang fails instead of blocking
      if (ReadText(err_).find(text) != std::string::npos) return true;
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        status_ = status;
        return ReadText(err_).find(text) != std::string::npos;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  void Signal(int signal) {
    if (!exited_) ::kill(pid_, signal);
  }

  Outcome Wait() {
    if (!exited_) ::waitpid(pid_, &status_, 0);
    exited_ = true;
    return {WIFEXITED(status_) ? WEXITSTATUS(status_) : -1, ReadText(out_), ReadText(err_)};
  }

 private:
  fs::path out_, err_;
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = 0;
};

// Every run: headless drivers, no leak report (the drivers' own allocations at exit are not
// the game's), and an empty per-user folder unless a case says otherwise.
std::vector<std::string> BaseEnvironment(const fs::path& dataHome) {
  return {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
          "XDG_DATA_HOME=" + dataHome.string(), "HOME=" + dataHome.string()};
}

class LaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = TestFiles::MakeScratchFolder("lumivesk-launch-");
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    fs::create_directories(root / "out");
    OpenToPlayer(root / "out");
    home = root / "home";
    fs::create_directories(home);
    OpenToPlayer(home);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(root / "exe", fs::perms::owner_all, fs::perm_options::add, ignored);
    if (!HasFailure()) fs::remove_all(root, ignored);
  }

  // Lets the player (nobody, when the tests run as root) write in a folder.
  static void OpenToPlayer(const fs::path& path) {
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
  }

  // The game's program copied into root/exe with the data beside it, as an unpacked portable
  // copy would be. The folder belongs to the test (root, or the user running the tests), so
  // the player may not write in it once `readOnly` takes away the owner's write right too.
  // Without `withResource`, the program alone, as in the folder it was built in.
  fs::path InstallCopy(bool readOnly, bool withResource = true) {
    const fs::path exe = root / "exe";
    fs::create_directories(exe);
    fs::copy_file(LUMIVESK_GAME, exe / "lumivesk");
    if (withResource) {
      fs::create_directory_symlink(fs::path(LUMIVESK_SOURCE_DIR) / "Resource", exe / "Resource");
    }
    if (readOnly) {
      fs::permissions(exe,
                      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
    }
    return exe;
  }

  Outcome Run(const std::vector<std::string>& args, bool asPlayer = false,
              std::vector<std::string> env = {}) {
    std::vector<std::string> all = BaseEnvironment(home);
    all.insert(all.end(), env.begin(), env.end());
    Program program(args, all, root / "out", asPlayer);
    return program.Wait();
  }

  fs::path root;
  fs::path home;
};

TEST_F(LaunchTest, OptionsThatOnlyPrintOrRefuse) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;  // expected at the start of standard output
    const char* err;  // expected standard error, whole
  };
  const std::vector<Case> cases = {
      {{"--version"}, 0, "Lumivesk ", ""},
      {{"--help"}, 0, "usage: lumivesk [options]\n", ""},
      {{"-h"}, 0, "usage: lumivesk [options]\n", ""},
      {{"--bogus"}, 2, "", "lumivesk: unknown option '--bogus' (see lumivesk --help)\n"},
      {{"--data-dir"}, 2, "", "lumivesk: --data-dir needs a DIR (see lumivesk --help)\n"},
      {{"--lang", "fr"},
       2,
       "",
       "lumivesk: --lang needs ja or en, not 'fr' (see lumivesk --help)\n"},
      {{"--windowed", "level2"},
       2,
       "",
       "lumivesk: unexpected argument 'level2' (see lumivesk --help)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::vector<std::string> args{LUMIVESK_GAME};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // No display at all: printing must not need a window.
    const Outcome outcome = Run(args, false, {"SDL_VIDEODRIVER=x11", "DISPLAY="});
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_TRUE(outcome.out.starts_with(c.out)) << outcome.out;
    EXPECT_EQ(outcome.err, c.err);
  }
}

TEST_F(LaunchTest, HelpSaysWhereTheGameReadsAndWrites) {
  const Outcome outcome =
      Run({LUMIVESK_GAME, "--help", "--config-dir", (root / "cfg").string()}, false);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_NE(outcome.out.find("pictures and sounds: Resource/"), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find("settings:            " + (root / "cfg").string() + "/Game.ini"),
            std::string::npos)
      << outcome.out;
  EXPECT_NE(outcome.out.find("log:                 " + (root / "cfg").string() + "/Log.txt"),
            std::string::npos)
      << outcome.out;
  EXPECT_FALSE(fs::exists(root / "cfg")) << "--help creates nothing";
}

// An installed game: the program in PREFIX/bin, its data in PREFIX/share/lumivesk. --help names
// the data folder as the player would type it, without "bin/.." in it.
TEST_F(LaunchTest, HelpNamesTheInstalledDataFolderPlainly) {
  const fs::path prefix = fs::canonical(root) / "prefix";
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "share/lumivesk");
  fs::copy_file(LUMIVESK_GAME, prefix / "bin/lumivesk");
  for (const char* part : {"image", "sound"}) {
    fs::create_directory_symlink(fs::path(LUMIVESK_SOURCE_DIR) / "Resource" / part,
                                 prefix / "share/lumivesk" / part);
  }
  const Outcome outcome = Run({(prefix / "bin/lumivesk").string(), "--help"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(
      outcome.out.find("pictures and sounds: " + (prefix / "share/lumivesk/").string() + "\n"),
      std::string::npos)
      << outcome.out;
  EXPECT_EQ(outcome.out.find("/../"), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find("(the player's own folder)"), std::string::npos) << outcome.out;
}

// Game.ini's [Debug] Log decides whether Log.txt is written; --log shows the log on standard
// error either way, and the line about the log file says which. A Log.txt that is no file (a
// named pipe nobody reads) must not hold up the start: the log goes to standard error, and a
// line says so. The font found is the log's business, not a line of its own on standard error.
TEST_F(LaunchTest, TheLogFileLineSaysWhetherLogTxtIsWrittenAndAPipeDoesNotBlock) {
  struct Case {
    const char* name;
    int logSetting;    // Log under [Debug]
    bool fifo;         // Log.txt is a named pipe
    bool logOption;    // --log
    std::string said;  // on standard error
    bool written;      // Log.txt holds the log afterwards
  };
  const fs::path cfg = root / "cfg";
  const std::string logFile = (cfg / "Log.txt").string();
  const std::vector<Case> cases = {
      {"no log file", 0, false, true,
       "log: log file: none (Log=1 under [Debug] in Game.ini writes " + logFile + ")\n", false},
      {"a log file", 1, false, true, "log: log file: " + logFile + "\n", true},
      {"a named pipe as Log.txt", 1, true, false,
       "lumivesk: " + logFile + " is not a regular file: the log goes to standard error only\n",
       false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    fs::remove_all(cfg);
    fs::create_directories(cfg);
    const fs::path outputs = root / ("out" + std::to_string(i));  // no lines of the last run
    fs::create_directories(outputs);
    WriteText(cfg / "Game.ini", "[Debug]\nLog=" + std::to_string(c.logSetting) + "\n");
    if (c.fifo) {
      ASSERT_EQ(::mkfifo(logFile.c_str(), 0600), 0);
    }
    std::vector<std::string> args = {LUMIVESK_GAME, "--windowed", "--config-dir", cfg.string()};
    if (c.logOption) args.emplace_back("--log");
    Program game(args, BaseEnvironment(home), outputs, false);
    const bool started = game.WaitForError("log: started: ");
    if (!started) game.Signal(SIGKILL);  // stuck: end it rather than wait for good
    game.Signal(SIGTERM);
    const Outcome outcome = game.Wait();
    EXPECT_TRUE(started) << outcome.err;
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.err.find(c.said), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find("lumivesk: font:"), std::string::npos) << outcome.err;
    if (c.fifo) {
      EXPECT_EQ(fs::status(logFile).type(), fs::file_type::fifo);
    } else if (c.written) {
      const std::string log = ReadText(logFile);
      EXPECT_NE(log.find("\nstarted: "), std::string::npos) << log;
      EXPECT_NE(log.find("\nfont: "), std::string::npos) << log;
    } else {
      EXPECT_FALSE(fs::exists(logFile));
    }
  }
}

// Closing the terminal the game was started from (SIGHUP), Ctrl+\ (SIGQUIT), Ctrl+C (SIGINT)
// and a plain kill (SIGTERM) end the game as closing its window does: a clean end, with the
// score of the game in play saved and every other setting kept.
TEST_F(LaunchTest, SignalsThatEndTheGameCloseItAndSaveTheScore) {
  // The title confirmed at frame 100, then Z every other frame from the end of the countdown
  // until frame 800 (the seed makes some picks score); after that the game stays in play.
  std::string script = "0 -\n100 z\n101 -\n";
  for (int frame = 380; frame < 800; frame += 2) {
    script += std::to_string(frame) + " z\n" + std::to_string(frame + 1) + " -\n";
  }
  const std::vector<std::pair<int, std::string>> signals = {
      {SIGTERM, "TERM"}, {SIGINT, "INT"}, {SIGHUP, "HUP"}, {SIGQUIT, "QUIT"}};
  for (const auto& [signal, name] : signals) {
    SCOPED_TRACE(name);
    const fs::path dir = root / name;
    fs::create_directories(dir);
    WriteText(dir / "Game.ini", "; mine\n[Sound]\nSeVolume=64\n");
    WriteText(dir / "input.txt", script);
    Program game({LUMIVESK_HARNESS, "--seed", "7", "--input", (dir / "input.txt").string(),
                  "--exe-dir", dir.string(), "--rss-every", "100"},
                 BaseEnvironment(home), dir, false);
    const bool playing = game.WaitForError("lumivesk-harness: frame 900 ");
    game.Signal(playing ? signal : SIGKILL);
    const Outcome outcome = game.Wait();
    ASSERT_TRUE(playing) << outcome.err;
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const std::string ini = ReadText(dir / "Game.ini");
    EXPECT_TRUE(ini.starts_with("; mine\n[Sound]\nSeVolume=64\n")) << ini;
    const std::size_t score = ini.find("HighScore=");
    ASSERT_NE(score, std::string::npos) << ini;
    EXPECT_GE(std::atoi(ini.c_str() + score + 10), 100) << ini;
  }
}

TEST_F(LaunchTest, MissingDataOrUnusableConfigDirEndsWithAMessage) {
  WriteText(root / "a-file", "x");
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--data-dir", (root / "nowhere").string()}, "cannot find its pictures and sounds"},
      {{"--config-dir", (root / "a-file").string()}, "cannot use --config-dir"},
  };
  for (const auto& [options, message] : cases) {
    std::vector<std::string> args{LUMIVESK_GAME};
    args.insert(args.end(), options.begin(), options.end());
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_NE(outcome.err.find(message), std::string::npos) << outcome.err;
  }
}

// The data not found: said in the player's language with what to do, and kept in Log.txt
// although the log is off (on Windows the box is gone once closed).
TEST_F(LaunchTest, MissingDataIsToldInThePlayersLanguageAndKeptInTheLog) {
  struct Case {
    const char* language;
    const char* said;
    const char* todo;
  };
  const Case cases[] = {
      {"ja", "ゲームの絵と音が見つかりません。探した場所:", "もう一度展開(インストール)"},
      {"en", "Lumivesk cannot find its pictures and sounds. It looked in:",
       "unpack (or install) the game again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    const fs::path config = root / (std::string("config-") + c.language);
    const Outcome outcome = Run({LUMIVESK_GAME, "--lang", c.language, "--data-dir",
                                 (root / "nowhere").string(), "--config-dir", config.string()});
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_NE(outcome.err.find(c.said), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find(c.todo), std::string::npos) << outcome.err;
    const std::string log = ReadText(config / "Log.txt");
    EXPECT_NE(log.find(c.said), std::string::npos) << log;
    EXPECT_NE(log.find((root / "nowhere").string()), std::string::npos) << log;
  }
}

// Which folder a portable copy keeps Game.ini in, as the player (never root) sees it. A bare
// build (the program without Resource/ beside it, which finds its data in the current folder)
// is no portable copy: a clean build would lose what it kept beside itself.
TEST_F(LaunchTest, SettingsFolderOfACopyThePlayerMayOrMayNotWrite) {
  struct Case {
    const char* name;
    bool folderWritable;
    const char* gameIni;  // "none", "writable" or "read-only"
    bool portable;
    bool withResource = true;
  };
  const std::vector<Case> cases = {
      {"writable folder", true, "none", true},
      {"writable folder and Game.ini", true, "writable", true},
      {"read-only folder", false, "none", false},
      {"read-only folder, writable Game.ini", false, "writable", true},
      {"read-only folder and Game.ini", false, "read-only", false},
      {"bare build in a writable folder", true, "none", false, false},
      {"bare build with a writable Game.ini", true, "writable", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    fs::permissions(root / "exe", fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root / "exe");
    const fs::path exe = InstallCopy(false, c.withResource);
    if (std::string(c.gameIni) != "none") {
      WriteText(exe / "Game.ini", "[Game]\nHighScore=7\n");
      if (std::string(c.gameIni) == "writable") {
        OpenToPlayer(exe / "Game.ini");
      } else {
        fs::permissions(exe / "Game.ini",
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      }
    }
    if (c.folderWritable) {
      OpenToPlayer(exe);
    } else {
      fs::permissions(exe, fs::perms::owner_write, fs::perm_options::remove);
    }
    const Outcome outcome = Run({(exe / "lumivesk").string(), "--help"}, true);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::string expected =
        c.portable ? (exe / "Game.ini").string() + " (beside the executable)"
                   : (home / "lumivesk/Game.ini").string() + " (the player's own folder)";
    EXPECT_NE(outcome.out.find("settings:            " + expected), std::string::npos)
        << outcome.out;
  }
}

// The whole first start of a copy in a folder the player may not write: the game runs, and
// Game.ini is written in the player's own folder, starting from the one beside the program.
TEST_F(LaunchTest, ReadOnlyCopyRunsAndKeepsSettingsInThePlayersFolder) {
  const fs::path exe = InstallCopy(false);
  WriteText(exe / "Game.ini", "[Game]\nHighScore=4321\n");
  fs::permissions(exe, fs::perms::owner_write, fs::perm_options::remove);
  fs::permissions(exe / "Game.ini", fs::perms::owner_write, fs::perm_options::remove);

  std::vector<std::string> env = BaseEnvironment(home);
  Program game({(exe / "lumivesk").string(), "--log", "--windowed"}, env, root / "out", true);
  ASSERT_TRUE(game.WaitForError("log: started: ")) << game.Wait().err;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a few frames
  game.Signal(SIGTERM);  // SDL turns it into a quit request: a normal end
  const Outcome outcome = game.Wait();
  EXPECT_EQ(outcome.status, 0) << outcome.err;

  const fs::path settings = home / "lumivesk" / "Game.ini";
  EXPECT_EQ(ReadText(settings), "[Game]\nHighScore=4321\n");
  EXPECT_NE(outcome.err.find("log: settings: " + settings.string() + " (the player's own folder)"),
            std::string::npos)
      << outcome.err;
  EXPECT_NE(outcome.err.find("log: first start: " + settings.string() +
                             " written from the settings in " + (exe / "Game.ini").string()),
            std::string::npos)
      << outcome.err;
  EXPECT_NE(outcome.err.find("log: pictures and sounds: " + (exe / "Resource/").string()),
            std::string::npos)
      << outcome.err;
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(exe)) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"Game.ini", "Resource", "lumivesk"}));
}

}  // namespace
