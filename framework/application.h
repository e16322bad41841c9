// The application object: owns the settings read from Game.ini, the frame pacer, the two
// input controls and the current scene, and runs the main loop.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "framework/frame_pacer.h"
#include "framework/input_control.h"
#include "framework/settings_table.h"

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

  // The main loop; returns when running is false, a scene returned none, the window was
  // closed or Escape was down.
  void RunMainLoop();
  // Acts on the player's requests outside the pad word (Platform::Request* bits).
  void HandleRequests(unsigned requests);
  // Window to full screen or back, at once, and stored in Game.ini.
  void ToggleFullScreen();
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
  // Stores the score unless Game.ini already holds a higher one (another copy of the game
  // may have stored it meanwhile); highScore becomes the higher of the two.
  bool SaveHighScore(int score);

  // Full path of Game.ini: the executable's directory, a slash and appName + ".ini".
  std::string GetIniPath() const;
  // Overrides the directory taken as the executable's (the harness's --exe-dir).
  void SetExecutableDirectory(std::string directory);

  // Fields of the settings table start at the table's defaults (set by the constructor).
  int highScore;
  bool hardwareDraw;
  bool fullScreen;
  bool halfDraw;
  int graphicDevice;
  bool defaultPosition;
  int positionX;
  int positionY;
  int fpsControl;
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
  int nextFpsControl;
  int screenWidth = 0;
  int screenHeight = 0;
  int colorDepth = 32;
  std::string appName = "Game";
  bool running = true;
  int measuredFps = 0;
  int frameCount = 0;
  std::unique_ptr<SceneBase> currentScene;
  std::unique_ptr<FramePacer> pacer;
  std::unique_ptr<std::array<InputControl, 2>> inputs;

 private:
  void ApplySettingDefaults();
  bool Store(SettingField field, int value);

  std::string executableDirectory;  // empty: ask the platform
};

// The program's entry point behind main(): 0 after a normal end, -1 after a start-up failure.
int RunGame();

}  // namespace Framework
