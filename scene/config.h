// Scene::Config: the settings menu: effect and music volume, screen mode, drawing method and
// frame pacing, stored in Game.ini when the player leaves through BACK.
#pragma once

#include <array>

#include "scene/menu_scene.h"
#include "ui/menu_selector.h"

namespace Scene {

// The six settings items: five settings with their value texts, then BACK.
extern const std::array<MenuItem, 6> ConfigItems;
// The help text BACK shows when Game.ini could not be written.
extern const char* const SaveFailedText;
// The help of the settings a browser decides (window, drawing, pacing).
extern const char* const FixedByHostText;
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
  // The SCREEN row follows a switch made with F11 or Alt+Enter, so BACK keeps it.
  void OnScreenModeSwitched() override;

  // Chosen value index per item (entries 0..4 are used).
  std::array<int, ValueSlots> values{};
  // Set when BACK could not store the settings; BACK then shows SaveFailedText.
  bool saveFailed = false;

 private:
  void LoadValues();
  int ChosenVolume(int item) const;
  void Confirm() override;
  void Sideways(bool left, bool right) override;
  void TapLit() override;
  bool IsChangeable(int item) const;
  void StoreAndLeave();
  Framework::NextScene Chosen() override;
  void DrawItems(int width, int halfLine);
  void DrawHelp(int width, int height, int lineHeight);

  // The volumes held when the menu opened and which items the player has changed: an item
  // left alone keeps its exact value rather than the step it is shown as.
  int storedSeVolume = 0;
  int storedBgmVolume = 0;
  std::array<bool, ValueSlots> touched{};
};

}  // namespace Scene
