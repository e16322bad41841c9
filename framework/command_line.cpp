// The game's command line: one table of options, a parser over it and the usage text made
// from it.
#include "framework/command_line.h"

#include <algorithm>
#include <array>

namespace Framework {
namespace {

// The rows' order is the order of the --help lines. An empty valueName marks an option without a
// value. Only --lang has choices, so the parser has already rejected any other word before its
// apply calls ParseLanguage. --fullscreen and --windowed write the same field, so whichever comes
// later wins.
constexpr std::array<CommandLineOption, 8> kOptions{{
    {"--help", "", "show this text and the folders the game uses, then exit",
     [](LaunchOptions& o, std::string_view) { o.help = true; }},
    {"--version", "", "show the version, then exit",
     [](LaunchOptions& o, std::string_view) { o.version = true; }},
    {"--fullscreen", "", "run full screen this time (the settings are not changed)",
     [](LaunchOptions& o, std::string_view) { o.fullScreen = true; }},
    {"--windowed", "", "run in a window this time (the settings are not changed)",
     [](LaunchOptions& o, std::string_view) { o.fullScreen = false; }},
    {"--data-dir", "DIR", "read the pictures and sounds from DIR",
     [](LaunchOptions& o, std::string_view value) { o.dataDir = value; }},
    {"--config-dir", "DIR", "keep Game.ini and Log.txt in DIR (created when missing)",
     [](LaunchOptions& o, std::string_view value) { o.configDir = value; }},
    {"--log", "", "show the log on standard error (Log.txt only with Log=1 in Game.ini)",
     [](LaunchOptions& o, std::string_view) { o.logToStderr = true; }},
    {"--lang", "ja|en", "texts in Japanese or English this time (the settings are not changed)",
     [](LaunchOptions& o, std::string_view value) { o.language = ParseLanguage(value); },
     LanguageWords},
}};

// One-letter spellings, taken as the option they stand for. They take no value.
struct ShortName {
  std::string_view shortName;
  std::string_view name;
};
// Each short spelling must name a row of kOptions: the parser uses FindOption's result for it
// without testing for null.
constexpr std::array<ShortName, 1> kShortNames{{{"-h", "--help"}}};

// Exact match on the full name, such as "--log"; nullptr for a name not in the table.
const CommandLineOption* FindOption(std::string_view name) {
  for (const CommandLineOption& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// Used only for the usage text; an empty view means the option has no short spelling.
std::string_view ShortNameOf(std::string_view name) {
  for (const ShortName& entry : kShortNames) {
    if (entry.name == name) return entry.shortName;
  }
  return {};
}

}  // namespace

std::span<const CommandLineOption> CommandLineOptions() { return kOptions; }

// Arguments are read left to right into one LaunchOptions, so a later option overwrites an earlier
// one. The first problem ends the parse with nothing returned, and error is written without a null
// test.
std::optional<LaunchOptions> ParseCommandLine(const std::vector<std::string>& args,
                                              std::string* error) {
  LaunchOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // A single dash followed by something other than a dash is a short spelling. "-h=x" is cut to
    // "-h", which differs from the whole argument, so it fails as taking no value. A lone "-" is
    // too short for this branch and fails below as a stray argument.
    if (arg.size() > 1 && arg[0] == '-' && arg[1] != '-') {
      const std::string_view name = arg.substr(0, arg.find('='));
      const auto entry = std::find_if(kShortNames.begin(), kShortNames.end(),
                                      [name](const ShortName& e) { return e.shortName == name; });
      if (entry == kShortNames.end()) {
        *error = "unknown option '" + std::string(name) + "'";
        return std::nullopt;
      }
      if (name != arg) {
        *error = std::string(name) + " takes no value";
        return std::nullopt;
      }
      FindOption(entry->name)->apply(options, {});
      continue;
    }
    if (!arg.starts_with("--") || arg == "--") {
      *error = "unexpected argument '" + args[i] + "'";
      return std::nullopt;
    }
    std::string_view name = arg;
    std::optional<std::string_view> inlineValue;
    // The split is at the first '=', so "--data-dir=a=b" gives the name "--data-dir" and the value
    // "a=b".
    if (const std::size_t equals = arg.find('='); equals != std::string_view::npos) {
      name = arg.substr(0, equals);
      inlineValue = arg.substr(equals + 1);
    }
    const CommandLineOption* option = FindOption(name);
    if (option == nullptr) {
      *error = "unknown option '" + std::string(name) + "'";
      return std::nullopt;
    }
    std::string_view value;
    if (option->valueName.empty()) {
      if (inlineValue) {
        *error = std::string(name) + " takes no value";
        return std::nullopt;
      }
    } else {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size() && !std::string_view(args[i + 1]).starts_with("--")) {
        value = args[++i];
      }
      const std::string needs = option->choices.empty() ? "a " + std::string(option->valueName)
                                                        : JoinChoices(option->choices);
      // This also catches an empty inline value such as "--config-dir=".
      if (value.empty()) {
        *error = std::string(name) + " needs " + needs;
        return std::nullopt;
      }
      // Choices are compared exactly, so "EN" is refused where "en" is taken.
      if (!option->choices.empty() && std::find(option->choices.begin(), option->choices.end(),
                                                value) == option->choices.end()) {
        *error = std::string(name) + " needs " + needs + ", not '" + std::string(value) + "'";
        return std::nullopt;
      }
    }
    option->apply(options, value);
  }
  return options;
}

// Each line holds two spaces, "-h, " when the option has a short spelling, the name, a space and
// the valueName, all padded to 20 columns, then a space and the help. For example, "  --data-dir
// DIR" is 16 characters, so the help starts at column 22. A left part longer than 20 is not cut.
std::string CommandLineUsage(std::string_view program) {
  std::string text = "usage: " + std::string(program) + " [options]\n";
  for (const CommandLineOption& option : kOptions) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "  " + std::string.
    std::string left = "  ";
    if (const std::string_view shortName = ShortNameOf(option.name); !shortName.empty()) {
      left += shortName;
      left += ", ";
    }
    left += option.name;
    if (!option.valueName.empty()) {
      left += ' ';
      left += option.valueName;
    }
    if (left.size() < 20) left.resize(20, ' ');
    text += left;
    text += ' ';
    text += option.help;
    text += '\n';
  }
  return text;
}

}  // namespace Framework
