// The platform layer: every operation the game needs from the machine (window, drawing,
// images, fonts, sound, music, input, clock, files beside the executable, message boxes,
// random numbers) behind one interface. Game code calls only this; the SDL2 implementation
// is the real one, the recording stand-in serves tests.
//
// The interface comes in five narrow parts that Platform combines: Screen (the window, drawing,
// the default font and pictures), Audio (sound effects and music), Input (pad state, the
// player's requests, clock and randomness), Files (files, folders and the executable's place)
// and Host (life cycle, the log, error boxes and the host's own ways). The parts are virtual
// bases, so an implementation of one part (the operating system's Files, platform/os/) serves
// any platform that inherits it beside Platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bindings.h"
#include "platform/platform_types.h"

namespace Platform {

class Screen {
 public:
  virtual ~Screen() = default;

  // ---- Set-up before Start (recorded, applied when the window is created) ----
  virtual void SetWindowCaption(std::string_view caption) = 0;
  virtual void SetWindowed(bool windowed) = 0;
  virtual void SetHardwareDrawing(bool hardware) = 0;
  virtual void SetVSyncWait(bool wait) = 0;
  virtual int SetScreenMode(int width, int height, int bitsPerPixel, int refreshRate) = 0;
  virtual void SetWindowPosition(int x, int y) = 0;
  virtual void SelectDisplay(int index) = 0;
  // May also change while running.
  virtual void SetScaling(Scaling scaling) = 0;
  // A second picture size for a window taller than wide (a phone held upright), offered before
  // Start; without one the screen mode's size serves every window.
  virtual void SetPortraitScreenSize(int /*width*/, int /*height*/) {}
  // Whether the picture is the portrait size: the window started taller than wide and a
  // portrait size was offered. Decided by Start; the game lays its screens out for it.
  virtual bool PortraitScreen() const { return false; }

  // ---- Drawing on the back buffer ----
  virtual void SetDrawTargetBackBuffer() = 0;
  virtual void SetTransparentColor(int r, int g, int b) = 0;
  virtual void ClearDrawTarget() = 0;
  virtual void Present() = 0;
  virtual void SetDrawBrightness(int r, int g, int b) = 0;
  virtual void SetBlendMode(BlendMode mode, int parameter) = 0;
  virtual Color GetColor(int r, int g, int b) = 0;
  // Fills (or outlines) the rectangle from (x1, y1) up to but not including (x2, y2).
  virtual void DrawBox(int x1, int y1, int x2, int y2, Color color, bool filled) = 0;
  // Draws UTF-8 text with its top-left at (x, y) in the default font.
  virtual void DrawString(int x, int y, std::string_view text, Color color) = 0;

  // ---- Default font ----
  virtual int SetFontSize(int size) = 0;  // -1 means 16
  virtual int SetFontType(int type) = 0;  // -1 means 0; bit 0 edge, bit 1 anti-aliased
  virtual int GetFontSize() = 0;          // -1 when there is no default font
  virtual int GetFontType() = 0;
  // Width in pixels of the text drawn with the default font (0 when there is none).
  virtual int GetStringWidth(std::string_view text) = 0;
  virtual void DrawEdgedString(int x, int y, std::string_view text, Color color,
                               Color edgeColor) = 0;

