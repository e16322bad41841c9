// The operating system's part of the platform: files and the executable's own location.
// Each system has its own implementation file (os_posix.cpp for Linux and the other POSIX
// systems); the platforms forward their file operations here. Nothing in this header names a
// system call, so game code and the stand-in platform can include it anywhere.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform_types.h"

namespace Platform::Os {

// Full path of the running executable, or empty when the system does not tell.
std::string ExecutablePath();

// The directory of the running executable with its trailing separator, or empty.
std::string ExecutableDirectory();

// See Platform::Files::ReadFileContents. The one reader of whole files.
FileContents ReadFileContents(const std::string& path, std::size_t maxSize);

// See Platform::Files::ReplaceFileContents.
FileWrite ReplaceFileContents(const std::string& path, std::string_view contents);

// How long LockFile waits for a lock another process holds, and how often it looks again.
inline constexpr int LockWaitMilliseconds = 5000;
inline constexpr int LockRetryMilliseconds = 5;

// See Platform::Files::LockFile; waits at most waitMilliseconds (0: a single try).
LockAttempt LockFile(const std::string& path, int waitMilliseconds);

// Hands memory the C library's allocator holds but no longer uses back to the system (pages
// freed in the middle of the heap stay counted against the process otherwise). Where the C
// library has no such call, nothing.
void ReleaseFreedMemory();

// Large blocks (pictures and pixel buffers) are mapped on their own and given back to the
// system as soon as they are freed. glibc does so at first but raises its threshold after the
// first such block is freed, after which a freed picture stays counted against the game.
void ReturnLargeBlocksWhenFreed();

// The requests to end that come as signals beside the two SDL takes as a quit (SIGINT and
// SIGTERM): the terminal the game was started from closing (SIGHUP) and its quit key (SIGQUIT).
// By default they would end the process on the spot, losing the game in play; while caught
// they are only noted, and the platform closes the game as if its window were closed. A signal
// the game was started ignoring (nohup) stays ignored. Nothing where the system has no such
// signals.
void CatchCloseSignals();
// Gives the signals back their earlier handling.
void ReleaseCloseSignals();
// The name of the signal caught since CatchCloseSignals ("SIGHUP"), or null.
const char* CaughtCloseSignal();

// The program's arguments after its name, in UTF-8. On Windows they are read again from the
// wide-character command line: argv is in the narrow code page there, which loses every
// character it cannot spell ("C:\\設定" becomes "C:\\??" under code page 1252).
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Whether what the program prints to standard output and error reaches anyone. Always on
// POSIX systems. A Windows program without a console (the game) has them only when they were
// redirected, or once it has attached to the console of the program that started it (a
// command prompt), which this does when it can.
bool StandardStreamsReachable();

// Whether a folder of device files (/dev/ on Linux) names a graphics device: a DRM card or
// render node (dri/card*, dri/renderD*) or NVIDIA's own driver (nvidia*). Without one, OpenGL
// can only be drawn by the processor.
bool NamesGraphicsDevice(const std::string& deviceFolder);

// Whether this machine may have a GPU: false only where the system shows its graphics devices
// as files (Linux, the BSDs) and shows none; true elsewhere.
bool GraphicsDeviceMayExist();

// A question answered in a short-lived child process (a copy of this one), for answers whose
// finding would leave libraries loaded here for good (an OpenGL driver and its compiler). The
// child runs `work`, hands its text back through a pipe and ends; meanwhile this process goes
// on. Start it before this process has threads of its own: the child is a copy of the one
// thread that made it. Where the system cannot make such a child, `work` runs here at once.
class ChildAnswer {
 public:
  explicit ChildAnswer(const std::function<std::string()>& work);
  ~ChildAnswer();  // a child still running is ended
  ChildAnswer(const ChildAnswer&) = delete;
  ChildAnswer& operator=(const ChildAnswer&) = delete;

  // The child's text, waiting at most waitMilliseconds for it; nothing when the child failed,
  // ended without answering or took longer (it is ended then).
  std::optional<std::string> Take(int waitMilliseconds);

 private:
  int pid_ = -1;
  int pipe_ = -1;
  std::optional<std::string> answer_;  // answered already (here, or taken)
  void End();
};

}  // namespace Platform::Os
