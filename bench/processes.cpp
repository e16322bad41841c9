// Figures of whole processes: first presented frame of the game binary and the peak resident
// memory of a scripted harness game.
#include "bench/processes.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

#include "bench/timing.h"

// Read by Environment to copy this process's variables into the children it starts.
extern char** environ;

namespace Bench {
namespace {

// Joins the seconds and microseconds of a timeval into milliseconds; for example, 2 s and 500000
// µs give 2000 + 500 = 2500.
double Milliseconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

}  // namespace

// Keeps each current entry whose name no override sets, then appends every override. For example,
// PATH=/bin with overrides {"PATH=/x"} is dropped, and PATH=/x ends the list.
std::vector<std::string> Environment(const std::vector<std::string>& overrides) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable(*entry);
    const std::string name = variable.substr(0, variable.find('='));
    bool replaced = false;
    for (const std::string& wanted : overrides) {
      // Comparing with the '=' included keeps a name that is only a prefix, such as SDL_VIDEO
      // against SDL_VIDEODRIVER=offscreen, from matching.
      if (wanted.compare(0, name.size() + 1, name + "=") == 0) replaced = true;
    }
    if (!replaced) result.push_back(variable);
  }
  result.insert(result.end(), overrides.begin(), overrides.end());
  return result;
}

