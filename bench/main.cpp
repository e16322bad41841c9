// lumivesk-bench: measures the game on the harness set-up (offscreen video, software
// renderer, dummy audio, virtual clock) and prints one line per figure, "NAME VALUE UNIT",
// then the targets as comment lines starting with '#'. Options: --frames N (timed frames per
// scene, at least 1000 by default), --runs N (launches for the first frame and the first
// load), --window (instead: the game in a real window on an X server of its own, see
// window.h) with --hardware (drawing method "Hardware" instead of software). Exit status 1
// when a figure could not be taken. Run as "--first-load DIR" it is its
// own child process that loads the game's files once.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "bench/alloc_counter.h"
#include "bench/processes.h"
#include "bench/scene_frames.h"
#include "bench/window.h"

namespace {

constexpr int DefaultFrames = 1000;
constexpr int DefaultRuns = 5;
constexpr double MaxFrameMs = 2.0;
constexpr double FloorFactor = 1.25;
constexpr double MaxLoadMs = 150.0;
constexpr double MaxFirstFrameMs = 150.0;
constexpr double MaxPeakRssMb = 80.0;
constexpr double MaxWindowCpuMs = 1.0;
constexpr double MaxWindowLoadingFrameMs = 16.7;
constexpr double MaxWindowTitleMs = 500.0;
constexpr double MaxWindowRssMb = 48.0;

void Figure(const char* name, double value, const char* unit) {
  std::printf("%s %.3f %s\n", name, value, unit);
  std::fflush(stdout);
}

void PerFrame(const Bench::SceneFigures& scenes, const std::string& prefix, const char* unit,
              std::uint64_t Bench::PhaseFigures::*count) {
  for (int i = 1; i < Bench::PhaseCount; ++i) {
    const Bench::PhaseFigures& phase = scenes.phases[i];
    const double perFrame =
        phase.frames > 0 ? static_cast<double>(phase.*count) / phase.frames : 0.0;
    Figure((prefix + Bench::PhaseNames[i]).c_str(), perFrame, unit);
  }
}

void PrintLoad(const Bench::LoadFigures& load) {
  Figure("load_all_ms", load.allMs, "ms");
  Figure("load_all_cpu_ms", load.cpuMs, "ms");
  Figure("load_music_ms", load.musicMs, "ms");
  Figure("load_music_cpu_ms", load.musicCpuMs, "ms");
  Figure("load_sounds_ms", load.soundsMs, "ms");
  Figure("load_images_ms", load.imagesMs, "ms");
}

void Target(const char* what, bool met) {
  std::printf("# target %-44s %s\n", what, met ? "met" : "MISSED");
}

// The directory holding Resource/: the current one when it has it, else the source tree.
bool EnterResourceDirectory() {
  if (std::filesystem::is_directory("Resource/image")) return true;
  std::error_code error;
  std::filesystem::current_path(LUMIVESK_SOURCE_DIR, error);
  return !error && std::filesystem::is_directory("Resource/image");
}

int PositiveOption(const char* value) {
  const int number = value != nullptr ? std::atoi(value) : 0;
  return number > 0 ? number : -1;
}

// The child run of --first-load DIR: one cold load in this process, Game.ini in DIR.
int FirstLoad(const std::string& exeDir) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  if (!EnterResourceDirectory()) return 1;
  const auto load = Bench::MeasureFirstLoad(exeDir);
  if (!load) return 1;
  PrintLoad(*load);
  return 0;
}

