// The application object: owns the settings read from Game.ini, the frame pacer, the two
// input controls and the current scene, and runs the main loop.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/frame_pacer.h"
#include "framework/input_control.h"
#include "framework/settings_table.h"
#include "framework/texts.h"

namespace Scene {
class HelpOverlay;
enum class HelpMode;
}  // namespace Scene

namespace Framework {

class SceneBase;

class Application {
 public:
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application& GetInstance();

  virtual int LoadSettings();
  virtual int PreInitLibrary();
  virtual int InitLibrary();

  // The main loop: waits until the next frame is due and runs it, until RunFrame says the
  // game is over (running is false, a scene returned none, the window was closed or Escape
  // was down).
  void RunMainLoop();
  // One displayed frame: runs the logic steps that are due (60 per second of real time, at
  // most FramePacer::MaxStepsPerFrame), draws the latest of them, presents it, processes the
  // window's messages and tests Escape. When no step is due it shows the latest picture again
  // (unless frames are paced by the timer). While the game is paused no step runs: the scene
  // is drawn as it stands under the pause overlay, and afterwards the logic clock starts
  // again where it stood (no catch-up). False once the game is over. It never waits for the
  // clock, so a host that paces frames itself (a browser) can call it once per frame.
  bool RunFrame();
  // Acts on the player's requests outside the pad word (Platform::Request* bits).
  void HandleRequests(unsigned requests);
  // Window to full screen or back, at once, and stored in Game.ini.
  void ToggleFullScreen();
  // Whether the game stands still: paused by the player, or the window has no focus.
  bool IsPaused();
  // The how-to-play overlay over the current scene; the game stands still while it is open.
  // Nothing happens where the scene has none (the loading screen) or one is open already.
  void OpenHelp(Scene::HelpMode mode);
  // Closes it; the rules shown before a first game are then noted in Game.ini.
  void CloseHelp();
  bool HelpOpen() const { return help != nullptr; }
  // Destroys the current scene and shuts the platform down.
  void Shutdown();

  // Puts every field back to its constructor default and drops the owned objects
  // (used between runs in tests and by the harness).
  void ResetToDefaults();

  // Settings writers: each writes one key of Game.ini (the table in settings_table.h says
  // which and how it is limited). True when the file was written; on failure the reason is
  // logged and the value is still taken in memory.
  bool SaveBgmVolume(int volume);
  bool SaveSeVolume(int volume);
  bool SaveFullScreen(bool fullScreen);
  bool SaveHardware(bool hardware);
  bool SaveFpsControl(int mode);
  // Notes that the player has been shown the rules before a first game.
  bool SaveRulesShown();
  // Stores the score unless Game.ini already holds a higher one (another copy of the game
  // may have stored it meanwhile); highScore becomes the higher of the two. A failure sets
  // highScoreNotSaved, which the title shows; the score is kept in memory for the run.
  bool SaveHighScore(int score);

  // The controls a player can change. Each binds, hands the bindings to the platform and
  // stores them in Game.ini's [Keys] (true when written; on failure the reason is logged and
  // the bindings still hold for the run). Rebind takes a key or button that another action
  // had from it, giving that action the one replaced (see Platform::Bind); false, with nothing
  // changed, for a control that cannot be bound (Escape).
  bool Rebind(Platform::Action action, const Platform::Control& control);
  bool RestoreDefaultBindings();
  bool SwapDecideCancelButtons();
  bool SaveBindings();

  // Full path of Game.ini: the executable's directory, a slash and appName + ".ini".
  std::string GetIniPath() const;
  // Overrides the directory taken as the executable's (the harness's --exe-dir).
  void SetExecutableDirectory(std::string directory);
  // The folder chosen for Game.ini at start-up (see folders.h); it wins over the executable's.
  void SetSettingsFolder(std::string folder);
  // Full screen (true) or a window (false) for this run whatever Game.ini says, without
  // changing the stored setting; nothing: as Game.ini says.
  void SetFullScreenThisRun(std::optional<bool> fullScreenOn);
  // Lines logged once the log is set up (where the data and settings were found).
  void SetStartNotes(std::vector<std::string> notes);
  // Log.txt's place, which the start notes name together with whether it is written (Game.ini's
  // [Debug] Log decides, once it is read).
  void SetLogFileNote(std::string path);

