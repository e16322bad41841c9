// The game's own frames on the harness platform, one main-loop frame per call: the harness's
// frame limit makes RunMainLoop return after exactly one more frame, so every timed frame is
// the real loop's (clear, update with drawing and overlay, present, messages).
#include "bench/scene_frames.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/floors.h"
#include "bench/timing.h"
#include "framework/application.h"
#include "framework/rc/resources.h"
#include "framework/rc/sound.h"
#include "framework/scene_base.h"
#include "platform/harness/harness_platform.h"
#include "platform/platform.h"
#include "scene/config.h"
#include "scene/game_play.h"
#include "scene/load_resource.h"
#include "scene/title.h"

namespace Bench {
namespace {

using Framework::Application;

// Pad-word bits of the harness script.
constexpr int DownBit = Platform::PadDown;
constexpr int LeftBit = Platform::PadLeft;
constexpr int RightBit = Platform::PadRight;
constexpr int DecideBit = Platform::PadButton(1);

// Frames of a menu before its frames are recorded (steady state): fade-in, sliding labels and
// one whole cycle of the input pattern (every string drawn once).
constexpr int MenuWarmUpFrames = 300;
constexpr int MaxFramesPerGame = 50000;
constexpr int LoadRepeats = 5;

// The settings of a fresh install, with the recommended timer pacing.
constexpr const char* GameIni =
    "[Draw]\nHardware=0\nFpsControl=0\n[Sound]\nBgm=1\nSe=1\nSeVolume=255\nBgmVolume=255\n";

class SceneRunner {
 public:
  SceneRunner(Platform::HarnessPlatform* harness, FloorRenderer* floors, int framesPerPhase)
      : harness_(harness), floors_(floors), framesPerPhase_(framesPerPhase) {
    for (auto& samples : samples_) samples.reserve(static_cast<std::size_t>(framesPerPhase) * 2);
    for (auto& samples : floorSamples_) samples.reserve(static_cast<std::size_t>(framesPerPhase));
  }

  std::optional<LoadFigures> LoadAll();
  bool LoadAllWarm(SceneFigures* figures);
  bool RunLoading();
  bool RunMenu(Phase phase);
  bool RunGames();
  void Fill(SceneFigures* figures) const;

 private:
  static Phase Classify(const Framework::SceneBase* scene);
  bool Enough(Phase phase) const {
    return samples_[static_cast<int>(phase)].size() >= static_cast<std::size_t>(framesPerPhase_);
  }
  // Runs one frame with the pad word held; a steady frame is recorded (time, allocations and
  // a floor frame beside it) under the phase the scene was in before the frame. Returns false
  // once the loop has stopped.
  bool Frame(int padWord, bool steady);
  void TimeFloorBeside(Phase phase);
  void Enter(std::unique_ptr<Framework::SceneBase> scene);
  static void ForgetResources();

