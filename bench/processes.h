// Figures taken from whole processes: the real game's time to its first presented frame and
// the peak memory of a whole scripted game in the harness.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bench/scene_frames.h"

namespace Bench {

struct Exit {
  int status = -1;
  long maxRssKiB = 0;
  double cpuMs = 0.0;
};

// The current environment with the given variables set (replaced when already present).
std::vector<std::string> Environment(const std::vector<std::string>& overrides);
// Starts the program in directory with its output to logPath; its process id, or -1.
int Spawn(std::vector<std::string> argv, std::vector<std::string> env, const std::string& directory,
          const std::string& logPath);
// Waits for a spawned program to end.
std::optional<Exit> Wait(int pid);
// Harness script lines for play from frame `from` for `frames` frames: a move along the
// bottom row or a pick every `every` frames, so that misses overflow the board.
std::string PickingPlay(int from, int frames, int every);
// Runs the program in directory with its output to logPath and waits for it.
std::optional<Exit> Run(std::vector<std::string> argv, std::vector<std::string> env,
                        const std::string& directory, const std::string& logPath);

struct FirstFrame {
  double wallMs = 0.0;  // from starting the process to the end of its first present
  double cpuMs = 0.0;   // CPU time the process used up to then (all its threads)
};

// The game binary started until its first present (medians of the runs), timed by a
// preloaded probe that ends the process there. Runs in sourceDir (where Resource/ is);
// scratch files go to workDir.
std::optional<FirstFrame> MeasureFirstFrame(const std::string& game, const std::string& probe,
                                            const std::string& sourceDir,
                                            const std::string& workDir, int runs);

// The first load of the thirteen files in fresh processes: this program run with
// --first-load (medians of the runs).
std::optional<LoadFigures> MeasureFirstLoads(const std::string& self, const std::string& sourceDir,
                                             const std::string& workDir, int runs);

// Peak resident memory in MiB of the harness playing a whole scripted game: loading, title,
// a game played until its board overflows, game over, back to the title.
std::optional<double> MeasurePeakRss(const std::string& harness, const std::string& sourceDir,
                                     const std::string& workDir);

}  // namespace Bench
