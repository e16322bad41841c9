// lumivesk-harness: the game run headless and reproducibly (offscreen video, software
// drawing, dummy audio, virtual clock, scripted input) for end-to-end tests, golden
// screenshots and benchmarks. Exit status: the game's result (0, or 255 for -1); 2 for a bad
// command line or input script.
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/folders.h"
#include "framework/rc/resources.h"
#include "framework/rc/sound.h"
#include "framework/scene_base.h"
#include "framework/texts.h"
#include "platform/harness/harness_platform.h"
#include "platform/os/os.h"
#include "platform/platform.h"
#include "platform/stand_in/recording_platform.h"
#include "scene/config.h"
#include "scene/game_play.h"
#include "scene/title.h"

namespace {

constexpr int UsageError = 2;

int Refuse(const std::string& message) {
  std::fprintf(stderr, "lumivesk-harness: %s\n", message.c_str());
  return UsageError;
}

bool ReadInputScript(const std::string& path, Platform::InputScript* script, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = "cannot read the input script " + path;
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  auto parsed = Platform::ParseInputScript(text.str(), error);
  if (!parsed) {
    *error = path + ": " + *error;
    return false;
  }
  *script = std::move(*parsed);
  return true;
}

void ReportShots(const Platform::HarnessPlatform& harness) {
  for (const std::string& shot : harness.PendingShots()) {
    std::fprintf(stderr, "lumivesk-harness: frame of --shot %s was never presented\n",
                 shot.c_str());
  }
}

long long Nanoseconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// What the player is looking at: the scene, and in the play scene its stage.
const char* PhaseOf(const Framework::SceneBase* scene) {
  if (dynamic_cast<const Scene::Title*>(scene) != nullptr) return "title";
  if (dynamic_cast<const Scene::Config*>(scene) != nullptr) return "config";
  if (const auto* play = dynamic_cast<const Scene::GamePlay*>(scene); play != nullptr) {
    if (play->gameOver) return "gameover";
    return play->started ? "play" : "countdown";
  }
  return scene != nullptr ? "loading" : "none";
}

// --frame-log: every frame's end (monotonic clock), the process's CPU time up to then and the
// logic steps run so far (a frame after no new step showed the last picture again) and the
// time spent asleep so far (pacing and the display's refresh), kept in
// memory and written at the end; a scene change is written at once with the resident size,
// so that a watching process can sample other processes (the X server) at the same moment.
class FrameLog {
 public:
  struct Frame {
    long long endNs;
    long long cpuNs;
    const char* phase;
    int steps;
    long long waitedNs;
  };

  explicit FrameLog(const std::string& path) : file_(std::fopen(path.c_str(), "w")) {
    frames_.reserve(1 << 16);
  }
  ~FrameLog() {
    if (file_ == nullptr) return;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
      std::fprintf(file_, "frame %zu %lld %lld %s %d %lld\n", i, frames_[i].endNs, frames_[i].cpuNs,
                   frames_[i].phase, frames_[i].steps, frames_[i].waitedNs);
    }
    std::fclose(file_);
  }
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;
  bool Open() const { return file_ != nullptr; }

  void Record(int frame, int steps, double secondsWaited) {
    const char* phase = PhaseOf(Framework::Application::GetInstance().currentScene.get());
    frames_.push_back({Nanoseconds(CLOCK_MONOTONIC), Nanoseconds(CLOCK_PROCESS_CPUTIME_ID), phase,
                       steps, static_cast<long long>(secondsWaited * 1e9)});
    if (phase != lastPhase_) {
      std::fprintf(file_, "scene %s %d %lld %ld\n", phase, frame, frames_.back().endNs,
                   Platform::ResidentKilobytes());
      std::fflush(file_);
      lastPhase_ = phase;
    }
  }

 private:
  std::FILE* file_;
  std::vector<Frame> frames_;
  const char* lastPhase_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options =
      Platform::ParseHarnessOptions(Platform::Os::CommandLineArguments(argc, argv), &error);
  if (!options) {
    std::fprintf(stderr, "lumivesk-harness: %s\n%s", error.c_str(), Platform::HarnessUsage);
    return UsageError;
  }
  if (options->help) {
    std::fputs(Platform::HarnessUsage, stdout);
    return 0;
  }
  Platform::InputScript script;
  if (!options->inputFile.empty() && !ReadInputScript(options->inputFile, &script, &error)) {
    return Refuse(error);
  }

