// Scene::LoadResource: the loading screen: loads every picture and sound, one per frame, behind a progress bar.
#pragma once

#include "framework/scene_base.h"

namespace Scene {

class LoadResource : public Framework::SceneBase {
 public:
  LoadResource();
  ~LoadResource() override;
  void Draw() override;
  Framework::NextScene Process() override;
};

}  // namespace Scene
