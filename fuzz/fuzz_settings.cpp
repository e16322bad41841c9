// Fuzz target for Game.ini: any bytes as the settings file are read through the Application
// (every key), the six writers store values chosen from the input, and reading again must
// give exactly what was written, leave every other setting as it was read, and keep every
// other line of the file in its order.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/application.h"
#include "framework/settings.h"
#include "fuzz_common.h"
#include "platform/stand_in/recording_platform.h"
#include "tests/support/real_files_platform.h"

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
  // Lines end with CRLF, LF or a lone CR, as the game reads them.
  while (!text.empty()) {
    const std::size_t ending = text.find_first_of("\r\n");
    lines.push_back(text.substr(0, ending));
    if (ending == std::string_view::npos) break;
    const bool crlf = text[ending] == '\r' && ending + 1 < text.size() && text[ending + 1] == '\n';
    text.remove_prefix(ending + (crlf ? 2 : 1));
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
  // Real files: the fuzzer also checks what the system's replacement leaves behind.
  auto platform = std::make_unique<TestSupport::RealFilesPlatform>();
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
  const Framework::Ini::Text text = Framework::Ini::Decode(original);
  const std::optional<int> storedScore =
      Framework::Ini::GetStoredInt(text.text, "Game", "HighScore");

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
  if (!text.exact) {
    // Broken UTF-16 is never rewritten: every writer says so and the file stays.
    Expect(!recorder->logLines.empty(), "a broken UTF-16 file was left without a log line");
    Expect(Fuzz::ReadFile(path) == original, "a broken UTF-16 file was rewritten");
    return 0;
  }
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
  // The best score is only ever raised.
  Expect(second.highScore == std::max(highScore, storedScore.value_or(highScore)),
         "HighScore reads back differently");
  // The settings nobody wrote are as they were.
  Expect(second.graphicDevice == first.graphicDevice && second.positionX == first.positionX &&
             second.positionY == first.positionY &&
             second.defaultPosition == first.defaultPosition && second.halfDraw == first.halfDraw &&
             second.bgmEnabled == first.bgmEnabled && second.seEnabled == first.seEnabled &&
             second.logOutput == first.logOutput && second.showInfo == first.showInfo,
         "a setting that was not written changed");

  const Framework::Ini::Text after = Framework::Ini::Decode(Fuzz::ReadFile(path));
  Expect(after.encoding == text.encoding, "the file's encoding changed");
  CheckOtherLinesSurvived(text.text, after.text);

  // A successful write leaves nothing but Game.ini behind, and the lock file the saves take
  // turns on (kept: removing it could let two copies hold different locks).
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const auto name = entry.path().filename();
    if (name != "Game.ini" && name != "Game.ini.lock") {
      Fail("left behind: " + entry.path().string());
    }
  }
  return 0;
}
