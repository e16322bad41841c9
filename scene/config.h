// Scene::Config: the settings menu: effect and music volume, screen mode, drawing method and
// frame pacing, stored in Game.ini when the player leaves through BACK.
#pragma once

#include <array>

#include "scene/menu_scene.h"
#include "ui/menu_selector.h"

namespace Scene {

// The six settings items: five settings with their value texts, then BACK.
extern const std::array<MenuItem, 6> ConfigItems;
// The volume stored for each value index of the two volume items.
inline constexpr std::array<int, 6> VolumeSteps = {0, 16, 64, 128, 192, 256};

class Config : public MenuScene {
 public:
  static constexpr int SeVolumeItem = 0;
  static constexpr int BgmVolumeItem = 1;
  static constexpr int ScreenItem = 2;
  static constexpr int DrawItem = 3;
  static constexpr int FpsControlItem = 4;
  static constexpr int BackItem = 5;
  static constexpr int ValueSlots = 8;

  Config();
  ~Config() override;
  void Draw() override;

  // Chosen value index per item (entries 0..4 are used).
  std::array<int, ValueSlots> values{};

 private:
  void LoadValues();
  void Confirm() override;
  void Sideways(bool left, bool right) override;
  void StoreAndLeave();
  Framework::NextScene Chosen() override;
  void DrawItems(int width, int halfLine);
  void DrawHelp(int width, int height, int lineHeight);
};

}  // namespace Scene
