#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace TestSupport {
namespace {

std::wstring Widen(const std::string& text) {
  if (text.empty()) return {};
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// One argument as the C runtime's command-line parser reads it back: in quotes, a quote
// escaped with a backslash, and the backslashes before a quote (or the closing one) doubled.
void AppendQuoted(std::wstring& line, const std::wstring& argument) {
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    const std::size_t times = c == L'"' ? 2 * backslashes + 1 : backslashes;
    line.append(times, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

// Ours with the run's entries put in place of those of the same name, as a block of
// NUL-ended entries ended by one more NUL.
std::wstring EnvironmentBlock(const std::vector<std::string>& changes) {
  std::vector<std::wstring> wideChanges;
  for (const std::string& change : changes) wideChanges.push_back(Widen(change));
  std::wstring block;
  wchar_t* strings = GetEnvironmentStringsW();
  for (const wchar_t* entry = strings; entry != nullptr && *entry != L'\0';) {
    const std::wstring text(entry);
    entry += text.size() + 1;
    const std::wstring name = text.substr(0, text.find(L'=', 1) + 1);
    bool changed = false;
    for (const std::wstring& change : wideChanges) {
      changed = changed || _wcsnicmp(change.c_str(), name.c_str(), name.size()) == 0;
    }
    if (!changed) block += text + L'\0';
  }
  if (strings != nullptr) FreeEnvironmentStringsW(strings);
  for (const std::wstring& change : wideChanges) block += change + L'\0';
  block += L'\0';
  return block;
}

class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

// A file the program inherits as a standard handle; invalid when it cannot be made.
HANDLE OpenForChild(const std::filesystem::path& path) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(path.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

int RunProgram(const ProgramRun& run) {
  if (run.arguments.empty()) return -1;
  std::wstring commandLine;
  for (const std::string& argument : run.arguments) {
    if (!commandLine.empty()) commandLine += L' ';
    AppendQuoted(commandLine, Widen(argument));
  }
  Handle output(run.outputFile.empty() ? INVALID_HANDLE_VALUE : OpenForChild(run.outputFile));
  const bool shared = !run.errorFile.empty() && run.errorFile == run.outputFile;
  Handle error(run.errorFile.empty() || shared ? INVALID_HANDLE_VALUE
                                               : OpenForChild(run.errorFile));
  if ((!run.outputFile.empty() && output.Get() == INVALID_HANDLE_VALUE) ||
      (!run.errorFile.empty() && !shared && error.Get() == INVALID_HANDLE_VALUE)) {
    return -1;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = run.outputFile.empty() ? GetStdHandle(STD_OUTPUT_HANDLE) : output.Get();
  startup.hStdError = run.errorFile.empty() ? GetStdHandle(STD_ERROR_HANDLE)
                      : shared              ? output.Get()
                                            : error.Get();
  std::wstring environment = EnvironmentBlock(run.environment);
  const std::wstring directory = run.workingDirectory.wstring();
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                      CREATE_UNICODE_ENVIRONMENT, environment.data(),
                      directory.empty() ? nullptr : directory.c_str(), &startup, &process)) {
    return -1;
  }
  Handle processHandle(process.hProcess);
  Handle threadHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  if (!GetExitCodeProcess(process.hProcess, &status)) return -1;
  return static_cast<int>(status);
}

}  // namespace TestSupport