  Platform::HarnessPlatform* harness_;
  FloorRenderer* floors_;
  int framesPerPhase_;
  std::array<std::vector<double>, PhaseCount> samples_;
  std::array<std::vector<double>, 3> floorSamples_;  // by Floor
  std::array<PhaseFigures, PhaseCount> counts_{};
};

Phase SceneRunner::Classify(const Framework::SceneBase* scene) {
  if (dynamic_cast<const Scene::Title*>(scene) != nullptr) return Phase::Title;
  if (dynamic_cast<const Scene::Config*>(scene) != nullptr) return Phase::Config;
  if (const auto* play = dynamic_cast<const Scene::GamePlay*>(scene); play != nullptr) {
    if (play->gameOver) return Phase::GameOver;
    return play->started ? Phase::Play : Phase::Countdown;
  }
  return Phase::Loading;
}

bool SceneRunner::Frame(int padWord, bool steady) {
  Application& app = Application::GetInstance();
  if (!app.running || !app.currentScene) return false;
  const int index = harness_->FrameIndex();
  Platform::InputStep step;
  step.frame = index;
  step.padWord = padWord;
  harness_->SetScript(Platform::InputScript{{step}, {}});
  harness_->SetFrameLimit(index + 1);
  const Phase phase = Classify(app.currentScene.get());

  const std::uint64_t rasterised = harness_->TextRasterizations();
  StartCounting();
  const double start = ThreadCpuMilliseconds();
  app.RunMainLoop();
  const double ms = ThreadCpuMilliseconds() - start;
  const AllocCount allocs = StopCounting();

  // A frame that moves on to another phase draws that phase's first picture (strings and
  // copies made once): it is no steady frame of either.
  const bool moved = app.currentScene && Classify(app.currentScene.get()) != phase;
  const int slot = static_cast<int>(phase);
  if (steady && !moved) {
    samples_[slot].push_back(ms);
    counts_[slot].cxxAllocs += allocs.cxx;
    counts_[slot].sdlAllocs += allocs.sdl;
    counts_[slot].textRasterizations += harness_->TextRasterizations() - rasterised;
    TimeFloorBeside(phase);
  }
  return harness_->FrameIndex() == index + 1;
}

// One floor frame right after a game frame of the phase it stands for.
void SceneRunner::TimeFloorBeside(Phase phase) {
  Floor floor = Floor::Present;
  if (phase == Phase::Play) {
    floor = Floor::Sprites;
  } else if (phase == Phase::Config) {
    floor = Floor::Menu;
  } else if (phase != Phase::Title) {
    return;
  }
  if (floors_ != nullptr) {
    floorSamples_[static_cast<int>(floor)].push_back(floors_->TimeFrame(floor));
  }
}

// A scene made current the way the main loop does it: the old one goes first.
void SceneRunner::Enter(std::unique_ptr<Framework::SceneBase> scene) {
  Application& app = Application::GetInstance();
  app.currentScene.reset();
  app.currentScene = std::move(scene);
  app.currentScene->OnEnter();
}

// Drops every picture and the loader's progress so that the files can be loaded again.
// Loaded sounds stay with the platform (it has no way to free them one by one).
void SceneRunner::ForgetResources() {
  Platform::Get().DeleteAllImages();
  Framework::Rc::ResetResourceGlobals();
  Framework::Rc::RcLoader::GetInstance().Reset();
}

// All thirteen files through the loader's three steps, as the loading scene orders them.
std::optional<LoadFigures> SceneRunner::LoadAll() {
  auto& loader = Framework::Rc::RcLoader::GetInstance();
  ForgetResources();
  const Scene::LoadResource tables;  // its constructor hands the three tables to the loader
  LoadFigures figures;
  const auto start = Clock::now();
  const double cpuStart = ThreadCpuMilliseconds();
  while (loader.LoadMusicStep() >= 0) {
  }
  figures.musicMs = MillisecondsSince(start);
  figures.musicCpuMs = ThreadCpuMilliseconds() - cpuStart;
  while (!loader.hasError && loader.LoadSoundStep() >= 0) {
  }
  figures.soundsMs = MillisecondsSince(start) - figures.musicMs;
  while (!loader.hasError && loader.LoadImageStep(-1) >= 0) {
  }
  figures.allMs = MillisecondsSince(start);
  figures.cpuMs = ThreadCpuMilliseconds() - cpuStart;
  figures.imagesMs = figures.allMs - figures.musicMs - figures.soundsMs;
  if (loader.hasError || loader.imageCursor != loader.imageCount) {
    std::fprintf(stderr, "lumivesk-bench: cannot load %s\n", loader.errorName.data());
    return std::nullopt;
  }
  return figures;
}

// Loads after the first one in the process.
bool SceneRunner::LoadAllWarm(SceneFigures* figures) {
  std::vector<double> samples;
  for (int run = 0; run <= LoadRepeats; ++run) {
    const auto load = LoadAll();
    if (!load) return false;
    if (run > 0) samples.push_back(load->allMs);
  }
  figures->loadAllWarmMs = Median(std::move(samples));
  return true;
}

// The loading scene from its first frame to the hand-over, again and again.
bool SceneRunner::RunLoading() {
  while (!Enough(Phase::Loading)) {
    ForgetResources();
    Enter(std::make_unique<Scene::LoadResource>());
    while (Classify(Application::GetInstance().currentScene.get()) == Phase::Loading) {
      if (!Frame(0, true)) {
        std::fprintf(stderr, "lumivesk-bench: the loading scene stopped the game\n");
        return false;
      }
    }
  }
  return true;
}

// A menu with the cursor moving down every 40 frames.
bool SceneRunner::RunMenu(Phase phase) {
  if (phase == Phase::Title) {
    Enter(std::make_unique<Scene::Title>());
  } else {
    Enter(std::make_unique<Scene::Config>());
  }
  for (int frame = 0; !Enough(phase); ++frame) {
    if (!Frame(frame % 40 == 0 ? DownBit : 0, frame >= MenuWarmUpFrames)) return false;
    if (Classify(Application::GetInstance().currentScene.get()) != phase) {
      std::fprintf(stderr, "lumivesk-bench: the %s scene was left\n",
                   PhaseNames[static_cast<int>(phase)]);
      return false;
    }
  }
  return true;
}

// Whole games: the countdown, play with a move and a pick every 12 frames (misses drop cards
// until a column overflows) and the game-over board; new games until every phase has its
// frames.
bool SceneRunner::RunGames() {
  // Along the bottom row, which holds a card as long as its column does.
  constexpr std::array<int, 8> Moves = {RightBit, RightBit, LeftBit,  LeftBit,
                                        LeftBit,  LeftBit,  RightBit, RightBit};
  while (!Enough(Phase::Countdown) || !Enough(Phase::Play) || !Enough(Phase::GameOver)) {
    Enter(std::make_unique<Scene::GamePlay>());
    int move = 0;
    int gameOverFrames = 0;
    for (int frame = 0;; ++frame) {
      if (frame >= MaxFramesPerGame) {
        std::fprintf(stderr, "lumivesk-bench: a game did not end\n");
        return false;
      }
      const Phase phase = Classify(Application::GetInstance().currentScene.get());
      if (phase == Phase::GameOver &&
          (++gameOverFrames > framesPerPhase_ || !Enough(Phase::Play))) {
        break;
      }
      int pad = 0;
      if (phase == Phase::Play && frame % 12 == 0) {
        pad = (frame / 12) % 2 == 0 ? Moves[move++ % Moves.size()] : DecideBit;
      }
      if (!Frame(pad, true)) return false;
    }
  }
  return true;
}

void SceneRunner::Fill(SceneFigures* figures) const {
  for (int i = 0; i < PhaseCount; ++i) {
    PhaseFigures& out = figures->phases[i];
    out = counts_[i];
    out.frames = static_cast<int>(samples_[i].size());
    out.medianMs = Median(samples_[i]);
  }
  figures->floorPresentMs = Median(floorSamples_[static_cast<int>(Floor::Present)]);
  figures->floorSpritesMs = Median(floorSamples_[static_cast<int>(Floor::Sprites)]);
  figures->floorMenuMs = Median(floorSamples_[static_cast<int>(Floor::Menu)]);
}

}  // namespace

bool WriteGameIni(const std::string& exeDir) {
  std::ofstream file(exeDir + "/Game.ini", std::ios::binary | std::ios::trunc);
  file << GameIni;
  return static_cast<bool>(file);
}

namespace {

// The game on a fresh harness platform with Game.ini in exeDir, started as the entry point
// starts it (without running the main loop); null when it cannot start.
Platform::HarnessPlatform* StartGame(const std::string& exeDir) {
  if (!WriteGameIni(exeDir)) {
    std::fprintf(stderr, "lumivesk-bench: cannot write %s/Game.ini\n", exeDir.c_str());
    return nullptr;
  }
  auto owned = std::make_unique<Platform::HarnessPlatform>();
  Platform::HarnessPlatform* harness = owned.get();
  harness->SetRandomSeed(7);
  Platform::Install(std::move(owned));
  Application& app = Application::GetInstance();
  app.ResetToDefaults();
  ResetCurrentBgm();
  app.SetExecutableDirectory(exeDir);
  app.offerFirstGameRules = false;  // the games measured start at once, as the harness's do
  if (app.PreInitLibrary() != 0 || app.InitLibrary() != 0) {
    std::fprintf(stderr, "lumivesk-bench: the harness platform did not start\n");
    return nullptr;
  }
  return harness;
}

void StopGame() {
  Application& app = Application::GetInstance();
  app.Shutdown();
  app.ResetToDefaults();
  Framework::Rc::ResetResourceGlobals();
  Platform::Uninstall();
}

}  // namespace

std::optional<LoadFigures> MeasureFirstLoad(const std::string& exeDir) {
  std::optional<LoadFigures> figures;
  if (Platform::HarnessPlatform* harness = StartGame(exeDir); harness != nullptr) {
    figures = SceneRunner(harness, nullptr, 0).LoadAll();
  }
  StopGame();
  return figures;
}

std::optional<SceneFigures> MeasureScenes(const std::string& exeDir, int framesPerPhase) {
  std::optional<SceneFigures> figures;
  if (Platform::HarnessPlatform* harness = StartGame(exeDir); harness != nullptr) {
    // The floors' window lives beside the game's and goes before the platform shuts down.
    FloorRenderer floors;
    SceneRunner runner(harness, &floors, framesPerPhase);
    SceneFigures result;
    if (floors.SetUp("Resource") && runner.LoadAllWarm(&result) && runner.RunLoading() &&
        runner.RunMenu(Phase::Title) && runner.RunMenu(Phase::Config) && runner.RunGames()) {
      runner.Fill(&result);
      for (const auto& part : floors.TimeParts()) {
        result.floorParts.emplace_back(part.name, part.ms);
      }
      figures = result;
    }
  }
  StopGame();
  return figures;
}

}  // namespace Bench