  // Fields of the settings table start at the table's defaults (set by the constructor).
  int highScore;
  // [Game] Language: 0 Japanese, 1 English, -1 when not set (the system's locale decides).
  int languageSetting;
  // [Game] RulesShown: the rules have been shown before a first game (they come only once).
  bool rulesShown;
  bool hardwareDraw;
  bool fullScreen;
  bool halfDraw;
  int graphicDevice;
  bool defaultPosition;
  int positionX;
  int positionY;
  // How the picture fills a window of another size: the index of Platform::Scaling (0 fit,
  // the default, 1 integer).
  int scalingMode;
  int fpsControl;
  // The keys and buttons of every action ([Keys]); the platform has them from PreInitLibrary.
  Platform::Bindings bindings = Platform::DefaultBindings();
  // The language of every text shown: --lang, else Game.ini's [Game] Language, else the
  // system's locale (worked out by LoadSettings).
  Language language = Language::Japanese;
  std::optional<Language> languageOverride;  // from the command line; kept by LoadSettings
  // Whether a player's first game begins with the rules (the harness's scripted games do not,
  // unless asked to).
  bool offerFirstGameRules = true;
  bool timerPacing = true;
  bool waitVSync = true;
  bool bgmEnabled;
  bool seEnabled;
  int bgmVolume;
  int seVolume;
  bool logOutput;
  bool showInfo;
  // The start-up settings as last stored: fullScreen, hardwareDraw and fpsControl keep the
  // mode the game is running in, these what the next start will use.
  bool nextFullScreen;
  bool nextHardwareDraw;
  // The screen mode shown now: Game.ini's unless --fullscreen or --windowed chose another for
  // this run; the full-screen key switches it (and stores the mode it switched to).
  bool runningFullScreen = false;
  int nextFpsControl;
  int screenWidth = 0;
  int screenHeight = 0;
  // The picture is taller than wide (the window was, at start): the screens' upright layout.
  bool Portrait() const { return screenHeight > screenWidth; }
  int colorDepth = 32;
  std::string appName = "Game";
  bool running = true;
  // Set with running cleared when the game stops because of an error the player was shown
  // (a resource that cannot be loaded): the program then ends with a failure status.
  bool stoppedByError = false;
  // Set while the latest best score could not be stored in Game.ini (the title says so: the
  // player should know it will not be there at the next start).
  bool highScoreNotSaved = false;
  int measuredFps = 0;
  int frameCount = 0;  // logic steps since start
  // Whether the step being run is the one drawn this frame (the last step of the frame that
  // half drawing lets draw); the scenes' Update draws only then.
  bool drawsThisStep = true;
  // When the latest picture was last presented again (the loop's clock), to tell whether
  // presenting waits for the display.
  std::int64_t lastRepeatAt = 0;
  // Paused by the player (P or the controller's Start, in a pausable scene).
  bool paused = false;
  std::unique_ptr<SceneBase> currentScene;
  // The how-to-play overlay while it is open.
  std::unique_ptr<Scene::HelpOverlay> help;
  std::unique_ptr<FramePacer> pacer;
  std::unique_ptr<std::array<InputControl, 2>> inputs;

 private:
  // One logic step: the scene's Update, a switch to the scene it returned, the step counted.
  // False when the scene returned none.
  bool RunStep();
  // Index among the frame's `steps` of the step that draws, or -1 when none does.
  int DrawnStep(int steps) const;
  void ApplySettingDefaults();
  // Reads [Keys]: each action's list, or its defaults when missing, empty or naming an
  // unknown key (logged); a control listed for two actions stays with the first.
  void LoadBindings(std::string_view text);
  bool Store(SettingField field, int value);
  // Dims the picture and writes the pause word over it.
  void DrawPauseOverlay();
  // Shows the latest picture again (no step was due).
  void PresentAgain(std::int64_t now);
  // Ends a freshly drawn picture (draw state reset, the frame rate when shown) and presents it.
  void FinishPicture();
  bool pausedLastFrame = false;     // the logic clock restarts when the pause ends
  bool waitingForMessages = false;  // the platform was told to wait (paused by the player)
  // Where the program cannot end: the current scene gives way to a fresh title.
  void ReturnToTitle();

  std::string executableDirectory;  // empty: ask the platform
  std::string settingsFolder;       // empty: the executable's directory
  std::optional<bool> fullScreenThisRun;
  std::vector<std::string> startNotes;
  std::string logFileNote;  // Log.txt's path for the start notes; empty: not named
  bool escapeHeld = false;  // Escape was down at the last frame (returning to the title)
  // Escape closed the how-to-play overlay (or came while it was open): it quits nothing until
  // it is released.
  bool escapeForHelp = false;
};

// The program's entry point behind main(): 0 after a normal end, -1 after a start-up failure
// or after the game stopped because of an error (stoppedByError).
int RunGame();

}  // namespace Framework
