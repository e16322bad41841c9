// The game's command line: every option, its value forms and the errors.
#include "framework/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Framework::LaunchOptions;
using Framework::ParseCommandLine;

// One argument list that must parse, with the fields it must yield; `language` defaults to
// nullopt, so rows that give no `--lang` leave it out and expect no language at all.
struct Accepted {
  std::vector<std::string> args;
  bool help, version;
  std::optional<bool> fullScreen;
  std::string dataDir, configDir;
  bool log;
  std::optional<Framework::Language> language = std::nullopt;
};

// Rows show that a later option overrides an earlier one (`--fullscreen` then `--windowed`, two
// `--config-dir`, two `--lang`) and that both the spaced and the `=` form give the same value.
// Text after `=` is taken as it stands even when it starts with dashes.
TEST(CommandLineTest, AcceptsEveryOptionInBothValueForms) {
  const std::vector<Accepted> cases = {
      {{}, false, false, std::nullopt, "", "", false},
      {{"--help"}, true, false, std::nullopt, "", "", false},
      {{"-h"}, true, false, std::nullopt, "", "", false},
      {{"--log", "-h"}, true, false, std::nullopt, "", "", true},
      {{"--version"}, false, true, std::nullopt, "", "", false},
      {{"--fullscreen"}, false, false, true, "", "", false},
      {{"--windowed"}, false, false, false, "", "", false},
      {{"--fullscreen", "--windowed"}, false, false, false, "", "", false},  // the last wins
      {{"--data-dir", "/opt/d"}, false, false, std::nullopt, "/opt/d", "", false},
      {{"--data-dir=/opt/d"}, false, false, std::nullopt, "/opt/d", "", false},
      {{"--data-dir=--odd"}, false, false, std::nullopt, "--odd", "", false},
      {{"--config-dir", "c d", "--log"}, false, false, std::nullopt, "", "c d", true},
      {{"--config-dir=a", "--config-dir", "b"}, false, false, std::nullopt, "", "b", false},
      {{"--lang", "en"}, false, false, std::nullopt, "", "", false, Framework::Language::English},
      {{"--lang=ja"}, false, false, std::nullopt, "", "", false, Framework::Language::Japanese},
      {{"--lang=ja", "--lang", "en"},
       false,
       false,
       std::nullopt,
       "",
       "",
       false,
       Framework::Language::English},
  };
  for (const Accepted& c : cases) {
    std::string error;
    const auto options = ParseCommandLine(c.args, &error);
    // ASSERT stops the test at the first refused row and prints the arguments with the error,
    // since the field checks below would read a missing result.
    ASSERT_TRUE(options) << testing::PrintToString(c.args) << ": " << error;
    EXPECT_EQ(options->help, c.help);
    EXPECT_EQ(options->version, c.version);
    EXPECT_EQ(options->fullScreen, c.fullScreen);
    EXPECT_EQ(options->dataDir, c.dataDir);
    EXPECT_EQ(options->configDir, c.configDir);
    EXPECT_EQ(options->logToStderr, c.log);
    EXPECT_EQ(options->language, c.language);
  }
}

// Each row must be refused with exactly this error text. `-hv` shows short options are not
// combined, `--config-dir --log` and `--lang --log` show a following option is never taken as the
// value, and `--lang=EN` shows the language match is case-sensitive.
TEST(CommandLineTest, RefusesWithOneLineSayingWhy) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--help=yes"}, "--help takes no value"},
      {{"-x"}, "unknown option '-x'"},
      {{"-hv"}, "unknown option '-hv'"},
      {{"-h=yes"}, "-h takes no value"},
      {{"-"}, "unexpected argument '-'"},
      {{"Game.ini"}, "unexpected argument 'Game.ini'"},
      {{"--"}, "unexpected argument '--'"},
      {{"--data-dir"}, "--data-dir needs a DIR"},
      {{"--data-dir="}, "--data-dir needs a DIR"},
      {{"--config-dir", "--log"}, "--config-dir needs a DIR"},
      {{"--log", "--windowed", "--fulscreen"}, "unknown option '--fulscreen'"},
      {{"--lang"}, "--lang needs ja or en"},
      {{"--lang="}, "--lang needs ja or en"},
      {{"--lang", "fr"}, "--lang needs ja or en, not 'fr'"},
      {{"--lang=EN"}, "--lang needs ja or en, not 'EN'"},
      {{"--lang", "--log"}, "--lang needs ja or en"},
  };
  for (const auto& [args, expected] : cases) {
    std::string error;
    EXPECT_FALSE(ParseCommandLine(args, &error)) << testing::PrintToString(args);
    EXPECT_EQ(error, expected);
  }
}

// Every name in the option table must appear in the usage text, so an option added to the table
// without help text fails here.
TEST(CommandLineTest, UsageListsEveryOptionOfTheTable) {
  const std::string usage = Framework::CommandLineUsage("lumivesk");
  EXPECT_TRUE(usage.starts_with("usage: lumivesk [options]\n"));
  for (const auto& option : Framework::CommandLineOptions()) {
    EXPECT_NE(usage.find(std::string(option.name)), std::string::npos) << option.name;
  }
  EXPECT_NE(usage.find("--data-dir DIR"), std::string::npos);
  // The help option's line starts with two spaces and gives the short and long forms together.
  EXPECT_NE(usage.find("\n  -h, --help "), std::string::npos) << usage;
}

// --log shows the log on standard error; whether Log.txt is written is Game.ini's business,
// and the help says so rather than promising a copy of something that may not be written.
TEST(CommandLineTest, HelpOfLogSaysWhereTheLogGoes) {
  const std::string usage = Framework::CommandLineUsage("lumivesk");
  const std::size_t start = usage.find("\n  --log ");
  ASSERT_NE(start, std::string::npos) << usage;
  // Takes the `--log` line without its leading newline: `start + 1` skips the '\n' found above,
  // and if no newline follows, `find` gives npos and the huge length makes `substr` run to the
  // end.
  const std::string line = usage.substr(start + 1, usage.find('\n', start + 1) - start - 1);
  EXPECT_NE(line.find("standard error"), std::string::npos) << line;
  EXPECT_NE(line.find("Log.txt"), std::string::npos) << line;
  EXPECT_NE(line.find("Log=1"), std::string::npos) << line;
  // The help must not call Log.txt an extra copy, because Log.txt is only written when Game.ini
  // sets Log=1.
  EXPECT_EQ(line.find("also"), std::string::npos) << line;
}

}  // namespace