// --window: every figure of the real window, then its targets.
int WindowFigures(const std::string& sourceDir, const std::string& workDir, bool hardware) {
  const auto window = Bench::MeasureWindow(LUMIVESK_HARNESS, sourceDir, workDir, hardware);
  if (!window) return 1;
  bool cpuMet = true;
  for (int i = 0; i < Bench::PhaseCount; ++i) {
    const Bench::WindowPhase& phase = window->phases[static_cast<std::size_t>(i)];
    const std::string name = Bench::PhaseNames[i];
    if (phase.frames == 0) {
      std::printf("# window phase %s was not reached\n", name.c_str());
      continue;
    }
    Figure(("window_frames_" + name).c_str(), phase.frames, "frames");
    Figure(("window_cpu_ms_per_frame_" + name).c_str(), phase.gameCpuMs, "ms");
    Figure(("window_xserver_cpu_ms_per_frame_" + name).c_str(), phase.serverCpuMs, "ms");
    Figure(("window_cpu_percent_" + name).c_str(), phase.cpuPercent, "%");
    Figure(("window_rss_mb_" + name).c_str(), phase.rssMb, "MiB");
    Figure(("window_interval_p50_ms_" + name).c_str(), phase.intervalP50Ms, "ms");
    Figure(("window_interval_p99_ms_" + name).c_str(), phase.intervalP99Ms, "ms");
    if (i > 0) cpuMet = cpuMet && phase.gameCpuMs <= MaxWindowCpuMs;
  }
  Figure("window_first_frame_ms", window->firstFrameMs, "ms");
  Figure("window_title_ms", window->titleMs, "ms");
  Figure("window_worst_loading_frame_ms", window->worstLoadingMs, "ms");
  Figure("window_longest_loading_pass_ms", window->longestLoadingPassMs, "ms");
  Figure("window_peak_rss_mb", window->peakRssMb, "MiB");
  Target("window_cpu_ms_per_frame_* <= 1.0 (every scene)", cpuMet);
  Target("window_worst_loading_frame_ms <= 16.7",
         window->worstLoadingMs <= MaxWindowLoadingFrameMs);
  Target("window_title_ms <= 500", window->titleMs <= MaxWindowTitleMs);
  Target("window_peak_rss_mb <= 48", window->peakRssMb <= MaxWindowRssMb);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = DefaultFrames;
  int runs = DefaultRuns;
  bool window = false;
  bool hardware = false;
  if (argc == 3 && std::string(argv[1]) == "--first-load") return FirstLoad(argv[2]);
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--window" || option == "--hardware") {
      (option == "--window" ? window : hardware) = true;
      continue;
    }
    int* target = option == "--frames" ? &frames : option == "--runs" ? &runs : nullptr;
    if (target == nullptr || i + 1 >= argc || (*target = PositiveOption(argv[++i])) < 0) {
      std::fprintf(stderr,
                   "usage: lumivesk-bench [--frames N] [--runs N] | --window [--hardware]\n");
      return 2;
    }
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  Bench::InstallSdlAllocHooks();
  if (!EnterResourceDirectory()) {
    std::fprintf(stderr, "lumivesk-bench: no Resource/ here nor in %s\n", LUMIVESK_SOURCE_DIR);
    return 1;
  }
  const std::string sourceDir = std::filesystem::current_path().string();
  char workTemplate[] = "/tmp/lumivesk-bench.XXXXXX";
  if (mkdtemp(workTemplate) == nullptr) {
    std::perror("lumivesk-bench: mkdtemp");
    return 1;
  }
  const std::string workDir = workTemplate;

  if (!Bench::WriteGameIni(workDir)) {
    std::fprintf(stderr, "lumivesk-bench: cannot write %s/Game.ini\n", workDir.c_str());
    return 1;
  }
  if (window) {
    // The windowed game runs as a player's would: no hint set here reaches it.
    unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    const int status = WindowFigures(sourceDir, workDir, hardware);
    std::error_code ignored;
    std::filesystem::remove_all(workDir, ignored);
    return status;
  }
  // Child processes first: a child forked from a small parent starts small, so its peak
  // resident memory is its own.
  const auto firstFrame = Bench::MeasureFirstFrame(LUMIVESK_GAME, LUMIVESK_FIRST_PRESENT_PROBE,
                                                   sourceDir, workDir, runs);
  if (firstFrame) {
    Figure("first_frame_ms", firstFrame->wallMs, "ms");
    Figure("first_frame_cpu_ms", firstFrame->cpuMs, "ms");
  }
  const auto peakRss = Bench::MeasurePeakRss(LUMIVESK_HARNESS, sourceDir, workDir);
  if (peakRss) Figure("peak_rss_mb", *peakRss, "MiB");
  const auto firstLoad = Bench::MeasureFirstLoads(
      std::filesystem::read_symlink("/proc/self/exe").string(), sourceDir, workDir, runs);
  if (firstLoad) PrintLoad(*firstLoad);
  const auto scenes = Bench::MeasureScenes(workDir, frames);
  if (scenes) {
    Figure("floor_present_ms", scenes->floorPresentMs, "ms");
    Figure("floor_sprites_ms", scenes->floorSpritesMs, "ms");
    Figure("floor_menu_ms", scenes->floorMenuMs, "ms");
    for (const auto& [name, ms] : scenes->floorParts) Figure(name.c_str(), ms, "ms");
    for (int i = 0; i < Bench::PhaseCount; ++i) {
      Figure(("frame_ms_" + std::string(Bench::PhaseNames[i])).c_str(), scenes->phases[i].medianMs,
             "ms");
    }
    // Per-frame counts of every scene but the loading one (which loads files by design).
    PerFrame(*scenes, "allocs_per_frame_", "allocs", &Bench::PhaseFigures::cxxAllocs);
    PerFrame(*scenes, "sdl_allocs_per_frame_", "allocs", &Bench::PhaseFigures::sdlAllocs);
    PerFrame(*scenes, "text_renders_per_frame_", "strings",
             &Bench::PhaseFigures::textRasterizations);
    Figure("load_all_warm_ms", scenes->loadAllWarmMs, "ms");
  }

  const bool complete = scenes && firstFrame && peakRss && firstLoad;
  if (scenes) {
    const auto& phases = scenes->phases;
    const auto ms = [&](Bench::Phase phase) { return phases[static_cast<int>(phase)].medianMs; };
    Target("frame_ms_play <= 1.25 x floor_sprites_ms",
           ms(Bench::Phase::Play) <= FloorFactor * scenes->floorSpritesMs);
    Target("frame_ms_config <= 1.25 x floor_menu_ms",
           ms(Bench::Phase::Config) <= FloorFactor * scenes->floorMenuMs);
    bool allFast = true;
    bool noAllocs = true;
    for (int i = 0; i < Bench::PhaseCount; ++i) {
      allFast = allFast && phases[i].medianMs < MaxFrameMs;
      if (i > 0) noAllocs = noAllocs && phases[i].cxxAllocs == 0;
    }
    Target("every scene's frame < 2 ms", allFast);
    Target("0 allocations per steady frame", noAllocs);
  }
  if (firstLoad) Target("load_all_ms <= 150", firstLoad->allMs <= MaxLoadMs);
  if (firstFrame) Target("first_frame_ms <= 150", firstFrame->wallMs <= MaxFirstFrameMs);
  if (peakRss) Target("peak_rss_mb <= 80", *peakRss <= MaxPeakRssMb);

  std::error_code ignored;
  std::filesystem::remove_all(workDir, ignored);
  return complete ? 0 : 1;
}
