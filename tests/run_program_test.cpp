// Running a program from a test (TestSupport::RunProgram) on every system: each argument
// reaches the program as it was given, whatever spaces, quotes, backslashes or letters it
// holds (on Windows they travel as one quoted command line); exit statuses, crashes, the
// environment and the standard output and error files.
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/scratch_folder.h"
#include "tests/support/environment.h"

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr bool kMainTakesAnsi = true;
#else
constexpr bool kMainTakesAnsi = false;
#endif

// The NUL-ended texts in a file the echo program wrote.
std::vector<std::string> Texts(const fs::path& file) {
  const std::string bytes = TestFiles::ReadText(file);
  std::vector<std::string> texts;
  std::size_t start = 0;
  for (std::size_t end = bytes.find('\0'); end != std::string::npos;
       end = bytes.find('\0', start)) {
    texts.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return texts;
}

bool Ascii(const std::vector<std::string>& texts) {
  return std::all_of(texts.begin(), texts.end(), [](const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  });
}

class RunProgramTest : public ::testing::Test {
 protected:
  // Runs the echo program with arguments; its exit status.
  int Echo(const std::vector<std::string>& arguments,
           const std::vector<std::string>& environment = {}) {
    TestSupport::ProgramRun run;
    run.arguments = {LUMIVESK_ECHO_ARGUMENTS};
    run.arguments.insert(run.arguments.end(), arguments.begin(), arguments.end());
    run.outputFile = output;
    run.errorFile = errors;
    run.environment = environment;
    return TestSupport::RunProgram(run);
  }

  TestFiles::ScratchFolder folder{"lumivesk-run-"};
  const fs::path output = folder.Path() / "output.bin";
  const fs::path errors = folder.Path() / "errors.bin";
};

TEST_F(RunProgramTest, EveryArgumentArrivesAsItWasGiven) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
  };
  const std::vector<Case> cases{
      {"plain words", {"one", "two"}},
      {"spaces and tabs", {"two words", " leading", "trailing ", "tab\there", "new\nline"}},
      {"empty arguments", {"", "between", "", ""}},
      {"quotes", {"say \"hi\"", "\"", "\"\"", "it's"}},
      {"backslashes not before a quote", {"\\", "a\\b\\c", "\\\\server\\share", "C:\\x y\\"}},
      {"backslashes before a quote", {"a\\\"b", "a\\\\\"b", "\\\"", "end\\\\", "q\\\"\\\\"}},
      {"characters shells read", {"%PATH%", "$HOME", "a;b&c|d", "<in >out", "^*?", "!x"}},
      {"letters beyond ASCII", {"カード", "Zoë Ünïcödé", "魔法 修行"}},
      {"none", {}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Echo(c.arguments), 0) << c.name;
    EXPECT_EQ(Texts(output), c.arguments) << c.name << ": as the system split them";
    // main's own arguments on Windows are in the ANSI code page, which may not hold every
    // letter; the command line's split is the same.
    if (kMainTakesAnsi && !Ascii(c.arguments)) continue;
    EXPECT_EQ(Texts(errors), c.arguments) << c.name << ": as main received them";
  }
}

TEST_F(RunProgramTest, ExitStatusesComeBackAndACrashIsMinusOne) {
  for (const int status : {0, 1, 2, 7, 255}) {
    EXPECT_EQ(Echo({}, {"LUMIVESK_ECHO_EXIT=" + std::to_string(status)}), status);
  }
  EXPECT_EQ(Echo({}, {"LUMIVESK_ECHO_EXIT=crash"}), -1);
}

TEST_F(RunProgramTest, TheEnvironmentIsOursWithTheRunsEntriesOnTop) {
  const auto saved = TestSupport::GetEnvironment("LUMIVESK_ECHO_EXIT");
  TestSupport::SetEnvironment("LUMIVESK_ECHO_EXIT", "3");
  const int inherited = Echo({});
  const int replaced = Echo({}, {"LUMIVESK_ECHO_EXIT=5"});
  TestSupport::RestoreEnvironment("LUMIVESK_ECHO_EXIT", saved);
  EXPECT_EQ(inherited, 3);
  EXPECT_EQ(replaced, 5);
}

TEST_F(RunProgramTest, OutputAndErrorsCanShareOneFile) {
  TestSupport::ProgramRun run;
  run.arguments = {LUMIVESK_ECHO_ARGUMENTS, "both"};
  run.outputFile = output;
  run.errorFile = output;
  ASSERT_EQ(TestSupport::RunProgram(run), 0);
  EXPECT_EQ(Texts(output), (std::vector<std::string>{"both", "both"}));
}

TEST_F(RunProgramTest, AProgramThatCannotStartIsMinusOne) {
  TestSupport::ProgramRun run;
  run.arguments = {TestFiles::Utf8(folder.Path() / "no-such-program.exe")};
  EXPECT_EQ(TestSupport::RunProgram(run), -1);
  run.arguments = {LUMIVESK_ECHO_ARGUMENTS};
  run.outputFile = folder.Path() / "no-such-folder" / "output.bin";
  EXPECT_EQ(TestSupport::RunProgram(run), -1);
}

}  // namespace
