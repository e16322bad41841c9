// A platform that records every call: its name and typed arguments (a RecordedCall), or its
// text line when a sink takes the lines. Alone it is the stand-in the unit
// tests run the game logic against (scripted pad words, a virtual clock, a fixed random
// sequence, fake pictures and sounds registered by path); wrapped around a real platform it
// forwards every call and serves as the harness's call trace.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/stand_in/memory_files.h"
#include "platform/stand_in/recorded_call.h"
#include "platform/stand_in/virtual_display.h"

namespace Platform {

class RecordingPlatform : public Platform {
 public:
  using LineSink = std::function<void(const std::string&)>;

  // With an inner platform every call is forwarded to it; with a sink the calls go there as
  // text lines (RecordedCall::Text) instead of into `calls`.
  explicit RecordingPlatform(Platform* inner = nullptr, LineSink sink = {});

  // ---- What was called ----
  std::vector<RecordedCall> calls;
  bool recording = true;
  void ClearCalls() { calls.clear(); }
  // Number of recorded calls equal to `call`.
  int Count(const RecordedCall& call) const;
  // The recorded calls of one name, and their number.
  int CountNamed(std::string_view name) const;
  std::vector<RecordedCall> CallsNamed(std::string_view name) const;

  // ---- Stand-in behaviour (used when there is no inner platform) ----
  int padWord = 0;   // joypad 1 with the keyboard (codes 0x1001, 0x1000, 1)
  int padWord2 = 0;  // joypad 2 (code 0x1002 or 2)
  bool escapeDown = false;
  unsigned requests = 0;  // TakeRequests returns these and clears them
  int processMessagesResult = 0;
  bool focus = true;                      // HasFocus
  bool waitForMessages = false;           // SetWaitForMessages
  Bindings bindings = DefaultBindings();  // SetBindings (not recorded: every start sets them)
  std::optional<Control> pressedControl;  // TakePressedControl returns it and clears it
  int controllerMappings = -1;            // AddControllerMappings
  int startResult = 0;
  std::int32_t clock = 0;  // GetMilliseconds; SleepMilliseconds advances it
  // When set, each Present advances the clock to the simulated display's next refresh.
  std::optional<VirtualDisplay> display;
  // Random(n) returns randomValues[k] % (n + 1) for k = 0, 1, 2, ... (cycling); when empty,
  // a fixed pseudo-random sequence.
  std::vector<int> randomValues;
  std::size_t randomIndex = 0;
  int fontSize = 16;
  int fontType = 0;
  std::string executablePath = "/tmp/lumivesk-test/lumivesk";
  // Files and folders are kept in memory: no real file is touched. When a test sets a fault,
  // every ReplaceFileContents fails with this text and writes nothing.
  MemoryFiles files;
  std::string replaceFault;
  int filesReplaced = 0;  // successful ReplaceFileContents calls
  // When set, LockFile finds every lock held by another copy of the game for the whole wait.
  bool locksBusy = false;
  // The player's own folder (made in `files` when asked to create it); when empty there is
  // none, and userDataProblem says why.
  std::string userDataFolder = "/home/player/.local/share/lumivesk/";
  std::string userDataProblem = "no home folder";
  std::string systemLocale = "ja_JP";  // tests run in Japanese unless they say otherwise
  // The host: a desktop by default; a browser page cannot quit and fixes the display.
  bool canQuit = true;
  bool displaySettingsFixed = false;
  int settingsWrites = 0;  // SettingsWritten calls
  // Taps handed out by TakePointerPress, one per call, first in first out.
  std::vector<std::pair<int, int>> taps;
  std::vector<std::string> errorBoxes;  // "TITLE: TEXT"
  std::vector<std::string> logLines;
  GraphicsRestoreCallback restoreCallback = nullptr;

  // Fake files: a picture of the given size, a sound, a piece of music.
  void AddImageFile(const std::string& path, int width, int height);
  void AddSoundFile(const std::string& path);
  void AddMusicFile(const std::string& path);
  // Loses every image and calls the restore callback, as after a lost drawing device.
  void TriggerGraphicsRestore();
  bool IsValidImage(int handle) const;
  // Size of the picture a memory buffer holds (PNG, BMP, GIF or JPEG header), or false.
  static bool ReadPictureSize(const unsigned char* data, std::size_t size, int* width, int* height);

