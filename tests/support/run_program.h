// Runs a program from a test and waits for it: the arguments go to it as a vector, as they are
// (no shell reads them, so paths need no quoting), on POSIX systems and on Windows alike.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace TestSupport {

struct ProgramRun {
  // The program's path first (used as it is: no search along PATH; a relative one is taken from
  // the working folder), then its arguments, in UTF-8. On Windows they are quoted into one
  // command line that the program's C runtime and CommandLineToArgvW split back into these.
  std::vector<std::string> arguments;
  std::filesystem::path workingDirectory;  // empty: this process's current folder
  // Files that take the program's standard output and error (a relative name is taken from
  // this process's current folder); empty: the program writes to ours. The same file for
  // both takes them in the order they come.
  std::filesystem::path outputFile;
  std::filesystem::path errorFile;
  std::vector<std::string> environment;  // NAME=VALUE entries set on top of ours
};

// The program's exit status, or -1 when it could not be started or did not exit by itself (a
// signal ended it; on Windows an exception it did not handle, an exit code from 0xC0000000 up).
int RunProgram(const ProgramRun& run);

// The words of an option list kept as one text in a table of cases ("--lang en").
inline std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::size_t start = text.find_first_not_of(' ');
  while (start != std::string::npos) {
    const std::size_t end = text.find(' ', start);
    words.push_back(text.substr(start, end == std::string::npos ? end : end - start));
    start = text.find_first_not_of(' ', end == std::string::npos ? text.size() : end);
  }
  return words;
}

}  // namespace TestSupport
