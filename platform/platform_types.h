// The values that pass between the game and its platform: what the platform interface
// (platform.h) and the platform's libraries below it (the operating system's part) share.
// Plain C++, no behaviour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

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

// The pad-state word of GetPadState: one bit per direction, then the buttons from bit 4 up
// (Button1 is bit 4; a joypad's buttons 1 to 24 set bits 4 to 27).
inline constexpr int PadDownBit = 0;
inline constexpr int PadLeftBit = 1;
inline constexpr int PadRightBit = 2;
inline constexpr int PadUpBit = 3;
inline constexpr int PadFirstButtonBit = 4;
inline constexpr int PadDown = 1 << PadDownBit;
inline constexpr int PadLeft = 1 << PadLeftBit;
inline constexpr int PadRight = 1 << PadRightBit;
inline constexpr int PadUp = 1 << PadUpBit;
// The bit of button n (1 for Button1, the button that decides; 2 cancels).
constexpr int PadButton(int n) { return 1 << (PadFirstButtonBit + n - 1); }

// Play types of PlaySound / PlayMusic.
inline constexpr int PlayBackground = 1;
inline constexpr int PlayLoop = 3;

// Requests the player makes with keys outside the pad word (bits of TakeRequests).
// The keys and buttons are the bindings' (Platform::Bindings); Alt+Enter always switches too.
inline constexpr unsigned RequestToggleFullScreen = 1u << 0;  // Alt+Enter or F11
inline constexpr unsigned RequestPause = 1u << 1;             // P or the controller's Start
inline constexpr unsigned RequestHelp = 1u << 2;              // F1, H or the controller's Back
// Not a toggle: the game pauses, and a pause already on stays on (a page that was hidden).
inline constexpr unsigned RequestPauseOn = 1u << 3;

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

}  // namespace Platform
