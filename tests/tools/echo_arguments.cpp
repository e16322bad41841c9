// lumivesk-echo-arguments [ARGUMENT...]: writes back the arguments it was given, each ended by
// a NUL byte, so that a test can compare them byte for byte with those it passed.
//
// Standard output gets them as the system split them: on Windows as CommandLineToArgvW reads
// the command line, in UTF-8. Standard error gets them as main received them from the C
// runtime (on Windows its own split of the command line, in the ANSI code page).
//
// The environment variable LUMIVESK_ECHO_EXIT sets how it ends: a number is the exit status;
// "crash" ends it abnormally (SIGKILL on POSIX systems, which leaves no core file; on Windows
// the status of an access violation, as after an exception nothing handled).
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

#ifdef _WIN32
std::string Narrow(const wchar_t* text) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 1) return {};
  std::string result(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), bytes, nullptr, nullptr);
  result.pop_back();  // the NUL WideCharToMultiByte counted
  return result;
}

// The arguments after the program's path as CommandLineToArgvW splits the command line.
std::vector<std::string> SystemArguments(int, char**) {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; words != nullptr && i < count; ++i) arguments.push_back(Narrow(words[i]));
  LocalFree(words);
  return arguments;
}
#else
std::vector<std::string> SystemArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}
#endif

void Write(std::FILE* stream, const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    std::fwrite(argument.c_str(), 1, argument.size() + 1, stream);  // with its NUL
  }
  std::fflush(stream);
}

[[noreturn]] void Crash() {
#ifdef _WIN32
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(EXCEPTION_ACCESS_VIOLATION));
#else
  std::raise(SIGKILL);
#endif
  std::abort();
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // Bytes as they are: no "\r" added before a line break.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  Write(stdout, SystemArguments(argc, argv));
  Write(stderr, std::vector<std::string>(argv + 1, argv + argc));
  const char* end = std::getenv("LUMIVESK_ECHO_EXIT");
  if (end == nullptr) return 0;
  if (std::strcmp(end, "crash") == 0) Crash();
  return std::atoi(end);
}
