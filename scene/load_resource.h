// Scene::LoadResource: the loading screen: loads every picture and sound, one per frame, behind a
// progress bar.
#pragma once

#include <cstdint>
#include <string>

#include "framework/scene_base.h"

namespace Scene {

class LoadResource : public Framework::SceneBase {
 public:
  LoadResource();
  ~LoadResource() override;
  void Draw() override;
  Framework::NextScene Process() override;
  bool CanReturnToTitle() const override { return false; }
  bool ShowsHelp() const override { return false; }

  bool imagesDone = false;
  bool soundsDone = false;
  bool musicDone = false;
  std::int32_t progress = 0;

 private:
  std::string LoadNextEntry();
  void ReportLoadError(const std::string& file);
  void UpdateProgress();
};

}  // namespace Scene
