// Where the game finds its pictures and sounds, and where it keeps Game.ini and Log.txt.
//
// Data: the first of these folders that holds image/ and sound/ is used:
//   --data-dir DIR (DIR itself, or DIR/Resource), and nothing else when it is given;
//   Resource/ beside the executable (a portable copy, or the build tree of a developer);
//   the installed data folders (<prefix>/share/lumivesk/, seen from the executable first);
//   Resource/ in the current folder.
//
// Settings: --config-dir DIR when given. Otherwise a portable copy (a folder holding the
// program and its Resource/, whose data was not found in an installed data folder) keeps them
// beside the executable when a Game.ini there may be written, or when there is none yet and
// the folder may be written. Otherwise, and always for an installed game (even one run by a
// user who may write its folder) or a bare build without Resource/ beside it, they live in the
// player's own folder from the platform ($XDG_DATA_HOME/lumivesk/ on Linux). Log.txt goes
// beside Game.ini.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Framework {

// The running executable's folder with its trailing separator, or empty when unknown.
std::string ExecutableFolder();

// The folders to look in for the game's data, in order. `executableDirectory` ends with a
// separator (or is empty when unknown); `installedFolders` are the install's data folders.
std::vector<std::string> DataFolderCandidates(const std::string& executableDirectory,
                                              const std::vector<std::string>& installedFolders,
                                              const std::string& dataDirOption);

// True when `folder` holds the game's data (its image and sound folders).
bool HoldsGameData(const std::string& folder);

// The first candidate that holds the game's data, or nothing.
std::optional<std::string> FindDataFolder(const std::vector<std::string>& candidates);

enum class SettingsPlace {
  Portable,   // beside the executable
  PerUser,    // the player's own folder
  ConfigDir,  // --config-dir
};

struct SettingsFolder {
  SettingsPlace place = SettingsPlace::Portable;
  std::string folder;  // with a trailing separator
  // Why the game keeps no settings (the per-user folder could not be had); empty normally.
  std::string problem;
};

// Chooses the settings folder as described above. With `create`, a missing --config-dir or
// per-user folder is created (a failure is reported in `problem`); without, nothing is
// touched.
SettingsFolder ChooseSettingsFolder(const std::string& executableDirectory,
                                    const std::string& configDirOption, bool installed,
                                    bool create);

const char* DescribeSettingsPlace(SettingsPlace place);

// Ends a folder name with a separator (an empty name stays empty).
std::string WithSeparator(std::string folder);

}  // namespace Framework
