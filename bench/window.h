// Figures of the game in a real window: the harness in --window mode on an X server of its
// own (Xvfb with SDL's X11 driver, as a player's desktop without a GPU would run it), driven
// through every scene by a script in real time.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "bench/scene_frames.h"

namespace Bench {

struct WindowPhase {
  int frames = 0;              // frames shown in this phase
  double gameCpuMs = 0.0;      // CPU per frame of all the game's threads
  double serverCpuMs = 0.0;    // CPU per frame of the X server
  double cpuPercent = 0.0;     // game and X server together, share of one core
  double rssMb = 0.0;          // resident size when the phase was left
  double intervalP50Ms = 0.0;  // time from one frame's end to the next
  double intervalP99Ms = 0.0;
};

struct WindowFigures {
  std::array<WindowPhase, PhaseCount> phases{};
  double firstFrameMs = 0.0;          // process start to the end of the first frame
  double titleMs = 0.0;               // process start to the title taking input
  double worstLoadingMs = 0.0;        // the longest frame's own work while loading
  double longestLoadingPassMs = 0.0;  // the longest pass of the loop while loading, sleep included
  double peakRssMb = 0.0;
};

// Runs the harness in a real window with Game.ini's drawing method set as asked (and
// everything else at its defaults). Scratch files go to workDir; the X server is started and
// ended here.
std::optional<WindowFigures> MeasureWindow(const std::string& harness, const std::string& sourceDir,
                                           const std::string& workDir, bool hardware);

}  // namespace Bench
