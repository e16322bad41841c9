// Game.ini under hostile conditions, with the real game (lumivesk-harness) as a child process:
// killed with SIGKILL at random moments while it rewrites the settings over and over, and
// writing into a read-only directory (with a read-only or a writable Game.ini), a full disk,
// a Game.ini that is a directory and a dangling symbolic link. The game must run on, never lose or
// tear the file, and log failures. LUMIVESK_KILLS sets the number of kills (default 8;
// scripts/crash_safe.sh runs more).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
}

// Settings the game writes when BACK is chosen in the settings menu, plus lines it must keep.
const std::string InitialIni =
    "; written by hand: keep this comment\n"
    "[Sound]\n"
    "SeVolume=192\n"
    "BgmVolume=192\n"
    "[Extra]\n"
    "UnknownKey=must survive\n";

// The whole file as the game may leave it: the initial text with SeVolume at any volume step
// and the other written keys appended once, in the order the settings menu writes them.
const std::regex& ExpectedIni() {
  static const std::regex pattern(
      "; written by hand: keep this comment\n"
      "\\[Sound\\]\n"
      "SeVolume=(0|16|64|128|192|255)\n"
      "BgmVolume=192\n"
      "\\[Extra\\]\n"
      "UnknownKey=must survive\n"
      "(\\[Window\\]\nFullScreen=0\n(\\[Draw\\]\nHardware=1\n(FpsControl=3\n)?)?)?");
  return pattern;
}

// Input that walks title -> settings -> SE VOLUME one step left -> BACK, over and over
// (about 260 frames a round; the first round starts after loading).
std::string SettingsRoundsScript(int rounds) {
  std::string script;
  constexpr std::array<std::pair<int, const char*>, 10> Round = {{{0, "down"},
                                                                  {4, "-"},
                                                                  {20, "z"},
                                                                  {24, "-"},
                                                                  {100, "left"},
                                                                  {104, "-"},
                                                                  {120, "z"},
                                                                  {124, "-"},
                                                                  {140, "z"},
                                                                  {144, "-"}}};
  for (int round = 0; round < rounds; ++round) {
    for (const auto& [offset, key] : Round) {
      script += std::to_string(100 + round * 260 + offset) + " " + key + "\n";
    }
  }
  return script;
}

// A scratch directory: `exe` holds Game.ini, `run` is the game's current directory (it sees
// the project's Resource/ through a link and receives Log.txt).
class ReliabilitySettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = TestFiles::MakeScratchFolder("lumivesk-crash-");
    exe = root / "exe";
    run = root / "run";
    fs::create_directories(exe);
    fs::create_directories(run);
    fs::create_directory_symlink(fs::path(LUMIVESK_SOURCE_DIR) / "Resource", run / "Resource");
    WriteText(run / "rounds.txt", SettingsRoundsScript(200));
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root, ignored);
  }

  // The harness command line for a run of `frames` frames of settings rounds.
  std::vector<std::string> HarnessArgs(int frames) const {
    return {LUMIVESK_HARNESS, "--frames",  std::to_string(frames), "--input",
            "rounds.txt",     "--exe-dir", exe.string(),           "--log-stderr"};
  }

  // Starts the harness in `run` with standard error to a file; returns its process id.
  pid_t Spawn(const std::vector<std::string>& args) const {
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(run.c_str()) != 0) ::_exit(127);
      std::FILE* log = std::freopen((run / "stderr.txt").c_str(), "w", stderr);
      if (log == nullptr) ::_exit(127);
      std::vector<char*> argv;
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    return pid;
  }

  static int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
  }

  std::string Stderr() const { return ReadText(run / "stderr.txt"); }

  fs::path root, exe, run;
};

