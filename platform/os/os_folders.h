// The operating system's part of the folder queries: whether paths exist and may be written,
// creating folders, and the player's own folder. Each system has its own implementation file
// (os_folders_posix.cpp for Linux and the other POSIX systems).
#pragma once

#include <string>

namespace Platform::Os {

bool PathExists(const std::string& path);
bool IsDirectory(const std::string& path);
// Whether this process may write the file at path, or create files in the folder at path.
bool MayWrite(const std::string& path);
// Creates the folder and its missing parents; false with the reason in *problem.
bool MakeDirectories(const std::string& path, std::string* problem);
// The player's own folder for the game named `app`, with a trailing separator, worked out
// without creating anything ($XDG_DATA_HOME/app/, else $HOME/.local/share/app/). Empty with
// the reason in *problem when neither variable is set.
std::string UserDataFolder(const std::string& app, std::string* problem);

}  // namespace Platform::Os