  // ---- Images: handles >= 0, one per cell of a divided picture ----
  // 0 when the picture was decoded and is at least across*cellW by down*cellH; handles then
  // holds totalCells handles, row-major. Any other result is failure with nothing kept.
  virtual int LoadDividedImage(const std::string& path, int totalCells, int across, int down,
                               int cellWidth, int cellHeight, int* handles) = 0;
  // The same from a buffer in memory; the format is recognised from the data itself.
  virtual int CreateDividedImageFromMemory(const void* data, std::size_t size, int totalCells,
                                           int across, int down, int cellWidth, int cellHeight,
                                           int* handles) = 0;
  virtual void DeleteAllImages() = 0;
  // Called after the drawing device was recreated and every image is gone.
  virtual void SetGraphicsRestoreCallback(GraphicsRestoreCallback callback) = 0;
  virtual int GetImageSize(int handle, int* width, int* height) = 0;
  virtual int DrawRotated(int x, int y, double scale, double angle, int handle, bool transparent,
                          bool mirror) = 0;
  virtual int DrawRotatedAbout(int x, int y, int cx, int cy, double scale, double angle, int handle,
                               bool transparent, bool mirror) = 0;
  virtual int DrawStretched(int x1, int y1, int x2, int y2, int handle, bool transparent) = 0;
};

// Sound effects (WAV, MP3) and music (MIDI).
class Audio {
 public:
  virtual ~Audio() = default;

  virtual int LoadSound(const std::string& path, int bufferCount) = 0;  // handle or -1
  virtual int LoadMusic(const std::string& path) = 0;                   // handle or -1
  virtual int SetSoundVolume(int level, int handle) = 0;
  virtual int PlaySound(int handle, int playType, bool fromTop) = 0;
  virtual int StopSound(int handle) = 0;
  virtual void SelectMidiMode(int mode) = 0;
  virtual int SetMusicVolume(int level) = 0;
  virtual int PlayMusic(int handle, int playType) = 0;
  virtual int StopMusic(int handle) = 0;
};

// Input, time, randomness.
class Input {
 public:
  virtual ~Input() = default;

  // Adds the game controller mappings of a gamecontrollerdb.txt file; the number added, or -1
  // when the file is missing or unreadable.
  virtual int AddControllerMappings(const std::string& path) = 0;
  // The pad-state word (Pad* bits) of a request code (KeyboardBit and a joypad number).
  virtual int GetPadState(int code) = 0;
  virtual bool IsEscapeDown() = 0;
  // The keys and buttons of the actions from now on: the pad word's directions, Decide and
  // Cancel, and the requests for pause, full screen and help. DefaultBindings until called.
  virtual void SetBindings(const Bindings& /*bindings*/) {}
  // The next key or controller button that goes down, taken for binding it (the game shows a
  // page that asks for one): nothing until one does. While asked for, presses are still seen
  // as usual. A host without keys of its own answers nothing.
  virtual std::optional<Control> TakePressedControl() { return std::nullopt; }
  // The requests made since the last call (Request* bits), each key press counted once.
  virtual unsigned TakeRequests() = 0;
  // The last tap or click since the previous call, in back-buffer pixels; false when none.
  virtual bool TakePointerPress(int* /*x*/, int* /*y*/) { return false; }
  // Milliseconds since some start, top bit cleared (never negative).
  virtual std::int32_t GetMilliseconds() = 0;
  virtual void SleepMilliseconds(int ms) = 0;
  // Uniform integer in 0..n inclusive.
  virtual int Random(int n) = 0;
};

// Files and folders: where the game's data and settings are. The operating system's
// implementation is OsFiles (platform/os/os_files.h).
class Files {
 public:
  virtual ~Files() = default;