namespace {

// Builds the null-terminated array execve expects, pointing into the strings' own buffers. The
// pointers stay valid only while those strings live unchanged, which is why Spawn holds argv and
// env by value for the whole call.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

int Spawn(std::vector<std::string> argv, std::vector<std::string> env, const std::string& directory,
          const std::string& logPath) {
  // Both arrays are built before fork, so the child only makes system calls before execve.
  std::vector<char*> args = Pointers(argv);
  std::vector<char*> envp = Pointers(env);
  const pid_t pid = fork();
  if (pid == 0) {
    // Each run truncates the log. If it cannot be opened, the child keeps the parent's output
    // streams.
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) {
      dup2(log, STDOUT_FILENO);
      dup2(log, STDERR_FILENO);
      close(log);
    }
    // args[0] must be a path, because execve does no PATH search. A relative path resolves against
    // directory, since chdir comes first. A failed chdir or execve ends the child with 127 through
    // _exit, which skips exit handlers and stdio buffers copied by fork.
    if (chdir(directory.c_str()) == 0) execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  // A failed fork gives -1. Otherwise the parent gets the child's pid.
  return pid < 0 ? -1 : pid;
}

std::optional<Exit> Wait(int pid) {
  int status = 0;
  rusage usage{};
  // wait4 reports the child's resource usage along with its status; any other return means no
  // figures.
  if (wait4(pid, &status, 0, &usage) != pid) return std::nullopt;
  Exit exit;
  // A death by signal reads as 128 plus the signal, so SIGKILL (9) gives 137 and counts as failure
  // wherever callers demand status 0.
  exit.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  exit.maxRssKiB = usage.ru_maxrss;
  // CPU time is user plus system time of the child.
  exit.cpuMs = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
  return exit;
}

std::optional<Exit> Run(std::vector<std::string> argv, std::vector<std::string> env,
                        const std::string& directory, const std::string& logPath) {
  const int pid = Spawn(std::move(argv), std::move(env), directory, logPath);
  if (pid < 0) return std::nullopt;
  return Wait(pid);
}

namespace {

// Nanoseconds on the monotonic clock; 3 s and 250 ns give 3000000250.
long long MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

const std::vector<std::string> HeadlessVariables = {
    "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "SDL_FRAMEBUFFER_ACCELERATION=0"};

}  // namespace

// Each step presses a key on one frame and releases it on the next. Even steps take Moves[(step /
// 2) % 8] and odd steps pick with z. With from 720 and every 12, this gives 720 right, 732 z, 744
// right, 768 left.
std::string PickingPlay(int from, int frames, int every) {
  // Along the bottom row, which holds a card as long as its column does.
  constexpr std::array<const char*, 8> Moves = {"right", "right", "left",  "left",
                                                "left",  "left",  "right", "right"};
  std::ostringstream lines;
  // 6000 frames every 12 make 500 steps: 250 moves and 250 picks.
  for (int frame = from, step = 0; frame < from + frames; frame += every, ++step) {
    lines << frame << ' ' << (step % 2 == 0 ? Moves[(step / 2) % Moves.size()] : "z") << '\n'
          << frame + 1 << " -\n";
  }
  return lines.str();
}

namespace {

// The harness script of a whole game: into the settings and back, then a game whose picks
// (a move and a pick every 12 frames) miss until the board overflows, game over, the title.
std::string WholeGameScript() {
  std::ostringstream script;
  script << "0 -\n100 down\n101 -\n120 z\n121 -\n"  // title: to the settings
         << "240 x\n241 -\n260 z\n261 -\n"          // settings: to BACK, store and leave
         << "420 z\n421 -\n";                       // title: play
  constexpr int PlayFrom = 720;
  constexpr int PlayFrames = 6000;
  // esc follows 200 frames after the play window ends, at frame 6920.
  script << PickingPlay(PlayFrom, PlayFrames, 12) << PlayFrom + PlayFrames + 200 << " esc\n";
  return script.str();
}

}  // namespace

// The wall figure is the stamp file's number minus start, taken in nanoseconds from
// CLOCK_MONOTONIC. This counts on the probe writing nanoseconds on that same clock.
std::optional<FirstFrame> MeasureFirstFrame(const std::string& game, const std::string& probe,
                                            const std::string& sourceDir,
                                            const std::string& workDir, int runs) {
  const std::string stampPath = workDir + "/first_present";
  std::vector<std::string> variables = HeadlessVariables;
  variables.push_back("SDL_RENDER_DRIVER=software");
  variables.push_back("LD_PRELOAD=" + probe);
  variables.push_back("LUMIVESK_FIRST_PRESENT_FILE=" + stampPath);
#ifdef __SANITIZE_ADDRESS__
  // Under AddressSanitizer, this lets the preloaded probe come before the sanitizer runtime and
  // skips leak reports at exit.
  variables.push_back("ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0");
#endif
  const std::vector<std::string> env = Environment(variables);
  std::vector<double> wall;
  std::vector<double> cpu;
  for (int run = 0; run < runs; ++run) {
    // Removing the stamp first keeps a stamp from an earlier run from being read as this one's.
    std::remove(stampPath.c_str());
    const long long start = MonotonicNanoseconds();
    const auto exit = Run({game}, env, sourceDir, workDir + "/first_frame.log");
    long long presented = 0;
    std::ifstream stamp(stampPath);
    // One failed run abandons the whole measurement. Status must be 0 even though the probe ends
    // the game.
    if (!exit || exit->status != 0 || !(stamp >> presented)) {
      std::fprintf(stderr, "lumivesk-bench: %s did not present a frame (see %s/first_frame.log)\n",
                   game.c_str(), workDir.c_str());
      return std::nullopt;
    }
    wall.push_back(static_cast<double>(presented - start) / 1e6);
    cpu.push_back(exit->cpuMs);
  }
  return FirstFrame{Median(std::move(wall)), Median(std::move(cpu))};
}

// Runs this program again with --first-load, so each load happens in a fresh process. The child's
// stdout goes to the log, where it prints "name value" lines that are parsed here.
std::optional<LoadFigures> MeasureFirstLoads(const std::string& self, const std::string& sourceDir,
                                             const std::string& workDir, int runs) {
  const std::string logPath = workDir + "/first_load.log";
  const std::vector<std::string> env = Environment(HeadlessVariables);
  std::array<std::vector<double>, 6> samples;
  const std::array<std::string, 6> names = {"load_all_ms",    "load_all_cpu_ms",
                                            "load_music_ms",  "load_sounds_ms",
                                            "load_images_ms", "load_music_cpu_ms"};
  for (int run = 0; run < runs; ++run) {
    const auto exit = Run({self, "--first-load", workDir}, env, sourceDir, logPath);
    std::ifstream log(logPath);
    int found = 0;
    for (std::string line; std::getline(log, line);) {
      std::istringstream words(line);
      std::string name;
      double value = 0.0;
      // Lines not starting with a word and a number are skipped.
      if (!(words >> name >> value)) continue;
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (name == names[i]) {
          samples[i].push_back(value);
          ++found;
        }
      }
    }
    if (!exit || exit->status != 0 || found != static_cast<int>(names.size())) {
      std::fprintf(stderr, "lumivesk-bench: the first load failed (see %s)\n", logPath.c_str());
      return std::nullopt;
    }
  }
  LoadFigures figures;
  // The sample slots follow the order of names.
  figures.allMs = Median(samples[0]);
  figures.cpuMs = Median(samples[1]);
  figures.musicMs = Median(samples[2]);
  figures.soundsMs = Median(samples[3]);
  figures.imagesMs = Median(samples[4]);
  figures.musicCpuMs = Median(samples[5]);
  return figures;
}

std::optional<double> MeasurePeakRss(const std::string& harness, const std::string& sourceDir,
                                     const std::string& workDir) {
  const std::string scriptPath = workDir + "/whole_game.txt";
  // The temporary stream is flushed and closed at the end of this statement, before the harness
  // reads the script.
  std::ofstream(scriptPath, std::ios::binary | std::ios::trunc) << WholeGameScript();
  const std::vector<std::string> env = Environment(HeadlessVariables);
  const auto exit = Run({harness, "--input", scriptPath, "--seed", "7", "--exe-dir", workDir}, env,
                        sourceDir, workDir + "/whole_game.log");
  if (!exit || exit->status != 0) {
    std::fprintf(stderr, "lumivesk-bench: the scripted game failed (see %s/whole_game.log)\n",
                 workDir.c_str());
    return std::nullopt;
  }
  // Peak resident size goes from KiB to MiB; for example, 204800 KiB gives 200.0.
  return static_cast<double>(exit->maxRssKiB) / 1024.0;
}

}  // namespace Bench
