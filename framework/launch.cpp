// Starting the game from its command line: the options, --help and --version, the data and
// settings folders, and then the game itself.
#include "framework/launch.h"

#include <ostream>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/rc/resources.h"
#include "framework/settings.h"
#include "framework/settings_table.h"
#include "platform/platform.h"

namespace Framework {
namespace {

constexpr const char* kSettingsFile = "Game.ini";
constexpr const char* kLogFile = "Log.txt";

std::string JoinFolders(const std::vector<std::string>& folders) {
  std::string text;
  for (const std::string& folder : folders) {
    if (!text.empty()) text += ", ";
    text += folder;
  }
  return text;
}

// Game.ini for a first start: every numeric setting of the table with its default value. A
// word setting (the language, the scaling) is left out: without its key the game follows the
// system's locale and fits the window. So are the controls, which are lists of key names:
// without their lines the default keys apply (a "0" would bind the 0 key alone).
std::string DefaultSettingsText() {
  std::string text;
  for (const Setting& setting : Settings) {
    if (!setting.words.empty() || setting.section == "Keys") continue;
    text = Ini::SetValue(text, setting.section, setting.key, std::to_string(setting.defaultValue));
  }
  return text;
}

// The first start in a settings folder that is not the executable's: Game.ini there is
// written from the one beside the executable when that can be read, else from the defaults.
// Returns what happened, for the log.
std::string StartSettingsFile(const std::string& settingsFile,
                              const std::string& executableDirectory) {
  Platform::Platform& platform = Platform::Get();
  if (platform.PathExists(settingsFile)) return {};
  std::string contents = DefaultSettingsText();
  std::string origin = "the default settings";
  if (!executableDirectory.empty()) {
    const std::string beside = WithSeparator(executableDirectory) + kSettingsFile;
    const Platform::FileContents old = Ini::ReadFile(beside);
    if (old.status == Platform::ReadStatus::Ok) {
      contents = old.bytes;
      origin = "the settings in " + beside;
    }
  }
  if (!Ini::WriteFile(settingsFile, contents)) {
    return "first start: cannot write " + settingsFile + "; the settings will not be kept";
  }
  return "first start: " + settingsFile + " written from " + origin;
}

// An absolute folder name without "." and "name/.." steps or doubled separators, with a
// trailing separator, as a player would write it ("/usr/bin/../share/lumivesk" is
// "/usr/share/lumivesk/"). Only for names made from the executable's folder, whose links the
// system has already followed. Any other name (relative, a drive or a network share) is left
// as it is.
std::string PlainFolder(const std::string& folder) {
  if (!folder.starts_with('/') || folder.starts_with("//")) return folder;
  std::vector<std::string> steps;
  std::size_t start = 1;
  while (start <= folder.size()) {
    std::size_t end = folder.find('/', start);
    if (end == std::string::npos) end = folder.size();
    const std::string step = folder.substr(start, end - start);
    if (step == "..") {
      if (!steps.empty()) steps.pop_back();  // above the root is the root
    } else if (!step.empty() && step != ".") {
      steps.push_back(step);
    }
    start = end + 1;
  }
  std::string plain = "/";
  for (const std::string& step : steps) plain += step + '/';
  return plain;
}

}  // namespace

GameFolders FindGameFolders(const std::string& executableDirectory, const InstallLayout& layout,
                            const LaunchOptions& options, bool create) {
  GameFolders folders;
  std::vector<std::string> installed;
  if (!executableDirectory.empty() && !layout.dataFromExecutable.empty()) {
    installed.push_back(
        PlainFolder(WithSeparator(executableDirectory) + layout.dataFromExecutable));
  }
  if (!layout.dataAbsolute.empty()) installed.push_back(layout.dataAbsolute);
  folders.dataCandidates = DataFolderCandidates(executableDirectory, installed, options.dataDir);
  folders.data = FindDataFolder(folders.dataCandidates);
  bool installedGame = false;
  for (const std::string& folder : installed) {
    installedGame = installedGame || (folders.data && *folders.data == WithSeparator(folder));
  }
  folders.settings =
      ChooseSettingsFolder(executableDirectory, options.configDir, installedGame, create);
  folders.settingsFile = folders.settings.folder + kSettingsFile;
  folders.logFile = folders.settings.folder + kLogFile;
  return folders;
}

void UseGameFolders(const GameFolders& folders, const std::string& executableDirectory) {
  Platform::Platform& platform = Platform::Get();
  Application& app = Application::GetInstance();
  std::vector<std::string> notes;
  if (folders.data) {
    Rc::SetDataFolder(*folders.data);
    notes.push_back("pictures and sounds: " + *folders.data);
  }
  app.SetSettingsFolder(folders.settings.folder);
  platform.SetLogFile(folders.logFile);
  notes.push_back("settings: " + folders.settingsFile + " (" +
                  DescribeSettingsPlace(folders.settings.place) + ")");
  if (!folders.settings.problem.empty()) {
    notes.push_back("settings: " + folders.settings.problem + "; they will not be kept");
  } else if (folders.settings.place != SettingsPlace::Portable) {
    const std::string first = StartSettingsFile(folders.settingsFile, executableDirectory);
    if (!first.empty()) notes.push_back(first);
  }
  app.SetStartNotes(std::move(notes));
  app.SetLogFileNote(folders.logFile);
}

int RunFromCommandLine(std::string_view program, const std::vector<std::string>& args,
                       const InstallLayout& layout, std::ostream& out, std::ostream& err) {
  std::string error;
  const std::optional<LaunchOptions> options = ParseCommandLine(args, &error);
  if (!options) {
    err << program << ": " << error << " (see " << program << " --help)\n";
    return UsageErrorStatus;
  }
  if (options->version) {
    out << "Lumivesk " << layout.version << '\n';
    return 0;
  }
  Platform::Platform& platform = Platform::Get();
  const std::string executableDirectory = ExecutableFolder();
  const GameFolders folders =
      FindGameFolders(executableDirectory, layout, *options, !options->help);
  if (options->help) {
    out << CommandLineUsage(program) << "\nFolders:\n"
        << "  pictures and sounds: "
        << (folders.data ? *folders.data
                         : "not found (looked in " + JoinFolders(folders.dataCandidates) + ")")
        << "\n  settings:            " << folders.settingsFile << " ("
        << DescribeSettingsPlace(folders.settings.place) << ")\n"
        << "  log:                 " << folders.logFile << '\n';
    return 0;
  }
  if (!folders.data) {
    // Shown in a box as well: a player who started the game from a menu sees no terminal.
    // One folder a line: the box grows as wide as its longest line.
    // The settings are not read yet: the language is the command line's or the system's.
    const Language language = options->language.value_or(LanguageOfLocale(platform.SystemLocale()));
    std::string message = Localize(Texts::DataNotFound, language);
    for (const std::string& folder : folders.dataCandidates) message += "\n" + folder;
    message += std::string("\n") + Localize(Texts::UnpackAgain, language);
    platform.SetLogFile(folders.logFile);  // the error is kept in Log.txt as well
    platform.ShowErrorBox("Error", message);
    return FolderErrorStatus;
  }
  if (folders.settings.place == SettingsPlace::ConfigDir && !folders.settings.problem.empty()) {
    err << program << ": cannot use --config-dir " << options->configDir << ": "
        << folders.settings.problem << '\n';
    return FolderErrorStatus;
  }
  platform.SetLogToStderr(options->logToStderr);
  UseGameFolders(folders, executableDirectory);
  Application::GetInstance().SetFullScreenThisRun(options->fullScreen);
  Application::GetInstance().languageOverride = options->language;
  return RunGame();
}

}  // namespace Framework
