/*
 * Starts a program with posix_spawn, handing it the argument vector directly, and blocks until it
 * ends. RunProgram queues the spawn file actions in order (change of folder, then output, then
 * error), builds the environment and the null-ended argv and envp arrays, spawns and waits. Those
 * arrays point into local string copies that must outlive the posix_spawn call.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

extern char** environ;

namespace TestSupport {
namespace {

// Ours with the run's entries put in place of those of the same name.
std::vector<std::string> Environment(const std::vector<std::string>& changes) {
  std::vector<std::string> entries;
  const auto changed = [&changes](const std::string& entry) {
    // The name keeps its '=' so "HOME=" matches no "HOMEDIR=..." change; an entry without '='
    // gives an empty name, which matches any change.
    const std::string name = entry.substr(0, entry.find('=') + 1);
    for (const std::string& change : changes) {
      if (change.compare(0, name.size(), name) == 0) return true;
    }
    return false;
  };
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!changed(*entry)) entries.emplace_back(*entry);
  }
  entries.insert(entries.end(), changes.begin(), changes.end());
  return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  // posix_spawn reads each array up to this null entry.
  pointers.push_back(nullptr);
  return pointers;
}

class FileActions {
 public:
  FileActions() { posix_spawn_file_actions_init(&actions_); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  posix_spawn_file_actions_t* Get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
};

}  // namespace

int RunProgram(const ProgramRun& run) {
  if (run.arguments.empty()) return -1;
  FileActions actions;
  if (!run.workingDirectory.empty() &&
      posix_spawn_file_actions_addchdir_np(actions.Get(), run.workingDirectory.c_str()) != 0) {
    return -1;
  }
  const auto redirect = [&actions](int target, const std::filesystem::path& file) {
    // absolute() runs here, in this process, because the chdir action queued earlier runs first in
    // the child and would move a relative name into the working folder.
    return posix_spawn_file_actions_addopen(actions.Get(), target,
                                            std::filesystem::absolute(file).c_str(),
                                            O_WRONLY | O_CREAT | O_TRUNC, 0644) == 0;
  };
  if (!run.outputFile.empty() && !redirect(STDOUT_FILENO, run.outputFile)) return -1;
  if (!run.errorFile.empty()) {
    const bool ok =
        run.errorFile == run.outputFile
            ? posix_spawn_file_actions_adddup2(actions.Get(), STDOUT_FILENO, STDERR_FILENO) == 0
            : redirect(STDERR_FILENO, run.errorFile);
    if (!ok) return -1;
  }
  // A copy, because Pointers needs writable strings and run is const.
  std::vector<std::string> arguments = run.arguments;
  std::vector<std::string> environment = Environment(run.environment);
  const std::vector<char*> argv = Pointers(arguments);
  const std::vector<char*> envp = Pointers(environment);
  pid_t pid = -1;
  // posix_spawn returns an error number instead of setting errno; any nonzero value means no child
  // exists.
  if (posix_spawn(&pid, argv[0], actions.Get(), nullptr, argv.data(), envp.data()) != 0) {
    return -1;
  }
  int status = 0;
  // A signal arriving during the wait interrupts waitpid; the wait is retried so the child's
  // status is not lost.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace TestSupport
