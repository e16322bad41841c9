// Starting the game from its command line: the options, --help and --version, the data and
// settings folders, and then the game itself.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/command_line.h"
#include "framework/folders.h"

namespace Framework {

// Exit status for a bad command line.
inline constexpr int UsageErrorStatus = 2;
// Exit status when the game cannot start with the folders it was given or found.
inline constexpr int FolderErrorStatus = 1;

// What the build knows about the installed game.
struct InstallLayout {
  std::string version;
  // The installed data folder as seen from the executable's directory ("../share/lumivesk"),
  // and as an absolute path.
  std::string dataFromExecutable;
  std::string dataAbsolute;
};

struct GameFolders {
  std::vector<std::string> dataCandidates;
  std::optional<std::string> data;  // the first candidate that holds the data
  SettingsFolder settings;
  std::string settingsFile;  // Game.ini in the settings folder
  std::string logFile;       // Log.txt beside it
};

// Works out the folders for an executable in `executableDirectory`. The settings folder is
// created (when needed) only with `create`; --help looks without creating anything.
GameFolders FindGameFolders(const std::string& executableDirectory, const InstallLayout& layout,
                            const LaunchOptions& options, bool create);

// Hands the folders to the game: the resource loader reads from the data folder, Game.ini and
// Log.txt live in the settings folder. The first start in a settings folder other than the
// executable's writes a Game.ini there, from the defaults or from a readable Game.ini beside
// the executable. What was decided is logged once logging starts.
void UseGameFolders(const GameFolders& folders, const std::string& executableDirectory);

// The whole start: parses `args` (without the program name), answers --help and --version on
// `out`, reports a bad command line or missing data on `err`, otherwise runs the game.
// Returns the process's exit status.
int RunFromCommandLine(std::string_view program, const std::vector<std::string>& args,
                       const InstallLayout& layout, std::ostream& out, std::ostream& err);

}  // namespace Framework