TEST_F(ReliabilitySettingsTest, KilledWhileRewritingGameIniLeavesOldOrNewValuesAndEveryLine) {
  const char* wanted = std::getenv("LUMIVESK_KILLS");
  const int kills = wanted != nullptr ? std::max(1, std::atoi(wanted)) : 8;
  const fs::path ini = exe / "Game.ini";
  WriteText(ini, InitialIni);
  std::mt19937 random(std::random_device{}());
  int changes = 0;
  for (int kill = 1; kill <= kills; ++kill) {
    const std::string before = ReadText(ini);
    struct stat original {};
    ASSERT_EQ(::stat(ini.c_str(), &original), 0);
    const pid_t pid = Spawn(HarnessArgs(1000000));
    // Wait for the first rewrite (the file is replaced, so its inode changes), then let the
    // game go on rewriting for a random while and kill it wherever it is.
    bool rewritten = false;
    for (int i = 0; i < 6000 && !rewritten; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      struct stat now {};
      rewritten = ::stat(ini.c_str(), &now) == 0 && now.st_ino != original.st_ino;
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "the game ended early:\n" << Stderr();
    }
    const int delayMs = std::uniform_int_distribution<int>(0, 1500)(random);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ::kill(pid, SIGKILL);
    const int status = Wait(pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << Stderr();
    ASSERT_TRUE(rewritten) << "no rewrite within 30 s:\n" << Stderr();

    const std::string after = ReadText(ini);
    ASSERT_TRUE(std::regex_match(after, ExpectedIni()))
        << "kill " << kill << " after " << delayMs << " ms left:\n"
        << after << "\nbefore it was:\n"
        << before;
    changes += after != before ? 1 : 0;
  }
  // Leftover temporary files are possible after a kill; they are never read.
  int leftovers = 0;
  for (const auto& entry : fs::directory_iterator(exe)) {
    leftovers += entry.path().filename() != "Game.ini" ? 1 : 0;
  }
  std::printf(
      "kills survived: %d of %d (file changed between kills %d times; %d temporary files "
      "left by kills)\n",
      kills, kills, changes, leftovers);
  EXPECT_GT(changes, 0);
}

// Whether this process may make a private mount namespace and mount a tmpfs in it.
bool CanMountPrivately(const fs::path& where) {
  const std::string probe = "unshare -m --propagation private sh -c \"mount -t tmpfs tmpfs '" +
                            where.string() + "'\" >/dev/null 2>&1";
  return std::system(probe.c_str()) == 0;
}

// Runs the game (700 frames of settings rounds, Game.ini in `dir`) inside a private mount
// namespace after `prepare` (shell commands); its exit status, or -1.
int RunInMountNamespace(const fs::path& run, const fs::path& dir, const std::string& prepare) {
  const std::string game = "cd '" + run.string() + "' && '" + LUMIVESK_HARNESS +
                           "' --frames 700 --input rounds.txt --exe-dir '" + dir.string() +
                           "' --log-stderr 2>stderr.txt";
  const std::string command =
      "unshare -m --propagation private sh -c \"" + prepare + " && " + game + "\"";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Game.ini where the game cannot make a file beside it (read-only bind mounts: root ignores
// permission bits). A read-only file is kept and the failure logged; a writable file in a
// read-only directory is written in place.
TEST_F(ReliabilitySettingsTest, ReadOnlyDirectoryWritesAWritableFileInPlaceAndKeepsAReadOnlyOne) {
  if (!CanMountPrivately(root / "run")) GTEST_SKIP() << "cannot make a private mount here";
  const std::string text = InitialIni + "[Debug]\nLog=1\n";
  const std::string e = exe.string();
  const std::string readOnlyDirectory =
      "mount --bind '" + e + "' '" + e + "' && mount -o remount,bind,ro '" + e + "' '" + e + "'";
  const std::string writable = (run / "writable.ini").string();

  // The file system is read-only: nothing can be written.
  WriteText(exe / "Game.ini", text);
  EXPECT_EQ(RunInMountNamespace(run, exe, readOnlyDirectory), 0) << Stderr();
  EXPECT_EQ(ReadText(exe / "Game.ini"), text);
  EXPECT_NE(Stderr().find("log: Game.ini: " + (exe / "Game.ini").string() + " is read-only"),
            std::string::npos)
      << Stderr();
  EXPECT_NE(ReadText(run / "Log.txt").find("is read-only"), std::string::npos);

  // Only the directory is read-only: a writable file is mounted over Game.ini.
  WriteText(writable, text);
  EXPECT_EQ(
      RunInMountNamespace(
          run, exe, readOnlyDirectory + " && mount --bind '" + writable + "' '" + e + "/Game.ini'"),
      0)
      << Stderr();
  const std::string written = ReadText(writable);
  EXPECT_EQ(written.find("SeVolume=192\n"), std::string::npos) << written;
  EXPECT_NE(written.find("[Extra]\nUnknownKey=must survive\n[Debug]\nLog=1\n[Window]\n"
                         "FullScreen=0\n[Draw]\nHardware=1\nFpsControl=3\n"),
            std::string::npos)
      << written;
  EXPECT_EQ(Stderr().find("log: Game.ini:"), std::string::npos) << Stderr();
}

// Game.ini on a file system with no room left: a 64 KB tmpfs filled to the last block.
TEST_F(ReliabilitySettingsTest, FullDiskKeepsTheFileAndLogsTheFailure) {
  const fs::path small = root / "small";
  fs::create_directories(small);
  if (!CanMountPrivately(small)) GTEST_SKIP() << "cannot mount a small tmpfs here";
  const std::string text = InitialIni + "[Debug]\nLog=1\n";
  WriteText(run / "seed.ini", text);
  const std::string m = small.string();
  // The tmpfs lives only in the namespace: the file is copied out after the run.
  const int status = RunInMountNamespace(
      run, small,
      "mount -t tmpfs -o size=64k tmpfs '" + m + "' && cp '" + (run / "seed.ini").string() + "' '" +
          m + "/Game.ini' && { dd if=/dev/zero of='" + m +
          "/filler' bs=1k 2>/dev/null; true; } && trap \\\"cp '" + m + "/Game.ini' '" +
          (run / "after.ini").string() + "'\\\" EXIT");
  EXPECT_EQ(status, 0) << Stderr();
  EXPECT_EQ(ReadText(run / "after.ini"), text);
  EXPECT_NE(Stderr().find("log: Game.ini: cannot write"), std::string::npos) << Stderr();
}

// Game.ini that is a directory, and symbolic links whose target is missing.
TEST_F(ReliabilitySettingsTest, DirectoryOrDanglingLinkInPlaceOfGameIni) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> prepare;
    bool written;        // whether the settings reach a file
    const char* logged;  // the log line expected, or null
  };
  const std::vector<Case> cases = {
      {"directory", [](const fs::path& ini) { fs::create_directory(ini); }, false,
       "log: Game.ini: not written"},
      {"link to a missing file",
       [](const fs::path& ini) { fs::create_symlink("settings/real.ini", ini); }, true, nullptr},
      {"link into a missing directory",
       [](const fs::path& ini) { fs::create_symlink("nowhere/real.ini", ini); }, false,
       "log: Game.ini: cannot create a temporary file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(exe);
    fs::create_directories(exe / "settings");
    c.prepare(exe / "Game.ini");
    const int status = Wait(Spawn(HarnessArgs(700)));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << Stderr();
    if (c.logged != nullptr) {
      EXPECT_NE(Stderr().find(c.logged), std::string::npos) << Stderr();
    }
    if (c.written) {
      EXPECT_TRUE(fs::is_symlink(exe / "Game.ini"));
      EXPECT_NE(ReadText(exe / "settings" / "real.ini").find("SeVolume="), std::string::npos);
    } else {
      EXPECT_FALSE(fs::is_regular_file(exe / "Game.ini"));
    }
  }
}

}  // namespace
