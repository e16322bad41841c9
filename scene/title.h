// Scene::Title: the title menu: play, settings, quit.
#pragma once

#include "framework/scene_base.h"

namespace Scene {

class Title : public Framework::SceneBase {
 public:
  Title();
  ~Title() override;
  void Draw() override;
  Framework::NextScene Process() override;
};

}  // namespace Scene
