// The platform layer: every operation the game needs from the machine (window, drawing,
// images, fonts, sound, music, input, clock, files beside the executable, message boxes,
// random numbers) behind one interface. Game code calls only this; the SDL2 implementation
// is the real one, the recording stand-in serves tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// How the 1024 x 768 picture fills a window of another size: as large as fits with its
// aspect kept (black bars fill the rest), or by the largest whole factor that fits (sharp
// pixels; a window too small for one falls back to fitting).
enum class Scaling : int { Fit = 0, Integer = 1 };

// Blend modes of SetBlendMode. The parameter is clamped to 0..255.
enum class BlendMode : int { None = 0, Alpha = 1, Additive = 2 };

// A colour value as returned by GetColor (0x00RRGGBB).
using Color = std::uint32_t;

// Pad-state request codes: joypad number in the low bits, KeyboardBit adds the keyboard.
inline constexpr int KeyboardBit = 0x1000;

// Play types of PlaySound / PlayMusic.
inline constexpr int PlayBackground = 1;
inline constexpr int PlayLoop = 3;

// Requests the player makes with keys outside the pad word (bits of TakeRequests).
inline constexpr unsigned RequestToggleFullScreen = 1u << 0;  // Alt+Enter or F11
inline constexpr unsigned RequestPause = 1u << 1;             // P or the controller's Start
// Not a toggle: the game pauses, and a pause already on stays on (a page that was hidden).
inline constexpr unsigned RequestPauseOn = 1u << 2;

using GraphicsRestoreCallback = void (*)();

// Largest picture file read, plain or scrambled alike (a 4096 x 4096 picture stored as an
// uncompressed 24-bit BMP fits); a larger file is refused from its size, before anything is
// allocated for it.
inline constexpr std::size_t MaxPictureFileBytes = 64 * 1024 * 1024;
// What reading a whole file gave.
enum class ReadStatus { Ok, Missing, Unreadable };

struct FileContents {
  ReadStatus status = ReadStatus::Missing;
  std::string bytes;    // the whole file when Ok
  std::string problem;  // why it could not be read otherwise
};

// What replacing a file gave: `written` false with the reason in `problem` on failure.
struct FileWrite {
  bool written = false;
  std::string problem;
};

// A lock taken with Platform::LockFile: held until it is destroyed.
class FileLock {
 public:
  FileLock() = default;
  virtual ~FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
};

// What LockFile gave: the lock when it was taken. Otherwise `busy` when another holder kept it
// for the whole wait, or neither when the lock file cannot be used, with the reason in
// `problem` either way.
struct LockAttempt {
  std::unique_ptr<FileLock> lock;
  bool busy = false;
  std::string problem;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // ---- Set-up before Start (recorded, applied when the window is created) ----
  virtual void SetWindowCaption(std::string_view caption) = 0;
  virtual void SetWindowed(bool windowed) = 0;
  virtual void SetHardwareDrawing(bool hardware) = 0;
  virtual void SetVSyncWait(bool wait) = 0;
  virtual int SetScreenMode(int width, int height, int bitsPerPixel, int refreshRate) = 0;
  virtual void SetLogOutput(bool enabled) = 0;
  virtual void SetWindowPosition(int x, int y) = 0;
  virtual void SelectDisplay(int index) = 0;
  // May also change while running.
  virtual void SetScaling(Scaling scaling) = 0;

  // ---- Life cycle ----
  // 0 on success, -1 on failure (window, renderer, audio or input could not start).
  virtual int Start() = 0;
  virtual void Shutdown() = 0;
  // 0 while the window lives; nonzero once it was closed. While the window has been without
  // the focus since the previous call, waits for the next message first.
  virtual int ProcessMessages() = 0;
  // Whether the window has the keyboard focus (the game pauses while it has not).
  virtual bool HasFocus() = 0;
  // Writes one line to the log file (only when log output is on).
  virtual void Log(std::string_view line) = 0;

  // ---- Screen ----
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

  // ---- Sound effects (WAV, MP3) and music (MIDI) ----
  virtual int LoadSound(const std::string& path, int bufferCount) = 0;  // handle or -1
  virtual int LoadMusic(const std::string& path) = 0;                   // handle or -1
  virtual int SetSoundVolume(int level, int handle) = 0;
  virtual int PlaySound(int handle, int playType, bool fromTop) = 0;
  virtual int StopSound(int handle) = 0;
  virtual void SelectMidiMode(int mode) = 0;
  virtual int SetMusicVolume(int level) = 0;
  virtual int PlayMusic(int handle, int playType) = 0;
  virtual int StopMusic(int handle) = 0;

  // ---- Input, time, randomness ----
  // Adds the game controller mappings of a gamecontrollerdb.txt file; the number added, or -1
  // when the file is missing or unreadable.
  virtual int AddControllerMappings(const std::string& path) = 0;
  virtual int GetPadState(int code) = 0;
  virtual bool IsEscapeDown() = 0;
  // The requests made since the last call (Request* bits), each key press counted once.
  virtual unsigned TakeRequests() = 0;
  // Milliseconds since some start, top bit cleared (never negative).
  virtual std::int32_t GetMilliseconds() = 0;
  virtual void SleepMilliseconds(int ms) = 0;
  // Uniform integer in 0..n inclusive.
  virtual int Random(int n) = 0;

  // ---- Files ----
  // Reads the whole of a regular file of at most maxBytes bytes. Anything else (missing, a
  // directory, a named pipe, a device) is refused without blocking and without reading, and so
  // is a larger file, before anything is allocated. False when refused or unreadable.
  virtual bool ReadRegularFile(const std::string& path, std::size_t maxBytes,
                               std::vector<unsigned char>* bytes) = 0;

  // ---- System ----
  // Modal error box (title, text); returns when the player closed it.
  virtual void ShowErrorBox(std::string_view title, std::string_view text) = 0;
  // Full path of the running executable.
  virtual std::string ExecutablePath() = 0;

  // ---- Folders: where the game's data and settings are ----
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
  // Where the log file is written (Log.txt in the current folder until this is called).
  virtual void SetLogFile(const std::string& path) = 0;
  // Copies every log line to standard error as well, whether or not the log file is on.
  virtual void SetLogToStderr(bool copy) = 0;
  // ---- Files (the operating system's part lives in platform/os.h) ----
  // The directory of the running executable with its trailing separator; empty when unknown.
  virtual std::string ExecutableDirectory() = 0;
  // Reads a whole file without blocking on a pipe or device: Missing when nothing is there,
  // Unreadable when it is not a regular file, is larger than maxSize or a read failed.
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
  // The user's preferred locale as "ll" or "ll_CC" (for example "ja_JP"); empty when unknown.
  virtual std::string SystemLocale() = 0;

  // ---- The host the game runs in (a desktop process unless a platform says otherwise) ----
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
  // The last tap or click since the previous call, in back-buffer pixels; false when none.
  virtual bool TakePointerPress(int* /*x*/, int* /*y*/) { return false; }
};

// The platform the game runs on. Installed once by the entry point (or a test).
Platform& Get();
void Install(std::unique_ptr<Platform> platform);
// Removes and returns the installed platform (tests swap stand-ins).
std::unique_ptr<Platform> Uninstall();
// The real platform for where the game was built (the desktop, or a browser page).
std::unique_ptr<Platform> CreateHostPlatform();

}  // namespace Platform
