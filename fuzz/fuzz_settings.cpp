// Fuzz target for Game.ini: any bytes as the settings file are read through the Application
// (every key), the six writers store values chosen from the input, and reading again must
// give exactly what was written, leave every other setting as it was read, and keep every
// other line of the file in its order.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/application.h"
#include "framework/settings.h"
#include "fuzz_common.h"
#include "platform/recording_platform.h"

namespace {

using Framework::Application;

constexpr std::string_view WrittenKeys[] = {"HighScore",  "FullScreen", "Hardware",
                                            "FpsControl", "SeVolume",   "BgmVolume"};

Platform::RecordingPlatform* recorder = nullptr;

[[noreturn]] void Fail(const std::string& what) { Fuzz::Fail(what); }

void Expect(bool condition, const char* what) {
  if (!condition) Fail(what);
}

// Every field LoadSettings fills.
struct Snapshot {
  int highScore, graphicDevice, positionX, positionY, fpsControl, seVolume, bgmVolume;
  bool fullScreen, defaultPosition, hardwareDraw, halfDraw, bgmEnabled, seEnabled, logOutput,
      showInfo, timerPacing, waitVSync;

  static Snapshot Of(const Application& a) {
    return {a.highScore,   a.graphicDevice, a.positionX,  a.positionY,       a.fpsControl,
            a.seVolume,    a.bgmVolume,     a.fullScreen, a.defaultPosition, a.hardwareDraw,
            a.halfDraw,    a.bgmEnabled,    a.seEnabled,  a.logOutput,       a.showInfo,
            a.timerPacing, a.waitVSync};
  }
};

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    // Carriage returns at the end are line endings or blanks: an unterminated last line that
    // ends in one may get its ending after it, which changes no setting.
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
  }
  return lines;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return lower;
}

bool MentionsWrittenKey(std::string_view line) {
  const std::string lower = Lower(line);
  for (std::string_view key : WrittenKeys) {
    if (lower.find(Lower(key)) != std::string::npos) return true;
  }
  return false;
}

// Every old line that does not hold one of the written keys is still there, in order.
void CheckOtherLinesSurvived(std::string_view before, std::string_view after) {
  const auto oldLines = Lines(before);
  const auto newLines = Lines(after);
  std::size_t at = 0;
  for (std::string_view line : oldLines) {
    if (MentionsWrittenKey(line)) continue;
    while (at < newLines.size() && newLines[at] != line) ++at;
    if (at == newLines.size()) Fail("the line '" + std::string(line) + "' was lost");
    ++at;
  }
  // At most one line per key and one header per section is added.
  if (newLines.size() > oldLines.size() + 6 + 4) Fail("more lines were added than written");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  auto platform = std::make_unique<Platform::RecordingPlatform>();
  recorder = platform.get();
  Platform::Install(std::move(platform));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > Framework::Ini::MaxFileSize) return -1;  // never rewritten; tested elsewhere
  const std::string& directory = Fuzz::ScratchDirectory();
  const std::string path = directory + "/Game.ini";
  const std::string_view original(reinterpret_cast<const char*>(data), size);
  if (!Fuzz::WriteFile(path, original)) Fail("cannot write the input file");

  Application& app = Application::GetInstance();
  app.ResetToDefaults();
  app.SetExecutableDirectory(directory);
  recorder->ClearCalls();
  recorder->logLines.clear();
  app.LoadSettings();
  const Snapshot first = Snapshot::Of(app);

  // Values from the input, including ones the writers must clamp.
  const unsigned hash = Fuzz::Hash(data, size);
  const int seVolume = static_cast<int>(hash % 300) - 20;
  const int bgmVolume = static_cast<int>((hash >> 8) % 300) - 20;
  const bool fullScreen = (hash & 0x10000u) != 0;
  const bool hardware = (hash & 0x20000u) != 0;
  const int fpsControl = static_cast<int>((hash >> 18) % 8) - 2;
  const int highScore = static_cast<int>(hash ^ 0x5A5A5A5Au);
  app.SaveSeVolume(seVolume);
  app.SaveBgmVolume(bgmVolume);
  app.SaveFullScreen(fullScreen);
  app.SaveHardware(hardware);
  app.SaveFpsControl(fpsControl);
  app.SaveHighScore(highScore);
  if (!recorder->logLines.empty()) Fail("a write failed: " + recorder->logLines.front());

  app.ResetToDefaults();
  app.SetExecutableDirectory(directory);
  app.LoadSettings();
  const Snapshot second = Snapshot::Of(app);
  Expect(second.seVolume == std::clamp(seVolume, 0, 255), "SeVolume reads back differently");
  Expect(second.bgmVolume == std::clamp(bgmVolume, 0, 255), "BgmVolume reads back differently");
  Expect(second.fullScreen == fullScreen, "FullScreen reads back differently");
  Expect(second.hardwareDraw == hardware, "Hardware reads back differently");
  Expect(second.fpsControl == std::clamp(fpsControl, 0, 3), "FpsControl reads back differently");
  Expect(second.highScore == highScore, "HighScore reads back differently");
  // The settings nobody wrote are as they were.
  Expect(second.graphicDevice == first.graphicDevice && second.positionX == first.positionX &&
             second.positionY == first.positionY &&
             second.defaultPosition == first.defaultPosition && second.halfDraw == first.halfDraw &&
             second.bgmEnabled == first.bgmEnabled && second.seEnabled == first.seEnabled &&
             second.logOutput == first.logOutput && second.showInfo == first.showInfo,
         "a setting that was not written changed");

  CheckOtherLinesSurvived(original, Fuzz::ReadFile(path));

  // A successful write leaves nothing but Game.ini behind.
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.path().filename() != "Game.ini") Fail("left behind: " + entry.path().string());
  }
  return 0;
}
