// Scene::LoadResource: the loading screen: loads every picture and sound, one per frame, behind a
// progress bar.
#pragma once

#include <cstdint>

#include "framework/scene_base.h"

namespace Scene {

class LoadResource : public Framework::SceneBase {
 public:
  LoadResource();
  ~LoadResource() override;
  void Draw() override;
  Framework::NextScene Process() override;

  bool imagesDone = false;
  bool soundsDone = false;
  bool musicDone = false;
  std::int32_t progress = 0;

 private:
  void LoadNextEntry();
  void ReportLoadError();
  void UpdateProgress();
};

}  // namespace Scene
