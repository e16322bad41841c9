// The harness in a real window on an X server started here. The harness's frame log gives
// every frame's end and its CPU time; the X server's CPU time is sampled whenever the log
// shows a scene change, so both are divided over the same frames.
#include "bench/window.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "bench/processes.h"

namespace Bench {
namespace {

constexpr long long NsPerMs = 1000000;
constexpr int SettleFrames = 30;  // frames after a scene change left out of the intervals

// Title to the settings and back, a game whose misses overflow the board, the game-over
// board, then Escape (about 75 seconds at 60 frames a second).
std::string WindowScript() {
  std::ostringstream script;
  script << "0 -\n400 down\n401 -\n420 z\n421 -\n"  // title: to the settings
         << "780 x\n781 -\n800 z\n801 -\n"          // settings: to BACK, store and leave
         << "1100 z\n1101 -\n";                     // title: play
  // A move or a pick every 6 frames overflows the board after about 2,600 frames; the first
  // pick after that leaves the game-over board.
  constexpr int PlayFrom = 1440;
  constexpr int PlayFrames = 2600;
  script << PickingPlay(PlayFrom, PlayFrames, 6) << PlayFrom + PlayFrames + 300 << " esc\n";
  return script.str();
}

long long Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// User and system CPU time of a process in milliseconds, or -1.
double ProcessCpuMs(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  const std::size_t end = text.rfind(')');
  if (end == std::string::npos) return -1.0;
  std::istringstream fields(text.substr(end + 2));
  std::string field;
  double utime = 0.0;
  double stime = 0.0;
  // Fields 3 to 13 come before utime (14) and stime (15).
  for (int i = 3; i <= 13; ++i) fields >> field;
  if (!(fields >> utime >> stime)) return -1.0;
  return (utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int PhaseIndex(const std::string& name) {
  for (int i = 0; i < PhaseCount; ++i) {
    if (name == PhaseNames[i]) return i;
  }
  return -1;
}

double Percentile(std::vector<double> samples, double fraction) {
  if (samples.empty()) return 0.0;
  std::sort(samples.begin(), samples.end());
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1));
  return samples[index];
}

// The X server on a display of its own; its number from -displayfd.
struct XServer {
  int pid = -1;
  int display = -1;

