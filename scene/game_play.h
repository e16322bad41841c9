// Scene::GamePlay: the puzzle itself.
#pragma once

#include "framework/scene_base.h"

namespace Scene {

class GamePlay : public Framework::SceneBase {
 public:
  GamePlay();
  ~GamePlay() override;
  void Draw() override;
  Framework::NextScene Process() override;
};

}  // namespace Scene
