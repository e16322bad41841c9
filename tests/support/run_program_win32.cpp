#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace TestSupport {
namespace {

// The arguments are UTF-8; the command line and the environment are UTF-16.
std::wstring Widen(const std::string& text) {
  if (text.empty()) return {};
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// One argument as CommandLineToArgvW and the C runtime read it back: in quotes (so that an
// empty argument and one with spaces or tabs stay one); inside them a quote is escaped with a
// backslash, and the backslashes just before a quote, or before the closing one, are doubled.
// Backslashes anywhere else stand for themselves.
void AppendQuoted(std::wstring& line, const std::wstring& argument) {
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

// The program's path is read by other rules (up to the closing quote, no escapes); a path
// holds no quote, so plain quotes keep its spaces.
std::wstring CommandLine(const std::vector<std::string>& arguments) {
  std::wstring line = L'"' + Widen(arguments.front()) + L'"';
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    line += L' ';
    AppendQuoted(line, Widen(arguments[i]));
  }
  return line;
}

// The name part of NAME=VALUE, with its '='. Windows keeps entries such as "=C:=C:\x" whose
// name starts with '='.
std::wstring NameOf(const std::wstring& entry) {
  const std::size_t equals = entry.find(L'=', 1);
  return equals == std::wstring::npos ? entry + L'=' : entry.substr(0, equals + 1);
}

// Ours with the run's entries put in place of those of the same name (names are compared
// without regard to case, as Windows does), as a block of NUL-ended entries sorted by name
// and ended by one more NUL.
std::wstring EnvironmentBlock(const std::vector<std::string>& changes) {
  const auto compareNames = [](const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE);
  };
  std::vector<std::wstring> entries;
  std::vector<std::wstring> changedNames;
  for (const std::string& change : changes) {
    entries.push_back(Widen(change));
    changedNames.push_back(NameOf(entries.back()));
  }
  const auto changed = [&](const std::wstring& name) {
    return std::any_of(changedNames.begin(), changedNames.end(), [&](const std::wstring& other) {
      return compareNames(name, other) == CSTR_EQUAL;
    });
  };
  wchar_t* strings = GetEnvironmentStringsW();
  for (const wchar_t* entry = strings; entry != nullptr && *entry != L'\0';) {
    const std::wstring text(entry);
    entry += text.size() + 1;
    if (!changed(NameOf(text))) entries.push_back(text);
  }
  if (strings != nullptr) FreeEnvironmentStringsW(strings);
  std::stable_sort(entries.begin(), entries.end(),
                   [&](const std::wstring& a, const std::wstring& b) {
                     return compareNames(NameOf(a), NameOf(b)) == CSTR_LESS_THAN;
                   });
  std::wstring block;
  for (const std::wstring& entry : entries) block += entry + L'\0';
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

// Exit codes from 0xC0000000 up are the system's error statuses: the process was ended by an
// exception it did not handle (an access violation, a stack overflow), the counterpart of a
// signal on POSIX systems.
constexpr DWORD kFirstErrorStatus = 0xC0000000;

}  // namespace

int RunProgram(const ProgramRun& run) {
  if (run.arguments.empty()) return -1;
  std::wstring commandLine = CommandLine(run.arguments);
  // The program itself, exactly (no search along PATH, no ".exe" added, as posix_spawn does);
  // a relative path is taken from the working folder, where POSIX systems look for it too.
  std::filesystem::path program = std::filesystem::path(Widen(run.arguments.front()));
  // (One with a root but no drive, "/work/x.exe", is on the current drive, not relative.)
  if (program.root_path().empty() && !run.workingDirectory.empty()) {
    program = run.workingDirectory / program;
  }
  const std::wstring programName = program.wstring();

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
  if (!CreateProcessW(programName.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                      CREATE_UNICODE_ENVIRONMENT, environment.data(),
                      directory.empty() ? nullptr : directory.c_str(), &startup, &process)) {
    return -1;
  }
  Handle processHandle(process.hProcess);
  Handle threadHandle(process.hThread);
  if (WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0) return -1;
  DWORD status = 0;
  if (!GetExitCodeProcess(process.hProcess, &status) || status >= kFirstErrorStatus) return -1;
  return static_cast<int>(status);
}

}  // namespace TestSupport
