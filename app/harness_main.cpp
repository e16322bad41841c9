// lumivesk-harness: the game run headless and reproducibly (offscreen video, software
// drawing, dummy audio, virtual clock, scripted input) for end-to-end tests, golden
// screenshots and benchmarks. Exit status: the game's result (0, or 255 for -1); 2 for a bad
// command line or input script.
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/rc/resources.h"
#include "framework/rc/sound.h"
#include "platform/harness_platform.h"
#include "platform/platform.h"
#include "platform/recording_platform.h"

namespace {

constexpr int UsageError = 2;

int Refuse(const std::string& message) {
  std::fprintf(stderr, "lumivesk-harness: %s\n", message.c_str());
  return UsageError;
}

bool ReadInputScript(const std::string& path, Platform::InputScript* script, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = "cannot read the input script " + path;
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  auto parsed = Platform::ParseInputScript(text.str(), error);
  if (!parsed) {
    *error = path + ": " + *error;
    return false;
  }
  *script = std::move(*parsed);
  return true;
}

void ReportShots(const Platform::HarnessPlatform& harness) {
  for (const std::string& shot : harness.PendingShots()) {
    std::fprintf(stderr, "lumivesk-harness: frame of --shot %s was never presented\n",
                 shot.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options =
      Platform::ParseHarnessOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!options) {
    std::fprintf(stderr, "lumivesk-harness: %s\n%s", error.c_str(), Platform::HarnessUsage);
    return UsageError;
  }
  if (options->help) {
    std::fputs(Platform::HarnessUsage, stdout);
    return 0;
  }
  Platform::InputScript script;
  if (!options->inputFile.empty() && !ReadInputScript(options->inputFile, &script, &error)) {
    return Refuse(error);
  }

  auto harness = std::make_unique<Platform::HarnessPlatform>();
  harness->SetScript(std::move(script));
  if (options->frames) harness->SetFrameLimit(*options->frames);
  if (options->seed) harness->SetRandomSeed(*options->seed);
  harness->SetRealTime(options->realTime);
  if (options->randomInput) {
    harness->SetRandomInput(*options->randomInput);
    std::fprintf(stderr, "lumivesk-harness: random input seed %u\n", *options->randomInput);
  }
  harness->SetRssEvery(options->rssEvery);
  harness->SetLogToStderr(options->logToStderr);
  for (const int frame : options->deviceResets) harness->AddDeviceReset(frame);
  for (const auto& [frame, paths] : options->shots) {
    for (const auto& path : paths) harness->AddShot(frame, path);
  }

  std::ofstream trace;
  if (!options->tracePath.empty()) {
    trace.open(options->tracePath, std::ios::binary | std::ios::trunc);
    if (!trace) return Refuse("cannot write the trace " + options->tracePath);
    Platform::Install(std::make_unique<Platform::RecordingPlatform>(
        harness.get(), [&trace](const std::string& line) { trace << line << '\n'; }));
  }
  Platform::HarnessPlatform& platform = *harness;
  std::unique_ptr<Platform::HarnessPlatform> owned;
  if (trace.is_open()) {
    owned = std::move(harness);  // the recorder forwards to it and does not own it
  } else {
    Platform::Install(std::move(harness));
  }
  if (options->restart && !options->frames) return Refuse("--restart needs --frames");

  int result = 0;
  for (int run = 1;; ++run) {
    if (!options->exeDir.empty()) {
      Framework::Application::GetInstance().SetExecutableDirectory(options->exeDir);
    }
    result = Framework::RunGame();
    if (!options->restart || result != 0 || platform.FrameLimitReached()) break;
    // As if the program were started again: every piece of game state back to its start.
    std::fprintf(stderr, "lumivesk-harness: game %d ended at frame %d, starting again\n", run,
                 platform.FrameIndex());
    Framework::Application::GetInstance().ResetToDefaults();
    Framework::Rc::ResetResourceGlobals();
    ResetCurrentBgm();
    Framework::Rc::RcLoader::GetInstance().Reset();
  }
  ReportShots(platform);
  if (owned) Platform::Uninstall();  // the recorder goes before the platform it forwards to
  return result;
}
