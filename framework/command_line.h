// The game's command line: one table of options, a parser over it and the usage text made
// from it. Adding an option is adding a row to the table (and a field to LaunchOptions).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/texts.h"

namespace Framework {

// What the command line asked for. Nothing here is stored in Game.ini.
struct LaunchOptions {
  bool help = false;
  bool version = false;
  std::optional<bool> fullScreen;    // --fullscreen / --windowed: this run only
  std::string dataDir;               // --data-dir: where the pictures and sounds are
  std::string configDir;             // --config-dir: where Game.ini and Log.txt are
  bool logToStderr = false;          // --log: show the log on standard error
  std::optional<Language> language;  // --lang: the texts' language, this run only
};

struct CommandLineOption {
  std::string_view name;       // "--data-dir"
  std::string_view valueName;  // "DIR"; empty for an option without a value
  std::string_view help;       // one line for --help
  void (*apply)(LaunchOptions& options, std::string_view value);
  // When not empty, the only values the option takes (apply sees one of them).
  std::span<const std::string_view> choices = {};
};

// Every option the game takes, in the order --help lists them.
std::span<const CommandLineOption> CommandLineOptions();

// Parses the arguments after the program name. "--name value" and "--name=value" both work
// (a value starting with "--" must use the second form); a later option overrides an earlier
// one. On an unknown option, a missing or empty value or
// a stray argument: nothing, with a one-line reason in *error.
std::optional<LaunchOptions> ParseCommandLine(const std::vector<std::string>& args,
                                              std::string* error);

// The "usage" line and one line per option, from the table.
std::string CommandLineUsage(std::string_view program);

}  // namespace Framework
