// The loading screen: fades in, loads the music, the sound effects and then the pictures, one
// table entry per frame so the bar can move between files, and hands over to the title once
// everything is in. A file that cannot be loaded is named in an error box and ends the run.
#include "scene/load_resource.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "framework/application.h"
#include "framework/rc/resources.h"
#include "framework/texts.h"
#include "platform/platform.h"
#include "scene/title.h"

namespace Scene {
namespace {

constexpr int kFadeStep = 64;
constexpr int kFadeMax = 255;
constexpr int kProgressClimb = 8;
constexpr int kProgressFull = 100;

}  // namespace

LoadResource::LoadResource() {
  auto& loader = Framework::Rc::RcLoader::GetInstance();
  loader.imageList = Framework::Rc::ImageTable.data();
  loader.imageCount = static_cast<std::int32_t>(Framework::Rc::ImageTable.size());
  loader.soundList = Framework::Rc::SeTable.data();
  loader.soundCount = static_cast<std::int32_t>(Framework::Rc::SeTable.size());
  loader.musicList = Framework::Rc::BgmTable.data();
  loader.musicCount = static_cast<std::int32_t>(Framework::Rc::BgmTable.size());
}

LoadResource::~LoadResource() = default;

// Exactly one step per frame: music, then sound effects, then pictures, then the decision to
// leave once the bar shows everything. A table is done once its step finishes or fails; the
// result is the file a failed step names, empty otherwise.
std::string LoadResource::LoadNextEntry() {
  auto& loader = Framework::Rc::RcLoader::GetInstance();
  const auto take = [](Framework::Rc::StepResult result, bool& done) {
    done = result.Done();
    return std::move(result.file);
  };
  if (!musicDone) return take(loader.LoadMusic(), musicDone);
  if (!soundsDone) return take(loader.LoadSound(), soundsDone);
  if (!imagesDone) return take(loader.LoadImage(-1), imagesDone);
  if (progress >= kProgressFull) leaving = true;
  return {};
}

void LoadResource::ReportLoadError(const std::string& file) {
  // The text keeps its CR LF line break exactly as written; the message box (and the log
  // line) break the line at the LF. The file's name, a path of any length, takes the place of
  // its %s; a line on what to do follows.
  std::string text = Framework::Localize(Framework::Texts::FileNotOpened);
  if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, file);
  text += "\r\n";
  text += Framework::Localize(Framework::Texts::UnpackAgain);
  Platform::Get().ShowErrorBox("Error", text);
  Framework::Application& app = Framework::Application::GetInstance();
  app.running = false;
  app.stoppedByError = true;
}

// The bar climbs by at most 8 per frame and never passes the share of entries loaded.
void LoadResource::UpdateProgress() {
  const auto& loader = Framework::Rc::RcLoader::GetInstance();
  const int total = loader.imageCount + loader.soundCount + loader.musicCount;
  int target = kProgressFull;
  if (total >= 1) {
    target = (loader.imageCursor + loader.soundCursor + loader.musicCursor) * kProgressFull / total;
  }
  progress = std::min(progress + kProgressClimb, target);
}

Framework::NextScene LoadResource::Process() {
  std::string failed;
  if (fade >= kFadeMax) failed = LoadNextEntry();
  // Reloading the pictures after a lost drawing device can fail between steps; the loader
  // records that failure too.
  const auto& loader = Framework::Rc::RcLoader::GetInstance();
  if (failed.empty() && loader.hasError) failed = loader.errorName.data();
  if (!failed.empty()) ReportLoadError(failed);
  UpdateProgress();

  if (StepFade(kFadeStep, kFadeStep)) {
    return Framework::NextScene::SwitchTo(std::make_unique<Title>());
  }
  return Framework::NextScene::Stay();
}

void LoadResource::Draw() {
  auto& platform = Platform::Get();
  platform.SetBlendMode(Platform::BlendMode::None, 0);
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), Framework::Localize(Framework::Texts::Loading), progress);
  platform.DrawString(10, 10, text.data(), platform.GetColor(255, 255, 255));
  platform.DrawBox(10, 30, 210, 32, platform.GetColor(255, 0, 0), true);
  platform.DrawBox(10, 30, 10 + 2 * progress, 32, platform.GetColor(0, 255, 0), true);
}

}  // namespace Scene
