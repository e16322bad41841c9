// Scene::Config: the settings menu.
#pragma once

#include "framework/scene_base.h"

namespace Scene {

class Config : public Framework::SceneBase {
 public:
  Config();
  ~Config() override;
  void Draw() override;
  Framework::NextScene Process() override;
};

}  // namespace Scene
