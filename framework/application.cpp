// The application object: settings from Game.ini, platform set-up before and after start,
// the main loop, and the settings writers.
#include "framework/application.h"

#include <cstdio>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "framework/rc/resources.h"
#include "framework/scene_base.h"
#include "framework/settings.h"
#include "framework/texts.h"
#include "platform/platform.h"
#include "scene/help_overlay.h"
#include "scene/load_resource.h"
#include "scene/title.h"

namespace Framework {
namespace {

constexpr std::string_view WindowCaption = "Lumivesk";
constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;
// The picture in a window taller than wide (a phone held upright): the board across its width,
// with cards at least 44 CSS pixels wide on a 360 x 740 phone (drawn at 3/4 size there).
constexpr int PortraitScreenWidth = 480;
constexpr int PortraitScreenHeight = 960;
constexpr int RefreshRate = 60;
// Repeated pictures closer together than this (over 500 a second) cannot have waited for a
// display.
constexpr std::int64_t MinDisplayFrameMs = 2;
constexpr int FirstPadId = 0x1001;
constexpr int SecondPadId = 0x1002;
constexpr int MidiModeDirectMusic = 1;
constexpr int DefaultFontSize = 16;
// SDL's game controller mapping database, when shipped beside the pictures and sounds.
constexpr std::string_view ControllerMappingsFile = "gamecontrollerdb.txt";
constexpr int PauseDimAlpha = 160;
constexpr int PauseFontSize = 48;
constexpr int PauseFontType = 3;  // edged, anti-aliased
constexpr int PauseHintFontSize = 20;
constexpr int PauseHintLineHeight = 28;
// The pause word and its hints stand centred in the free space right of the board, under the
// score panel: clear of the board, the countdown, the menus' rows and every hint line.
constexpr int PauseColumnOffsetX = 352;  // from the screen's centre
constexpr int PauseWordTop = 436;
constexpr int PauseHintTop = 500;
// Upright, they stand centred over the board, from this far above the screen's middle.
constexpr int PortraitPauseRise = 80;

// Formats an integer with "%d" into a small stack buffer.
struct NumberText {
  explicit NumberText(int value) { std::snprintf(text, sizeof text, "%d", value); }
  char text[16] = {};
};

}  // namespace

Application::Application() { ApplySettingDefaults(); }

Application::~Application() {
  help.reset();
  currentScene.reset();
  pacer.reset();
  inputs.reset();
}

Application& Application::GetInstance() {
  static Application instance;
  return instance;
}

void Application::ApplySettingDefaults() {
  for (const Setting& setting : Settings) {
    setting.field.Set(*this, setting.defaultValue);
    setting.Stored().Set(*this, setting.defaultValue);
  }
  bindings = Platform::DefaultBindings();
}

void Application::LoadBindings(std::string_view text) {
  bindings = Platform::DefaultBindings();
  std::array<bool, Platform::ActionCount> stored{};
  for (const Setting& setting : Settings) {
    if (!setting.field.IsBinding()) continue;
    const auto value = Ini::FindValue(text, setting.section, setting.key);
    if (!value || value->empty()) continue;
    std::string unknown;
    if (auto controls = Platform::ParseControls(*value, &unknown)) {
      if (controls->empty()) continue;  // only commas: as if empty
      const Platform::Action action = setting.field.BoundAction();
      bindings.Of(action) = std::move(*controls);
      stored[static_cast<std::size_t>(action)] = true;
    } else {
      Platform::Get().Log(
          "Game.ini: " + std::string(setting.key) + "=" + std::string(*value) +
          " names no key or button '" + unknown + "'; the default is kept (" +
          Platform::FormatControls(Platform::DefaultBindings().Of(setting.field.BoundAction())) +
          ")");
    }
  }
  // What Game.ini says wins over a default; between two stored lists the first action wins.
  const Platform::Bindings read = bindings;
  Platform::RemoveDoubles(bindings, stored);
  if (bindings != read) Platform::Get().Log("Game.ini: [Keys] bound a key twice; kept once");
}

void Application::ResetToDefaults() {
  help.reset();
  currentScene.reset();
  pacer.reset();
  inputs.reset();
  ApplySettingDefaults();
  language = Language::Japanese;
  languageOverride.reset();
  offerFirstGameRules = true;
  timerPacing = true;
  waitVSync = true;
  screenWidth = 0;
  screenHeight = 0;
  colorDepth = 32;
  appName = "Game";
  running = true;
  stoppedByError = false;
  highScoreNotSaved = false;
  measuredFps = 0;
  frameCount = 0;
  drawsThisStep = true;
  paused = false;
  pausedLastFrame = false;
  runningFullScreen = false;
  waitingForMessages = false;
  lastRepeatAt = 0;
  executableDirectory.clear();
  settingsFolder.clear();
  fullScreenThisRun.reset();
  startNotes.clear();
  logFileNote.clear();
  escapeHeld = false;
  escapeForHelp = false;
}

std::string Application::GetIniPath() const {
  if (!settingsFolder.empty()) return settingsFolder + appName + ".ini";
  std::string directory = executableDirectory;
  if (directory.empty()) {
    // With its trailing separator; empty (the current directory) when unknown.
    directory = Platform::Get().ExecutableDirectory();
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

void Application::SetLogFileNote(std::string path) { logFileNote = std::move(path); }

int Application::LoadSettings() {
  const std::string path = GetIniPath();
  const Platform::FileContents file = Ini::ReadFile(path);
  if (file.status == Platform::ReadStatus::Unreadable) {
    Platform::Get().Log("Game.ini: using defaults, " + path + " cannot be read: " + file.problem);
  }
  const Ini::Text text = Ini::Decode(file.bytes);  // empty unless read: every key its default
  for (const Setting& setting : Settings) {
    if (setting.field.IsBinding()) continue;  // the lists: LoadBindings below
    int value = setting.defaultValue;
    if (setting.words.empty()) {
      value = Ini::GetInt(text.text, setting.section, setting.key, setting.defaultValue);
    } else if (const auto word = Ini::FindValue(text.text, setting.section, setting.key);
               word && !word->empty()) {
      if (const std::optional<int> index = WordIndex(setting, *word)) {
        value = *index;
      } else {
        Platform::Get().Log("Game.ini: " + std::string(setting.key) + "=" + std::string(*word) +
                            " is not " + JoinChoices(setting.words) + "; the default is used");
      }
    }
    if (setting.limit == Setting::Limit::Always) {
      value = setting.range.Clamp(value);
    }
    setting.field.Set(*this, value);
    setting.Stored().Set(*this, value);
  }
  LoadBindings(text.text);
  // --lang, else a valid [Game] Language, else the system's locale.
  if (languageOverride) {
    language = *languageOverride;
  } else if (languageSetting >= 0) {
    language = static_cast<Language>(languageSetting);
  } else {
    language = LanguageOfLocale(Platform::Get().SystemLocale());
  }
  const Pacing pacing = PacingOf(fpsControl);
  timerPacing = pacing.timer;
  waitVSync = pacing.waitVSync;
  return 0;
}

int Application::PreInitLibrary() {
  Platform::Platform& platform = Platform::Get();
  // The caption is handed over here rather than in the constructor: the instance is created
  // before any platform is installed, and the platform keeps it until its window exists.
  platform.SetWindowCaption(WindowCaption);
  LoadSettings();
  if (platform.DisplaySettingsFixed()) {
    // The host (a browser) shows the picture in its page, draws with the hardware and
    // waits for the display; what Game.ini says about these does not apply there.
    fullScreen = false;
    fullScreenThisRun.reset();
    hardwareDraw = true;
    fpsControl = DisplayPacedMode;
    timerPacing = PacingOf(DisplayPacedMode).timer;
    waitVSync = PacingOf(DisplayPacedMode).waitVSync;
  }
  // A screen mode from the command line holds for this run; fullScreen keeps the stored one,
  // which the settings menu shows and stores.
  runningFullScreen = fullScreenThisRun.value_or(fullScreen);
  platform.SetWindowed(!runningFullScreen);
  platform.SetHardwareDrawing(hardwareDraw);
  platform.SetVSyncWait(waitVSync);
  screenWidth = ScreenWidth;
  screenHeight = ScreenHeight;
  platform.SetScreenMode(ScreenWidth, ScreenHeight, colorDepth, RefreshRate);
  platform.SetPortraitScreenSize(PortraitScreenWidth, PortraitScreenHeight);
  platform.SetLogOutput(logOutput);
  for (const std::string& note : startNotes) platform.Log(note);
  if (!logFileNote.empty()) {
    platform.Log(logOutput ? "log file: " + logFileNote
                           : "log file: none (Log=1 under [Debug] in Game.ini writes " +
                                 logFileNote + ")");
  }
  if (!defaultPosition) {
    platform.SetWindowPosition(positionX, positionY);
  }
  platform.SelectDisplay(graphicDevice);
  platform.SetScaling(static_cast<Platform::Scaling>(scalingMode));
  platform.SetBindings(bindings);
  return 0;
}

int Application::InitLibrary() {
  Platform::Platform& platform = Platform::Get();
  if (platform.Start() != 0) {
    return -1;
  }
  // The window's shape at start decides the picture's: every screen lays itself out for it.
  if (platform.PortraitScreen()) {
    screenWidth = PortraitScreenWidth;
    screenHeight = PortraitScreenHeight;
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
  // Mappings for more game controllers, when a mapping database is shipped with the data.
  const std::string mappingsPath = Rc::DataFolder() + std::string(ControllerMappingsFile);
  const int mappings = platform.AddControllerMappings(mappingsPath);
  if (mappings >= 0) {
    platform.Log(mappingsPath + ": " + std::to_string(mappings) + " controller mappings");
  }

  currentScene = std::make_unique<Scene::LoadResource>();
  currentScene->OnEnter();
  return 0;
}

void Application::RunMainLoop() {
  // A desktop calls this until the game is over; a browser calls it once per display frame.
  Platform::Get().RunLoop([this] {
    if (!running) return false;
    // Paced by the timer, the loop sleeps until the next step is due; otherwise presenting
    // waits for the display (or, with no pacing at all, nothing waits).
    if (timerPacing && pacer) {
      const std::int64_t wait = pacer->MillisecondsUntilNextStep(FramePacer::ReadClock());
      if (wait > 0) Platform::Get().SleepMilliseconds(static_cast<int>(wait));
    }
    return RunFrame();
  });
}

bool Application::RunFrame() {
  if (!running) return false;
  Platform::Platform& platform = Platform::Get();
  const std::int64_t now = pacer ? FramePacer::ReadClock() : 0;
  const bool pausedNow = IsPaused() || help != nullptr;
  // Once the pause ends the logic clock starts again from now: the time the game stood still
  // is not caught up in a burst of steps.
  if (pacer && pausedLastFrame && !pausedNow) pacer->Restart(now);
  const bool pauseBegins = pausedNow && !pausedLastFrame;
  pausedLastFrame = pausedNow;
  const int steps = pacer ? pacer->TakeDueSteps(now) : 1;
  // Woken before the step was due; the first paused frame is drawn at once all the same, since
  // the platform may wait for messages after it (a window without the focus).
  if (steps == 0 && timerPacing && !pauseBegins) return true;

  if (pausedNow) {
    // The steps due run no logic; they pace the paused frames. The inputs are still read once
    // per step, so a key pressed during the pause is not a fresh press when the game goes on
    // (and a scripted input keeps its time).
    if (pacer) pacer->CountFrame(now, *this);
    for (int step = 0; inputs && step < steps; ++step) {
      (*inputs)[0].Poll();
      (*inputs)[1].Poll();
      // The overlay reads the keys in the steps the game does not run.
      if (help && !help->Step((*inputs)[0])) CloseHelp();
    }
    if (steps > 0 || pauseBegins) {
      platform.ClearDrawTarget();
      if (currentScene) currentScene->DrawFrame();
      if (help) {
        help->Draw();
      } else if (IsPaused()) {
        DrawPauseOverlay();
      }
      FinishPicture();
    } else {
      PresentAgain(now);
    }
  } else if (steps == 0) {
    if (pacer) pacer->CountFrame(now, *this);
    PresentAgain(now);
  } else {
    const int drawn = DrawnStep(steps);
    if (pacer && drawn >= 0) pacer->CountFrame(now, *this);
    platform.ClearDrawTarget();
    bool drew = false;
    for (int step = 0; step < steps; ++step) {
      // A scene that ended the game, or opened the overlay, finishes the frame as it stands.
      if (step > 0 && (!running || help)) break;
      drawsThisStep = step == drawn;
      const bool goOn = RunStep();
      drawsThisStep = true;
      if (!goOn) return false;
      drew = drew || step == drawn;
    }
    if (drew) {
      FinishPicture();
    } else {
      // Whatever a scene left set must not reach the next frame.
      platform.SetDrawBrightness(255, 255, 255);
      platform.SetBlendMode(Platform::BlendMode::None, 0);
    }
  }

  // Paused by the player, nothing changes until a key or button does: the platform waits for
  // the next message rather than have the loop redraw the same picture (the pause ends with a
  // key, which ends the wait). Told only when it changes.
  const bool standStill = pausedNow && paused && !help;
  if (standStill != waitingForMessages) {
    waitingForMessages = standStill;
    platform.SetWaitForMessages(standStill);
  }
  if (platform.ProcessMessages() != 0) return false;
  HandleRequests(platform.TakeRequests());
  const bool escape = platform.IsEscapeDown();
  // Over the how-to-play overlay a fresh press of Escape closes it and does nothing else; the
  // key quits again once it has been released.
  if (escape && help) {
    if (!escapeHeld) CloseHelp();
    escapeForHelp = true;
  } else if (!escape) {
    escapeForHelp = false;
  }
  if (escape && !escapeForHelp && platform.CanQuit()) return false;
  // Where the program cannot end, a fresh press of Escape goes back to the title.
  if (escape && !escapeHeld && !escapeForHelp && currentScene && currentScene->CanReturnToTitle()) {
    ReturnToTitle();
  }
  escapeHeld = escape;
  return running;
}

void Application::PresentAgain(std::int64_t now) {
  // Nothing has changed since the last frame: the display gets the latest picture again.
  // When the last picture was shown less than 2 ms ago, presenting did not wait for the
  // display although vertical sync was asked for (SDL's software renderer on X11, a virtual
  // display): rather than spin a core showing it again and again, wait for the next step.
  if (waitVSync && pacer && now - lastRepeatAt < MinDisplayFrameMs) {
    const std::int64_t wait = pacer->MillisecondsUntilNextStep(now);
    if (wait > 0) Platform::Get().SleepMilliseconds(static_cast<int>(wait));
  }
  lastRepeatAt = now;
  Platform::Get().Present();
}

void Application::FinishPicture() {
  Platform::Platform& platform = Platform::Get();
  // Whatever a scene left set must not reach the next frame.
  platform.SetDrawBrightness(255, 255, 255);
  platform.SetBlendMode(Platform::BlendMode::None, 0);
  if (showInfo) {
    char text[16];
    std::snprintf(text, sizeof text, "%3d", measuredFps);
    platform.DrawString(screenWidth - 30, 0, text, platform.GetColor(255, 0, 0));
  }
  platform.Present();
}

bool Application::RunStep() {
  if (currentScene) {
    NextScene next = currentScene->Update();
    if (next.kind == NextScene::Kind::End ||
        (next.kind == NextScene::Kind::Switch && !next.scene)) {
      if (Platform::Get().CanQuit()) {
        running = false;
        return false;
      }
      ReturnToTitle();
      return true;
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

void Application::ReturnToTitle() {
  currentScene.reset();  // the play scene stores a beaten best score as it goes
  currentScene = std::make_unique<Scene::Title>();
  currentScene->OnEnter();
}

int Application::DrawnStep(int steps) const {
  for (int step = steps - 1; step >= 0; --step) {
    // Widened: the counter may pass its maximum within the frame (its parity still holds).
    if (!halfDraw || (std::int64_t{frameCount} + step) % 2 == 0) return step;
  }
  return -1;
}

void Application::HandleRequests(unsigned requests) {
  // The controls page waits for the key to bind: the key is its, not a request.
  if (help && help->Capturing()) return;
  // Where the host decides the screen (a browser), its own controls switch it.
  if ((requests & Platform::RequestToggleFullScreen) != 0 &&
      !Platform::Get().DisplaySettingsFixed()) {
    ToggleFullScreen();
  }
  // The same key opens and closes the how-to-play overlay, over any screen that has one.
  if ((requests & Platform::RequestHelp) != 0) {
    if (help) {
      CloseHelp();
    } else if (currentScene && currentScene->ShowsHelp()) {
      OpenHelp(Scene::HelpMode::Asked);
    }
  }
  // Only a scene that allows it is paused by the player (play); the pause ends with the
  // same key, or when the scene is gone. The overlay stands in its place while it is open.
  if ((requests & Platform::RequestPause) != 0 && !help && currentScene && currentScene->pausable) {
    paused = !paused;
  }
  if ((requests & Platform::RequestPauseOn) != 0 && currentScene && currentScene->pausable) {
    paused = true;
  }
}

void Application::OpenHelp(Scene::HelpMode mode) {
  if (help || !currentScene || !currentScene->ShowsHelp()) return;
  help = std::make_unique<Scene::HelpOverlay>(mode);
}

void Application::CloseHelp() {
  if (!help) return;
  const bool firstGame = help->Mode() == Scene::HelpMode::FirstGame;
  help.reset();
  if (firstGame && !rulesShown) SaveRulesShown();
}

bool Application::IsPaused() {
  if (paused && !(currentScene && currentScene->pausable)) paused = false;
  return paused || !Platform::Get().HasFocus();
}

// Dims the whole picture. A game paused by the player shows the pause word with how to go on,
// the rules and how to leave; a screen that stands still because the window lost the focus
// says how to go on. Both stand right of the board, under the score panel, where they cover
// nothing the player needs (the board, the countdown, a menu's rows). The scene's font is set
// back afterwards.
void Application::DrawPauseOverlay() {
  Platform::Platform& platform = Platform::Get();
  platform.SetDrawBrightness(255, 255, 255);
  platform.SetBlendMode(Platform::BlendMode::Alpha, PauseDimAlpha);
  platform.DrawBox(0, 0, screenWidth, screenHeight, platform.GetColor(0, 0, 0), true);
  platform.SetBlendMode(Platform::BlendMode::None, 0);
  const int fontSize = platform.GetFontSize();
  const int fontType = platform.GetFontType();
  const bool upright = Portrait();
  const int centreX = upright ? screenWidth / 2 : screenWidth / 2 + PauseColumnOffsetX;
  const int rise = upright ? PauseWordTop - (screenHeight / 2 - PortraitPauseRise) : 0;
  const Platform::Color white = platform.GetColor(255, 255, 255);
  const Platform::Color grey = platform.GetColor(210, 210, 210);
  const Platform::Color black = platform.GetColor(0, 0, 0);
  const auto centred = [&](int y, const char* text, Platform::Color color) {
    platform.DrawEdgedString(centreX - platform.GetStringWidth(text) / 2, y, text, color, black);
  };
  platform.SetFontType(PauseFontType);
  if (paused) {
    platform.SetFontSize(PauseFontSize);
    centred(PauseWordTop - rise, Localize(Texts::Paused), white);
    platform.SetFontSize(PauseHintFontSize);
    const char* hints[] = {Texts::PauseContinue, Texts::PauseHelp,
                           platform.CanQuit() ? Texts::PauseQuit : Texts::PauseToTitle};
    int y = PauseHintTop - rise;
    for (const char* hint : hints) {
      centred(y, Localize(hint), grey);
      y += PauseHintLineHeight;
    }
  } else {
    platform.SetFontSize(PauseHintFontSize);
    centred(PauseHintTop - rise, Localize(Texts::FocusLost), grey);
  }
  platform.SetFontSize(fontSize);
  platform.SetFontType(fontType);
}

// Switches at once from the mode on screen (which --fullscreen or --windowed may have chosen
// against Game.ini) and stores the choice as the settings menu does, so the next start and the
// menu agree with what is on screen; an open settings menu shows it on its SCREEN row.
void Application::ToggleFullScreen() {
  runningFullScreen = !runningFullScreen;
  fullScreen = runningFullScreen;
  Platform::Get().SetWindowed(!runningFullScreen);
  SaveFullScreen(runningFullScreen);
  if (currentScene) currentScene->OnScreenModeSwitched();
}

void Application::Shutdown() {
  help.reset();
  currentScene.reset();
  Platform::Get().Shutdown();
}

bool Application::Store(SettingField field, int value) {
  const Setting& setting = SettingFor(field);
  if (setting.limit != Setting::Limit::None) {
    value = setting.range.Clamp(value);
  }
  const std::string path = GetIniPath();
  bool written = false;
  if (setting.write == Setting::Write::Raise) {
    // Another copy of the game may have stored a higher value since this one started.
    const Ini::Raised raised = Ini::RaiseValue(path, setting.section, setting.key, value);
    setting.Stored().Set(*this, raised.value);
    written = raised.written;
  } else {
    setting.Stored().Set(*this, value);
    written = Ini::WriteValue(path, setting.section, setting.key, NumberText(value).text);
  }
  // A browser keeps the file in memory until told to store it.
  if (written) Platform::Get().SettingsWritten();
  return written;
}

bool Application::SaveBgmVolume(int volume) { return Store(&Application::bgmVolume, volume); }

bool Application::SaveSeVolume(int volume) { return Store(&Application::seVolume, volume); }

bool Application::SaveFullScreen(bool fullScreenOn) {
  return Store(&Application::nextFullScreen, fullScreenOn ? 1 : 0);
}

bool Application::SaveHardware(bool hardware) {
  return Store(&Application::nextHardwareDraw, hardware ? 1 : 0);
}

bool Application::SaveFpsControl(int mode) { return Store(&Application::nextFpsControl, mode); }

bool Application::Rebind(Platform::Action action, const Platform::Control& control) {
  if (!Platform::Bind(bindings, action, control)) return false;
  Platform::Get().SetBindings(bindings);
  SaveBindings();
  return true;
}

bool Application::RestoreDefaultBindings() {
  bindings = Platform::DefaultBindings();
  Platform::Get().SetBindings(bindings);
  return SaveBindings();
}

bool Application::SwapDecideCancelButtons() {
  Platform::SwapDecideCancelButtons(bindings);
  Platform::Get().SetBindings(bindings);
  return SaveBindings();
}

// Every action's list, each under its own key; keys whose text is unchanged are not written.
bool Application::SaveBindings() {
  const std::string path = GetIniPath();
  bool written = true;
  for (const Setting& setting : Settings) {
    if (!setting.field.IsBinding()) continue;
    const std::string names = Platform::FormatControls(bindings.Of(setting.field.BoundAction()));
    written = Ini::WriteValue(path, setting.section, setting.key, names) && written;
  }
  if (written) Platform::Get().SettingsWritten();
  return written;
}

bool Application::SaveRulesShown() { return Store(&Application::rulesShown, 1); }

bool Application::SaveHighScore(int score) {
  const bool written = Store(&Application::highScore, score);
  highScoreNotSaved = !written;
  return written;
}

}  // namespace Framework