  // ---- Platform ----
  void SetWindowCaption(std::string_view caption) override;
  void SetWindowed(bool windowed) override;
  void SetHardwareDrawing(bool hardware) override;
  void SetVSyncWait(bool wait) override;
  int SetScreenMode(int width, int height, int bitsPerPixel, int refreshRate) override;
  void SetLogOutput(bool enabled) override;
  void SetWindowPosition(int x, int y) override;
  void SelectDisplay(int index) override;
  void SetScaling(Scaling scaling) override;
  // Passed on without a record: the picture's shape is the inner platform's to choose, and a
  // trace reads the same whatever the window's shape.
  void SetPortraitScreenSize(int width, int height) override {
    if (inner_) inner_->SetPortraitScreenSize(width, height);
  }
  bool PortraitScreen() const override { return inner_ != nullptr && inner_->PortraitScreen(); }
  int Start() override;
  void Shutdown() override;
  int ProcessMessages() override;
  bool HasFocus() override;
  void SetWaitForMessages(bool wait) override;
  void Log(std::string_view line) override;
  void SetDrawTargetBackBuffer() override;
  void SetTransparentColor(int r, int g, int b) override;
  void ClearDrawTarget() override;
  void Present() override;
  void SetDrawBrightness(int r, int g, int b) override;
  void SetBlendMode(BlendMode mode, int parameter) override;
  Color GetColor(int r, int g, int b) override;
  void DrawBox(int x1, int y1, int x2, int y2, Color color, bool filled) override;
  void DrawString(int x, int y, std::string_view text, Color color) override;
  int SetFontSize(int size) override;
  int SetFontType(int type) override;
  int GetFontSize() override;
  int GetFontType() override;
  int GetStringWidth(std::string_view text) override;
  void DrawEdgedString(int x, int y, std::string_view text, Color color, Color edgeColor) override;
  int LoadDividedImage(const std::string& path, int totalCells, int across, int down, int cellWidth,
                       int cellHeight, int* handles) override;
  int CreateDividedImageFromMemory(const void* data, std::size_t size, int totalCells, int across,
                                   int down, int cellWidth, int cellHeight, int* handles) override;
  void DeleteAllImages() override;
  void SetGraphicsRestoreCallback(GraphicsRestoreCallback callback) override;
  int GetImageSize(int handle, int* width, int* height) override;
  int DrawRotated(int x, int y, double scale, double angle, int handle, bool transparent,
                  bool mirror) override;
  int DrawRotatedAbout(int x, int y, int cx, int cy, double scale, double angle, int handle,
                       bool transparent, bool mirror) override;
  int DrawStretched(int x1, int y1, int x2, int y2, int handle, bool transparent) override;
  int LoadSound(const std::string& path, int bufferCount) override;
  int LoadMusic(const std::string& path) override;
  int SetSoundVolume(int level, int handle) override;
  int PlaySound(int handle, int playType, bool fromTop) override;
  int StopSound(int handle) override;
  void SelectMidiMode(int mode) override;
  int SetMusicVolume(int level) override;
  int PlayMusic(int handle, int playType) override;
  int StopMusic(int handle) override;
  int AddControllerMappings(const std::string& path) override;
  int GetPadState(int code) override;
  bool IsEscapeDown() override;
  unsigned TakeRequests() override;
  void SetBindings(const Bindings& bindings) override;
  std::optional<Control> TakePressedControl() override;
  std::int32_t GetMilliseconds() override;
  void SleepMilliseconds(int ms) override;
  int Random(int n) override;
  void ShowErrorBox(std::string_view title, std::string_view text) override;
  std::string ExecutablePath() override;
  // Folders are the ones in `files`.
  bool PathExists(const std::string& path) override;
  bool IsDirectory(const std::string& path) override;
  bool MayWrite(const std::string& path) override;
  bool MakeDirectories(const std::string& path, std::string* problem) override;
  std::string UserDataFolder(bool create, std::string* problem) override;
  void SetLogFile(const std::string& path) override;
  void SetLogToStderr(bool copy) override;
  std::string ExecutableDirectory() override;
  FileContents ReadFileContents(const std::string& path, std::size_t maxSize) override;
  FileWrite ReplaceFileContents(const std::string& path, std::string_view contents) override;
  LockAttempt LockFile(const std::string& lockPath) override;
  std::string SystemLocale() override;
  bool CanQuit() const override;
  bool DisplaySettingsFixed() const override;
  void SettingsWritten() override;
  bool TakePointerPress(int* x, int* y) override;

  // First handle of each kind, so a recorded line tells what a handle is.
  static constexpr int FirstImageHandle = 100;
  static constexpr int FirstSoundHandle = 1000;
  static constexpr int FirstMusicHandle = 2000;

 private:
  struct FakeImage {
    int width;
    int height;
    bool valid;
  };

  template <typename... Args>
  void Record(std::string_view name, const Args&... args);
  int MakeCells(int pictureWidth, int pictureHeight, int totalCells, int across, int down,
                int cellWidth, int cellHeight, int* handles);

  Platform* inner_;
  LineSink sink_;
  std::string line_;  // the sink's line, reused so that tracing a call allocates nothing
  std::map<std::string, std::pair<int, int>> imageFiles_;
  std::set<std::string> soundFiles_;
  std::set<std::string> musicFiles_;
  std::vector<FakeImage> images_;  // index = handle - FirstImageHandle
  int soundCount_ = 0;
  int musicCount_ = 0;
  std::uint32_t randomState_ = 12345;
};

}  // namespace Platform
