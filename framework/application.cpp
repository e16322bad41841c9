// The application object: settings from Game.ini, platform set-up before and after start,
// the main loop, and the settings writers.
#include "framework/application.h"

#include <cstdio>
#include <limits>
#include <string_view>
#include <utility>

#include "framework/scene_base.h"
#include "framework/settings.h"
#include "platform/platform.h"
#include "scene/load_resource.h"

namespace Framework {
namespace {

constexpr std::string_view WindowCaption = "Lumivesk";
constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;
constexpr int RefreshRate = 60;
constexpr int FirstPadId = 0x1001;
constexpr int SecondPadId = 0x1002;
constexpr int MidiModeDirectMusic = 1;
constexpr int DefaultFontSize = 16;

int ClampVolume(int volume) { return volume < 0 ? 0 : (volume > 255 ? 255 : volume); }

// Formats an integer with "%d" into a small stack buffer.
struct NumberText {
  explicit NumberText(int value) { std::snprintf(text, sizeof text, "%d", value); }
  char text[16] = {};
};

}  // namespace

Application::Application() = default;

Application::~Application() {
  currentScene.reset();
  pacer.reset();
  inputs.reset();
}

Application& Application::GetInstance() {
  static Application instance;
  return instance;
}

void Application::ResetToDefaults() {
  currentScene.reset();
  pacer.reset();
  inputs.reset();
  highScore = 0;
  hardwareDraw = true;
  fullScreen = false;
  halfDraw = false;
  graphicDevice = 0;
  defaultPosition = true;
  positionX = 0;
  positionY = 0;
  fpsControl = 3;
  timerPacing = true;
  waitVSync = true;
  bgmEnabled = true;
  seEnabled = true;
  bgmVolume = 255;
  seVolume = 255;
  logOutput = false;
  showInfo = false;
  screenWidth = 0;
  screenHeight = 0;
  colorDepth = 32;
  appName = "Game";
  running = true;
  stoppedByError = false;
  measuredFps = 0;
  frameCount = 0;
  drawsThisStep = true;
  executableDirectory.clear();
  settingsFolder.clear();
  fullScreenThisRun.reset();
  startNotes.clear();
}

std::string Application::GetIniPath() const {
  if (!settingsFolder.empty()) return settingsFolder + appName + ".ini";
  std::string directory = executableDirectory;
  if (directory.empty()) {
    directory = Platform::Get().ExecutablePath();
#ifdef _WIN32
    const std::size_t separator = directory.find_last_of("\\/");
#else
    const std::size_t separator = directory.rfind('/');
#endif
    // Cut after the last separator (kept); a bare file name means the current directory.
    directory.resize(separator == std::string::npos ? 0 : separator + 1);
  } else if (directory.back() != '/') {
    directory += '/';
  }
  return directory + appName + ".ini";
}

void Application::SetExecutableDirectory(std::string directory) {
  executableDirectory = std::move(directory);
}

void Application::SetSettingsFolder(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  settingsFolder = std::move(folder);
}

void Application::SetFullScreenThisRun(std::optional<bool> fullScreenOn) {
  fullScreenThisRun = fullScreenOn;
}

void Application::SetStartNotes(std::vector<std::string> notes) { startNotes = std::move(notes); }

int Application::LoadSettings() {
  const std::string path = GetIniPath();
  const Ini::FileText file = Ini::ReadFile(path);
  if (file.status == Ini::ReadStatus::Unreadable) {
    Platform::Get().Log("Game.ini: using defaults, " + path + " cannot be read: " + file.problem);
  }
  const std::string_view text = file.text;  // empty unless read: every key takes its default
  const auto flag = [&](std::string_view section, std::string_view key, bool fallback) {
    return Ini::GetInt(text, section, key, fallback ? 1 : 0) != 0;
  };
  highScore = Ini::GetInt(text, "Game", "HighScore", 0);
  fullScreen = flag("Window", "FullScreen", false);
  graphicDevice = Ini::GetInt(text, "Window", "GraphicDevice", 0);
  defaultPosition = flag("Window", "DefaultPosition", true);
  positionX = Ini::GetInt(text, "Window", "PositionX", 0);
  positionY = Ini::GetInt(text, "Window", "PositionY", 0);
  hardwareDraw = flag("Draw", "Hardware", true);
  fpsControl = Ini::GetInt(text, "Draw", "FpsControl", 3);
  halfDraw = flag("Draw", "HalfDraw", false);
  bgmEnabled = flag("Sound", "Bgm", true);
  seEnabled = flag("Sound", "Se", true);
  seVolume = Ini::GetInt(text, "Sound", "SeVolume", 255);
  bgmVolume = Ini::GetInt(text, "Sound", "BgmVolume", 255);
  logOutput = flag("Debug", "Log", false);
  showInfo = flag("Debug", "Info", false);

  // 0: timer, 1: timer and vertical sync, 2: neither, anything else: vertical sync.
  timerPacing = fpsControl == 0 || fpsControl == 1;
  waitVSync = fpsControl != 0 && fpsControl != 2;
  bgmVolume = ClampVolume(bgmVolume);
  seVolume = ClampVolume(seVolume);
  return 0;
}

int Application::PreInitLibrary() {
  Platform::Platform& platform = Platform::Get();
  // The caption is handed over here rather than in the constructor: the instance is created
  // before any platform is installed, and the platform keeps it until its window exists.
  platform.SetWindowCaption(WindowCaption);
  LoadSettings();
  // A screen mode from the command line holds for this run; fullScreen keeps the stored one,
  // which the settings menu shows and stores.
  platform.SetWindowed(!fullScreenThisRun.value_or(fullScreen));
  platform.SetHardwareDrawing(hardwareDraw);
  platform.SetVSyncWait(waitVSync);
  screenWidth = ScreenWidth;
  screenHeight = ScreenHeight;
  platform.SetScreenMode(ScreenWidth, ScreenHeight, colorDepth, RefreshRate);
  platform.SetLogOutput(logOutput);
  for (const std::string& note : startNotes) platform.Log(note);
  if (!defaultPosition) {
    platform.SetWindowPosition(positionX, positionY);
  }
  platform.SelectDisplay(graphicDevice);
  return 0;
}

int Application::InitLibrary() {
  Platform::Platform& platform = Platform::Get();
  if (platform.Start() != 0) {
    return -1;
  }
  platform.SetDrawTargetBackBuffer();
  platform.SetTransparentColor(255, 0, 255);

  pacer = std::make_unique<FramePacer>();

  inputs = std::make_unique<std::array<InputControl, 2>>();
  (*inputs)[0].padId = FirstPadId;
  (*inputs)[1].padId = SecondPadId;

  platform.SelectMidiMode(MidiModeDirectMusic);
  platform.SetMusicVolume(bgmVolume);
  platform.SetFontSize(DefaultFontSize);

  currentScene = std::make_unique<Scene::LoadResource>();
  currentScene->OnEnter();
  return 0;
}

void Application::RunMainLoop() {
  while (running) {
    // Paced by the timer, the loop sleeps until the next step is due; otherwise presenting
    // waits for the display (or, with no pacing at all, nothing waits).
    if (timerPacing && pacer) {
      const std::int64_t wait = pacer->MillisecondsUntilNextStep(FramePacer::ReadClock());
      if (wait > 0) Platform::Get().SleepMilliseconds(static_cast<int>(wait));
    }
    if (!RunFrame()) return;
  }
}

bool Application::RunFrame() {
  if (!running) return false;
  Platform::Platform& platform = Platform::Get();
  const std::int64_t now = pacer ? FramePacer::ReadClock() : 0;
  const int steps = pacer ? pacer->TakeDueSteps(now) : 1;
  if (steps == 0 && timerPacing) return true;  // woken before the step was due
  const int drawn = DrawnStep(steps);
  if (pacer && (drawn >= 0 || steps == 0)) pacer->CountFrame(now, *this);

  if (steps == 0) {
    // Nothing has changed since the last frame: the display gets the latest picture again.
    platform.Present();
  } else {
    platform.ClearDrawTarget();
    bool drew = false;
    for (int step = 0; step < steps; ++step) {
      // A scene that ended the game finishes the frame as it stands.
      if (step > 0 && !running) break;
      drawsThisStep = step == drawn;
      const bool goOn = RunStep();
      drawsThisStep = true;
      if (!goOn) return false;
      drew = drew || step == drawn;
    }

    // Whatever a scene left set must not reach the next frame.
    platform.SetDrawBrightness(255, 255, 255);
    platform.SetBlendMode(Platform::BlendMode::None, 0);

    if (showInfo) {
      char text[16];
      std::snprintf(text, sizeof text, "%3d", measuredFps);
      platform.DrawString(screenWidth - 30, 0, text, platform.GetColor(255, 0, 0));
    }
    if (drew) platform.Present();
  }

  if (platform.ProcessMessages() != 0) return false;
  HandleRequests(platform.TakeRequests());
  if (platform.IsEscapeDown()) return false;
  return running;
}

bool Application::RunStep() {
  if (currentScene) {
    NextScene next = currentScene->Update();
    if (next.kind == NextScene::Kind::End ||
        (next.kind == NextScene::Kind::Switch && !next.scene)) {
      running = false;
      return false;
    }
    if (next.kind == NextScene::Kind::Switch) {
      currentScene.reset();  // the old scene is gone before the new one enters
      currentScene = std::move(next.scene);
      currentScene->OnEnter();
    }
  }
  // After a year of steps the counter starts again at 0 rather than overflowing; 0 is even
  // and the odd maximum precedes it, so half drawing keeps alternating.
  frameCount = frameCount == std::numeric_limits<int>::max() ? 0 : frameCount + 1;
  return true;
}

int Application::DrawnStep(int steps) const {
  for (int step = steps - 1; step >= 0; --step) {
    // Widened: the counter may pass its maximum within the frame (its parity still holds).
    if (!halfDraw || (std::int64_t{frameCount} + step) % 2 == 0) return step;
  }
  return -1;
}

void Application::HandleRequests(unsigned requests) {
  if ((requests & Platform::RequestToggleFullScreen) != 0) {
    ToggleFullScreen();
  }
}

// Switches at once and stores the choice as the settings menu does, so the next start and
// the menu agree with what is on screen.
void Application::ToggleFullScreen() {
  fullScreen = !fullScreen;
  Platform::Get().SetWindowed(!fullScreen);
  SaveFullScreen(fullScreen);
}

void Application::Shutdown() {
  currentScene.reset();
  Platform::Get().Shutdown();
}

void Application::SaveBgmVolume(int volume) {
  bgmVolume = ClampVolume(volume);
  Ini::WriteValue(GetIniPath(), "Sound", "BgmVolume", NumberText(bgmVolume).text);
}

void Application::SaveSeVolume(int volume) {
  seVolume = ClampVolume(volume);
  Ini::WriteValue(GetIniPath(), "Sound", "SeVolume", NumberText(seVolume).text);
}

void Application::SaveFullScreen(bool fullScreenOn) {
  Ini::WriteValue(GetIniPath(), "Window", "FullScreen", fullScreenOn ? "1" : "0");
}

void Application::SaveHardware(bool hardware) {
  Ini::WriteValue(GetIniPath(), "Draw", "Hardware", hardware ? "1" : "0");
}

void Application::SaveFpsControl(int mode) {
  const int clamped = mode < 0 ? 0 : (mode > 3 ? 3 : mode);
  Ini::WriteValue(GetIniPath(), "Draw", "FpsControl", NumberText(clamped).text);
}

void Application::SaveHighScore(int score) {
  highScore = score;
  Ini::WriteValue(GetIniPath(), "Game", "HighScore", NumberText(score).text);
}

}  // namespace Framework