  // Reads a whole file without blocking on a pipe or device: Missing when nothing is there,
  // Unreadable when it is not a regular file, is larger than maxSize (refused from its size,
  // before anything is allocated) or a read failed.
  virtual FileContents ReadFileContents(const std::string& path, std::size_t maxSize) = 0;
  // Replaces the whole contents of the file at path, creating it when missing. A symbolic
  // link is kept and its target written. A file that exists but may not be written is
  // refused. The new contents go to a temporary file beside the old one that is renamed over
  // it, so an interruption leaves the old or the new file; where that cannot be done but the
  // file itself is writable, it is written in place. On failure the old contents stay.
  virtual FileWrite ReplaceFileContents(const std::string& path, std::string_view contents) = 0;
  // Takes the lock on the file at lockPath, made empty when missing and left in place
  // afterwards. Every process that locks the same file takes turns: while another holds it,
  // this waits for it, at most a few seconds (then `busy`). It guards a file whose contents
  // are read, changed and replaced in one step (Game.ini, by copies of the game running at
  // once); the lock file is a separate one since replacing a file makes a new one.
  virtual LockAttempt LockFile(const std::string& lockPath) = 0;
  virtual bool PathExists(const std::string& path) = 0;
  virtual bool IsDirectory(const std::string& path) = 0;
  // Whether this process may write the file at path, or create files in the folder at path.
  virtual bool MayWrite(const std::string& path) = 0;
  // Creates the folder and its missing parents; false with the reason in *problem.
  virtual bool MakeDirectories(const std::string& path, std::string* problem) = 0;
  // The player's own folder for the game's settings, with a trailing separator
  // ($XDG_DATA_HOME/lumivesk/ on Linux, %APPDATA%\lumivesk\ on Windows), created when `create`.
  // Empty, with the reason in *problem, when there is none.
  virtual std::string UserDataFolder(bool create, std::string* problem) = 0;
  // Full path of the running executable.
  virtual std::string ExecutablePath() = 0;
  // The directory of the running executable with its trailing separator; empty when unknown.
  virtual std::string ExecutableDirectory() = 0;
  // The user's preferred locale as "ll" or "ll_CC" (for example "ja_JP"); empty when unknown.
  virtual std::string SystemLocale() = 0;
};

// The life cycle, the log, error boxes, and the host the game runs in (a desktop process
// unless a platform says otherwise).
class Host {
 public:
  virtual ~Host() = default;

  // 0 on success, -1 on failure (window, renderer, audio or input could not start).
  virtual int Start() = 0;
  virtual void Shutdown() = 0;
  // 0 while the window lives; nonzero once it was closed. While the window has been without
  // the focus since the previous call, waits for the next message first.
  virtual int ProcessMessages() = 0;
  // Whether the window has the keyboard focus (the game pauses while it has not).
  virtual bool HasFocus() = 0;
  // While set (the player paused the game), ProcessMessages waits for the next message first,
  // as it does without the focus: a game that stands still costs nothing between key presses.
  // A host that cannot wait (a browser) or whose input is scripted ignores it.
  virtual void SetWaitForMessages(bool /*wait*/) {}

  // Whether log lines go to the log file (set before Start).
  virtual void SetLogOutput(bool enabled) = 0;
  // Writes one line to the log file (only when log output is on).
  virtual void Log(std::string_view line) = 0;
  // Where the log file is written (Log.txt in the current folder until this is called).
  virtual void SetLogFile(const std::string& path) = 0;
  // Copies every log line to standard error as well, whether or not the log file is on.
  virtual void SetLogToStderr(bool copy) = 0;

  // Modal error box (title, text); returns when the player closed it.
  virtual void ShowErrorBox(std::string_view title, std::string_view text) = 0;

  // Calls frame() until it returns false. A browser cannot block: it calls frame() once per
  // display frame instead, and this does not return to the caller.
  virtual void RunLoop(const std::function<bool()>& frame) {
    while (frame()) {
    }
  }
  // False where the program never ends (a browser page): quitting goes back to the title.
  virtual bool CanQuit() const { return true; }
  // True where the window mode, the drawing method and the frame pacing are the host's to
  // choose (a browser), so the settings menu cannot change them.
  virtual bool DisplaySettingsFixed() const { return false; }
  // Called after the settings file was written: a host that keeps files elsewhere stores it.
  virtual void SettingsWritten() {}
};

// The whole platform the game runs on.
class Platform : public virtual Screen,
                 public virtual Audio,
                 public virtual Input,
                 public virtual Files,
                 public virtual Host {};

// The platform the game runs on. Installed once by the entry point (or a test).
Platform& Get();
void Install(std::unique_ptr<Platform> platform);
// Removes and returns the installed platform (tests swap stand-ins).
std::unique_ptr<Platform> Uninstall();

}  // namespace Platform
