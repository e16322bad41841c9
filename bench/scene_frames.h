// The game's own frames: the real Application and scenes on the harness platform (offscreen
// video, software renderer, dummy audio, virtual clock), run one main-loop frame at a time.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Bench {

enum class Phase : int { Loading, Title, Config, Countdown, Play, GameOver };
inline constexpr int PhaseCount = 6;
inline constexpr std::array<const char*, PhaseCount> PhaseNames = {
    "loading", "title", "config", "countdown", "play", "gameover"};

struct PhaseFigures {
  int frames = 0;         // timed frames
  double medianMs = 0.0;  // median cost of one whole frame
  std::uint64_t cxxAllocs = 0;
  std::uint64_t sdlAllocs = 0;
  std::uint64_t textRasterizations = 0;  // strings the platform's font had to render
};

// The thirteen files through the loader, the first time in a process.
struct LoadFigures {
  double allMs = 0.0;
  double cpuMs = 0.0;       // CPU time of the same
  double musicMs = 0.0;     // the two pieces of music,
  double musicCpuMs = 0.0;  // CPU time of the loading thread for the music
  double soundsMs = 0.0;    // the four sound effects
  double imagesMs = 0.0;    // and the seven pictures
};

struct SceneFigures {
  std::array<PhaseFigures, PhaseCount> phases{};
  // The floors, each frame timed right after a game frame: present alone beside the title's
  // frames, the gameplay draws beside play frames, the menu draws beside settings frames.
  double floorPresentMs = 0.0;
  double floorSpritesMs = 0.0;
  double floorMenuMs = 0.0;
  std::vector<std::pair<std::string, double>> floorParts;  // single draws timed alone
  double loadAllWarmMs = 0.0;  // the thirteen files loaded again (median of 5 more loads)
};

// Writes the settings every run of the bench uses (software drawing, timer pacing) as
// exeDir/Game.ini.
bool WriteGameIni(const std::string& exeDir);

// Starts the game on the harness platform, loads the thirteen files once and shuts down.
std::optional<LoadFigures> MeasureFirstLoad(const std::string& exeDir);

// Runs the game's scenes with Game.ini kept in exeDir; at least framesPerPhase timed frames
// of each phase, and the floors in turn with them. Expects Resource/ under the current
// directory. Nothing when the platform
// cannot start or the resources cannot be loaded (the reason is on standard error).
std::optional<SceneFigures> MeasureScenes(const std::string& exeDir, int framesPerPhase);

}  // namespace Bench