  bool Start(const std::string& workDir) {
    const std::string log = workDir + "/xvfb.log";
    pid = Spawn(
        {"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
        Environment({}), workDir, log);
    if (pid < 0) return false;
    for (int wait = 0; wait < 500 && display < 0; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::ifstream(log) >> display;
    }
    return display >= 0;
  }
  ~XServer() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
};

struct Frame {
  long long endNs = 0;
  long long cpuNs = 0;
  int phase = -1;
  int steps = 0;           // logic steps run so far
  long long waitedNs = 0;  // time asleep so far (pacing, the display's refresh)
};

struct SceneChange {
  int phase = -1;
  int frame = 0;
  double rssMb = 0.0;
  double serverCpuMs = 0.0;
};

// Reads the scene changes written so far, sampling the X server's CPU for each new one.
void FollowSceneChanges(std::ifstream& log, int serverPid, std::vector<SceneChange>* changes) {
  std::string line;
  while (std::getline(log, line)) {
    std::istringstream words(line);
    std::string kind;
    std::string phase;
    SceneChange change;
    long long ns = 0;
    long rssKb = 0;
    if (words >> kind >> phase >> change.frame >> ns >> rssKb && kind == "scene") {
      change.phase = PhaseIndex(phase);
      change.rssMb = static_cast<double>(rssKb) / 1024.0;
      change.serverCpuMs = ProcessCpuMs(serverPid);
      changes->push_back(change);
    }
  }
  log.clear();  // at the end for now; the harness goes on writing
}

std::vector<Frame> ReadFrames(const std::string& path) {
  std::ifstream log(path);
  std::vector<Frame> frames;
  std::string line;
  while (std::getline(log, line)) {
    std::istringstream words(line);
    std::string kind;
    std::string phase;
    int index = 0;
    Frame frame;
    if (words >> kind >> index >> frame.endNs >> frame.cpuNs >> phase >> frame.steps >>
            frame.waitedNs &&
        kind == "frame") {
      frame.phase = PhaseIndex(phase);
      frames.push_back(frame);
    }
  }
  return frames;
}

WindowFigures Compute(const std::vector<Frame>& frames, const std::vector<SceneChange>& changes,
                      double serverCpuAtEnd, long long startNs) {
  WindowFigures figures;
  std::array<double, PhaseCount> gameCpu{};
  std::array<double, PhaseCount> serverCpu{};
  std::array<double, PhaseCount> wallMs{};
  std::array<std::vector<double>, PhaseCount> intervals;
  // A frame after no new logic step shows the last picture again (the loop waiting for the next
  // step); costs and intervals are counted per new picture, the frames the player sees.
  const auto newPicture = [&frames](std::size_t i) {
    return i == 0 || frames[i].steps > frames[i - 1].steps;
  };
  // Each stretch of frames between two scene changes belongs to one phase.
  for (std::size_t c = 0; c < changes.size(); ++c) {
    const int phase = changes[c].phase;
    const int first = std::max(changes[c].frame, 1);  // the first frame is timed on its own
    const int end = c + 1 < changes.size() ? changes[c + 1].frame : static_cast<int>(frames.size());
    if (phase < 0 || first <= 0 || end > static_cast<int>(frames.size()) || end <= first) continue;
    const Frame& before = frames[static_cast<std::size_t>(first - 1)];
    const Frame& last = frames[static_cast<std::size_t>(end - 1)];
    WindowPhase& out = figures.phases[static_cast<std::size_t>(phase)];
    for (int i = first; i < end; ++i) out.frames += newPicture(static_cast<std::size_t>(i)) ? 1 : 0;
    gameCpu[phase] += static_cast<double>(last.cpuNs - before.cpuNs) / NsPerMs;
    wallMs[phase] += static_cast<double>(last.endNs - before.endNs) / NsPerMs;
    const double serverEnd = c + 1 < changes.size() ? changes[c + 1].serverCpuMs : serverCpuAtEnd;
    serverCpu[phase] += serverEnd - changes[c].serverCpuMs;
    out.rssMb = c + 1 < changes.size() ? changes[c + 1].rssMb : out.rssMb;
    long long lastPictureNs = -1;
    for (int i = first + (phase == 0 ? 0 : SettleFrames) - 1; i < end; ++i) {
      if (!newPicture(static_cast<std::size_t>(i))) continue;
      const long long endNs = frames[static_cast<std::size_t>(i)].endNs;
      if (lastPictureNs >= 0) {
        intervals[phase].push_back(static_cast<double>(endNs - lastPictureNs) / NsPerMs);
      }
      lastPictureNs = endNs;
    }
  }
  for (int i = 0; i < PhaseCount; ++i) {
    WindowPhase& out = figures.phases[static_cast<std::size_t>(i)];
    if (out.frames == 0) continue;
    out.gameCpuMs = gameCpu[i] / out.frames;
    out.serverCpuMs = serverCpu[i] / out.frames;
    out.cpuPercent = wallMs[i] > 0.0 ? 100.0 * (gameCpu[i] + serverCpu[i]) / wallMs[i] : 0.0;
    out.intervalP50Ms = Percentile(intervals[i], 0.50);
    out.intervalP99Ms = Percentile(intervals[i], 0.99);
    figures.peakRssMb = std::max(figures.peakRssMb, out.rssMb);
  }
  if (!frames.empty())
    figures.firstFrameMs = static_cast<double>(frames[0].endNs - startNs) / NsPerMs;
  // The loading screen's longest frame: the most time one pass of the loop took over its own
  // work, without the time it slept for the next step or the display's refresh (a frame that
  // took longer than a refresh interval left the last picture up for two). Also the longest
  // time between two passes, sleep included: a refresh interval plus waking up late.
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].phase == PhaseIndex("title")) {
      figures.titleMs = static_cast<double>(frames[i].endNs - startNs) / NsPerMs;
      break;
    }
    if (i > 0 && frames[i].phase == 0) {
      const long long between = frames[i].endNs - frames[i - 1].endNs;
      const long long work = between - (frames[i].waitedNs - frames[i - 1].waitedNs);
      figures.worstLoadingMs =
          std::max(figures.worstLoadingMs, static_cast<double>(work) / NsPerMs);
      figures.longestLoadingPassMs =
          std::max(figures.longestLoadingPassMs, static_cast<double>(between) / NsPerMs);
    }
  }
  return figures;
}

}  // namespace

std::optional<WindowFigures> MeasureWindow(const std::string& harness, const std::string& sourceDir,
                                           const std::string& workDir, bool hardware) {
  std::ofstream(workDir + "/Game.ini", std::ios::binary | std::ios::trunc)
      << "[Draw]\nHardware=" << (hardware ? 1 : 0) << "\n";
  const std::string scriptPath = workDir + "/window_script.txt";
  std::ofstream(scriptPath, std::ios::binary | std::ios::trunc) << WindowScript();
  const std::string frameLogPath = workDir + "/frames.log";
  std::remove(frameLogPath.c_str());

  XServer server;
  if (!server.Start(workDir)) {
    std::fprintf(stderr, "lumivesk-bench: Xvfb did not start (see %s/xvfb.log)\n", workDir.c_str());
    return std::nullopt;
  }
  const std::vector<std::string> env =
      Environment({"DISPLAY=:" + std::to_string(server.display), "SDL_VIDEODRIVER=x11",
                   "SDL_AUDIODRIVER=dummy"});
  const long long start = Now();
  const int pid = Spawn({harness, "--window", "--input", scriptPath, "--seed", "7", "--exe-dir",
                         workDir, "--frame-log", frameLogPath},
                        env, sourceDir, workDir + "/window.log");
  if (pid < 0) return std::nullopt;
  std::vector<SceneChange> changes;
  std::ifstream log;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (!log.is_open()) log.open(frameLogPath);
    if (log.is_open()) FollowSceneChanges(log, server.pid, &changes);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const double serverCpuAtEnd = ProcessCpuMs(server.pid);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "lumivesk-bench: the windowed game failed (see %s/window.log)\n",
                 workDir.c_str());
    return std::nullopt;
  }
  return Compute(ReadFrames(frameLogPath), changes, serverCpuAtEnd, start);
}

}  // namespace Bench