  auto harness = std::make_unique<Platform::HarnessPlatform>(options->window);
  std::unique_ptr<FrameLog> frameLog;
  if (!options->frameLogPath.empty()) {
    frameLog = std::make_unique<FrameLog>(options->frameLogPath);
    if (!frameLog->Open()) return Refuse("cannot write the frame log " + options->frameLogPath);
    harness->SetFrameObserver([log = frameLog.get(), platform = harness.get()](int frame) {
      log->Record(frame, platform->FrameIndex(), platform->SecondsWaited());
    });
  }
  harness->SetScript(std::move(script));
  if (options->frames) harness->SetFrameLimit(*options->frames);
  if (options->seed) harness->SetRandomSeed(*options->seed);
  harness->SetRealTime(options->realTime);
  harness->SetRefreshRate(options->refreshRate);
  if (options->jitter) harness->SetFrameJitter(*options->jitter);
  if (options->randomInput) {
    harness->SetRandomInput(*options->randomInput);
    std::fprintf(stderr, "lumivesk-harness: random input seed %u\n", *options->randomInput);
  }
  harness->SetRssEvery(options->rssEvery);
  harness->SetLogToStderr(options->logToStderr);
  if (options->windowWidth > 0) harness->SetWindowSize(options->windowWidth, options->windowHeight);
  for (const int frame : options->deviceResets) harness->AddDeviceReset(frame);
  if (options->plainFrames) harness->SetFrameMachinery(false);
  if (options->stopAt) harness->SetStopAt(*options->stopAt);
  for (const auto& [frame, paths] : options->shots) {
    for (const auto& path : paths) harness->AddShot(frame, path);
  }

  std::ofstream trace;
  if (!options->tracePath.empty()) {
    trace.open(options->tracePath, std::ios::binary | std::ios::trunc);
    if (!trace) return Refuse("cannot write the trace " + options->tracePath);
    Platform::Install(std::make_unique<Platform::RecordingPlatform>(
        harness.get(), [&trace](const std::string& line) { trace << line << '\n'; }));
  }
  Platform::HarnessPlatform& platform = *harness;
  std::unique_ptr<Platform::HarnessPlatform> owned;
  if (trace.is_open()) {
    owned = std::move(harness);  // the recorder forwards to it and does not own it
  } else {
    Platform::Install(std::move(harness));
  }
  if (options->restart && !options->frames) return Refuse("--restart needs --frames");

  // The pictures and sounds are looked up as the game does (beside the executable, or the
  // --exe-dir folder, then in the current folder); Game.ini stays in that folder.
  const std::string exeDir =
      options->exeDir.empty() ? Framework::ExecutableFolder() : options->exeDir;
  const auto data = Framework::FindDataFolder(Framework::DataFolderCandidates(exeDir, {}, ""));
  int result = 0;
  for (int run = 1;; ++run) {
    auto& app = Framework::Application::GetInstance();
    if (!options->exeDir.empty()) app.SetExecutableDirectory(options->exeDir);
    if (data) Framework::Rc::SetDataFolder(*data);
    if (!options->language.empty())
      app.languageOverride = Framework::ParseLanguage(options->language);
    // Scripted games start at once unless the run plays a player's very first game.
    app.offerFirstGameRules = options->newPlayer;
    result = Framework::RunGame();
    if (!options->restart || result != 0 || platform.FrameLimitReached()) break;
    // As if the program were started again: every piece of game state back to its start.
    std::fprintf(stderr, "lumivesk-harness: game %d ended at frame %d, starting again\n", run,
                 platform.FrameIndex());
    Framework::Application::GetInstance().ResetToDefaults();
    Framework::Rc::ResetResourceGlobals();
    ResetCurrentBgm();
    Framework::Rc::RcLoader::GetInstance().Reset();
  }
  ReportShots(platform);
  if (owned) Platform::Uninstall();  // the recorder goes before the platform it forwards to
  // 255 for -1 on every system: Windows would report -1 as the exit code 0xFFFFFFFF.
  return result == -1 ? 255 : result;
}
