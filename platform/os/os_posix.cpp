// Files and the executable's location on Linux and the other POSIX systems.
#include <fcntl.h>
#include <sys/file.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/os/os.h"
#include "platform/os/os_common.h"

namespace Platform::Os {
namespace {

std::string ErrorText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// Follows symbolic links so that the link itself survives the rename; nothing when the chain
// is too long or cannot be read.
std::optional<std::string> ResolveLinks(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path current = path;
  for (int depth = 0; depth < 40; ++depth) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(current, error);
    if (error || !fs::is_symlink(status)) {
      return current.string();
    }
    const fs::path target = fs::read_symlink(current, error);
    if (error) {
      return std::nullopt;
    }
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  return std::nullopt;
}

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  // Closes now; false when the close reported an error (a delayed write failure).
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Writes `data` from the start of the file and cuts the file to its length.
bool Overwrite(int fd, std::string_view data) {
  return ::lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, data) &&
         ::ftruncate(fd, static_cast<off_t>(data.size())) == 0 && ::fsync(fd) == 0;
}

// Permissions for the replacement: those of the old file, or what a newly created file
// would get under the current umask.
mode_t ReplacementMode(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    return info.st_mode & 07777;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void SyncDirectory(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);  // best effort: the rename itself already happened
    ::close(fd);
  }
}

FileWrite Failure(std::string problem) { return FileWrite{false, std::move(problem)}; }

// Whether a file that exists may be written. A file without any write permission counts as
// read-only even for the superuser, who could write it: the player marked it so.
bool Writable(const std::string& path, const struct stat& info) {
  return (info.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
}

// Used where no file can be made or renamed beside the target but the target itself is
// writable: overwrites it. A failure part way puts the old contents back as far as it can.
FileWrite WriteInPlace(const std::string& target, std::string_view contents) {
  const FileContents old = ReadFileContents(target, contents.size() + (std::size_t{1} << 20));
  if (old.status != ReadStatus::Ok) {
    return Failure("cannot read " + target + " before writing it in place: " + old.problem);
  }
  Descriptor fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.Get() < 0) {
    return Failure("cannot open " + target + " for writing: " + ErrorText(errno));
  }
  if (!Overwrite(fd.Get(), contents)) {
    const int error = errno;
    Overwrite(fd.Get(), old.bytes);  // best effort
    return Failure("cannot write " + target + " in place: " + ErrorText(error));
  }
  if (!fd.Close()) {
    return Failure("cannot write " + target + " in place: " + ErrorText(errno));
  }
  return FileWrite{true, {}};
}

// An flock lock: closing the descriptor releases it (so does the end of the process, however
// it ends: a lock is never left behind).
class PosixFileLock final : public FileLock {
 public:
  explicit PosixFileLock(int fd) : fd_(fd) {}
  int Get() const { return fd_.Get(); }

 private:
  Descriptor fd_;
};

}  // namespace

std::string ExecutablePath() {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

FileWrite ReplaceFileContents(const std::string& path, std::string_view contents) {
  const std::optional<std::string> resolved = ResolveLinks(path);
  if (!resolved) {
    return Failure("cannot follow the link " + path);
  }
  const std::string& target = *resolved;
  struct stat info {};
  const bool exists = ::stat(target.c_str(), &info) == 0;
  if (exists && !S_ISREG(info.st_mode)) {
    return Failure(target + " is not a regular file");
  }
  const bool writable = exists && Writable(target, info);
  if (exists && !writable) {
    return Failure(target + " is read-only");
  }

  std::string temporary = target + ".tmp-XXXXXX";
  const int rawFd = ::mkstemp(temporary.data());
  if (rawFd < 0) {
    const int error = errno;
    if (writable) {
      return WriteInPlace(target, contents);
    }
    return Failure("cannot create a temporary file beside " + target + ": " + ErrorText(error));
  }
  Descriptor fd(rawFd);
  const bool written = ::fchmod(fd.Get(), ReplacementMode(target)) == 0 &&
                       WriteAll(fd.Get(), contents) && ::fsync(fd.Get()) == 0;
  const int writeError = errno;
  const bool closed = fd.Close();
  if (!written || !closed) {
    const int error = written ? errno : writeError;
    ::unlink(temporary.c_str());
    return Failure("cannot write " + temporary + ": " + ErrorText(error));
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    if (writable) {
      return WriteInPlace(target, contents);
    }
    return Failure("cannot replace " + target + ": " + ErrorText(error));
  }
  SyncDirectory(target);
  return FileWrite{true, {}};
}

LockAttempt LockFile(const std::string& path, int waitMilliseconds) {
  LockAttempt attempt;
  // Non-blocking so that a FIFO in the lock file's place cannot hang the caller.
  constexpr int Flags = O_CLOEXEC | O_NONBLOCK;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | Flags, 0666);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    fd = ::open(path.c_str(), O_RDONLY | Flags);  // flock needs no write access
  }
  if (fd < 0) {
    attempt.problem = "cannot open " + path + ": " + ErrorText(errno);
    return attempt;
  }
  auto lock = std::make_unique<PosixFileLock>(fd);
  struct stat info {};
  if (::fstat(lock->Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    attempt.problem = path + " is not a regular file";
    return attempt;
  }
  for (int waited = 0;;) {
    if (::flock(lock->Get(), LOCK_EX | LOCK_NB) == 0) {
      attempt.lock = std::move(lock);
      return attempt;
    }
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      attempt.problem = "cannot lock " + path + ": " + ErrorText(errno);
      return attempt;
    }
    if (waited >= waitMilliseconds) {
      attempt.busy = true;
      attempt.problem =
          path + " is still locked by another process after " + std::to_string(waited) + " ms";
      return attempt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(LockRetryMilliseconds));
    waited += LockRetryMilliseconds;
  }
}

void ReleaseFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void ReturnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
  constexpr int LargeBlockBytes = 256 * 1024;  // a 256 x 256 picture
  mallopt(M_MMAP_THRESHOLD, LargeBlockBytes);
#endif
}

namespace {

struct CloseSignal {
  int number;
  const char* name;
};
constexpr std::array<CloseSignal, 2> kCloseSignals{{{SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"}}};

// The handling each signal had before CatchCloseSignals, while caught.
std::array<std::optional<struct sigaction>, kCloseSignals.size()> previousActions;
// The last signal caught, or 0. Only the handler writes it, and only a whole value.
volatile std::sig_atomic_t caughtSignal = 0;

void NoteSignal(int number) { caughtSignal = number; }

}  // namespace

void CatchCloseSignals() {
  caughtSignal = 0;
  for (std::size_t i = 0; i < kCloseSignals.size(); ++i) {
    struct sigaction previous {};
    if (previousActions[i] || ::sigaction(kCloseSignals[i].number, nullptr, &previous) != 0 ||
        previous.sa_handler != SIG_DFL) {
      continue;  // already caught, or handled or ignored by someone else (nohup)
    }
    struct sigaction action {};
    action.sa_handler = &NoteSignal;
    ::sigemptyset(&action.sa_mask);
    // Interrupted reads and writes go on; waits for events are cut short all the same.
    action.sa_flags = SA_RESTART;
    if (::sigaction(kCloseSignals[i].number, &action, nullptr) == 0) previousActions[i] = previous;
  }
}

void ReleaseCloseSignals() {
  for (std::size_t i = 0; i < kCloseSignals.size(); ++i) {
    if (!previousActions[i]) continue;
    ::sigaction(kCloseSignals[i].number, &*previousActions[i], nullptr);
    previousActions[i].reset();
  }
}

const char* CaughtCloseSignal() {
  const int number = caughtSignal;
  for (const CloseSignal& signal : kCloseSignals) {
    if (signal.number == number) return signal.name;
  }
  return nullptr;
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

bool StandardStreamsReachable() { return true; }

bool GraphicsDeviceMayExist() {
#if defined(__linux__) || defined(__FreeBSD__) || defined(__OpenBSD__) || defined(__NetBSD__)
  return NamesGraphicsDevice("/dev/");
#else
  return true;  // no device files to go by (macOS): ask the driver
#endif
}

ChildAnswer::ChildAnswer(const std::function<std::string()>& work) {
  int ends[2] = {-1, -1};
  if (pipe(ends) != 0) {
    answer_ = work();
    return;
  }
  fcntl(ends[0], F_SETFD, FD_CLOEXEC);
  fcntl(ends[1], F_SETFD, FD_CLOEXEC);
  const pid_t pid = fork();
  if (pid == 0) {
    close(ends[0]);
    const std::string text = work();
    std::size_t written = 0;
    while (written < text.size()) {
      const ssize_t n = write(ends[1], text.data() + written, text.size() - written);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) _exit(1);
      written += static_cast<std::size_t>(n);
    }
    // Without running this process's exit handlers or destructors: they are the parent's.
    _exit(0);
  }
  close(ends[1]);
  if (pid < 0) {
    close(ends[0]);
    answer_ = work();
    return;
  }
  pid_ = pid;
  pipe_ = ends[0];
}

ChildAnswer::~ChildAnswer() { End(); }

std::optional<std::string> ChildAnswer::Take(int waitMilliseconds) {
  if (pid_ < 0) return std::exchange(answer_, std::nullopt);
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMilliseconds);
  std::string text;
  bool ended = false;
  while (!ended) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left < 0) break;
    pollfd readable{pipe_, POLLIN, 0};
    const int ready = poll(&readable, 1, static_cast<int>(left) + 1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    std::array<char, 512> buffer{};
    const ssize_t n = read(pipe_, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ended = true;
    } else {
      text.append(buffer.data(), static_cast<std::size_t>(n));
    }
  }
  int status = 0;
  const bool exited = ended && waitpid(pid_, &status, 0) == pid_;
  if (exited) pid_ = -1;
  End();
  if (!exited || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

void ChildAnswer::End() {
  if (pipe_ >= 0) close(pipe_);
  pipe_ = -1;
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
}

}  // namespace Platform::Os
