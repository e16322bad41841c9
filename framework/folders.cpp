// Where the game finds its pictures and sounds, and where it keeps Game.ini and Log.txt.
#include "framework/folders.h"

#include "platform/platform.h"

namespace Framework {
namespace {

constexpr const char* kSettingsFile = "Game.ini";
constexpr const char* kResourceFolder = "Resource/";

}  // namespace

// Empty stays empty, so an unset folder never becomes the root "/".
std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// Keeps everything up to and including the last '/': "/opt/game/bin/game" gives "/opt/game/bin/".
// A path without a slash gives an empty string.
std::string ExecutableFolder() {
  std::string path = Platform::Get().ExecutablePath();
  const std::size_t separator = path.rfind('/');
  path.resize(separator == std::string::npos ? 0 : separator + 1);
  return path;
}

// The order is the priority, since FindDataFolder takes the first match. With --data-dir, only
// that folder and its Resource/ are tried. Otherwise the order is the executable's Resource/, each
// non-empty installed folder, and last a relative "Resource/" under the working directory.
std::vector<std::string> DataFolderCandidates(const std::string& executableDirectory,
                                              const std::vector<std::string>& installedFolders,
                                              const std::string& dataDirOption) {
  if (!dataDirOption.empty()) {
    const std::string folder = WithSeparator(dataDirOption);
    return {folder, folder + kResourceFolder};
  }
  std::vector<std::string> candidates;
  if (!executableDirectory.empty()) {
    candidates.push_back(WithSeparator(executableDirectory) + kResourceFolder);
  }
  for (const std::string& installed : installedFolders) {
    if (!installed.empty()) candidates.push_back(WithSeparator(installed));
  }
  candidates.emplace_back(kResourceFolder);
  return candidates;
}

// The folder must already end in '/', since the subfolder names are appended directly.
bool HoldsGameData(const std::string& folder) {
  Platform::Platform& platform = Platform::Get();
  return platform.IsDirectory(folder + "image") && platform.IsDirectory(folder + "sound");
}

std::optional<std::string> FindDataFolder(const std::vector<std::string>& candidates) {
  for (const std::string& candidate : candidates) {
    if (HoldsGameData(candidate)) return candidate;
  }
  return std::nullopt;
}

// --config-dir wins whenever it is given: the folder is created only when create is set, and a
// failure is noted in problem while the folder stays chosen. Next comes the folder beside the
// executable, for a portable copy that may be written. Otherwise the player's own folder is used,
// and an empty one means problem is set.
SettingsFolder ChooseSettingsFolder(const std::string& executableDirectory,
                                    const std::string& configDirOption, bool installed,
                                    bool create) {
  Platform::Platform& platform = Platform::Get();
  SettingsFolder chosen;
  if (!configDirOption.empty()) {
    chosen.place = SettingsPlace::ConfigDir;
    chosen.folder = WithSeparator(configDirOption);
    std::string problem;
    if (create && !platform.MakeDirectories(chosen.folder, &problem)) chosen.problem = problem;
    return chosen;
  }
  const std::string beside = WithSeparator(executableDirectory);
  const std::string besideFile = beside + kSettingsFile;
  // A bare build (the program without its Resource/) is no portable copy: settings kept in a
  // build folder would go with the next clean build.
  const bool portableCopy =
      !installed && !beside.empty() && HoldsGameData(beside + kResourceFolder);
  const bool fileThere = portableCopy && platform.PathExists(besideFile);
  // An existing Game.ini must itself be writable; when there is none, the folder must be writable
  // so that the file can be created.
  if (portableCopy && (fileThere ? platform.MayWrite(besideFile) : platform.MayWrite(beside))) {
    chosen.place = SettingsPlace::Portable;
    chosen.folder = beside;
    return chosen;
  }
  chosen.place = SettingsPlace::PerUser;
  std::string problem;
  chosen.folder = WithSeparator(platform.UserDataFolder(create, &problem));
  if (chosen.folder.empty()) {
    chosen.problem = "no folder of the player's own: " + problem;
  }
  return chosen;
}

const char* DescribeSettingsPlace(SettingsPlace place) {
  switch (place) {
    case SettingsPlace::Portable:
      return "beside the executable";
    case SettingsPlace::PerUser:
      return "the player's own folder";
    case SettingsPlace::ConfigDir:
      return "--config-dir";
  }
  // Reached only for a value outside the three named places.
  return "";
}

}  // namespace Framework
