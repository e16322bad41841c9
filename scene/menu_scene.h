// Scene::MenuScene: what the title and the settings menu share: a cursor over a table of
// items, input read only while the cursor is at rest and the menu is not leaving, the fade in,
// and after a choice the fade out with the chosen item blinking, then the hand-over.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "framework/scene_base.h"
#include "ui/menu_selector.h"

namespace Framework {
class InputControl;
}

namespace Scene {

// How a menu reads the first pad and fades.
struct MenuRules {
  int repeatDelay = 0;        // frames a held direction waits before it repeats
  int repeatInterval = 0;     // frames between repeats after that
  bool sidewaysMoves = true;  // Left and Right move the cursor too; else the menu reads them
  int cancelItem = 0;         // Button2 jumps here (silently, at this frame's cursor step)
  std::int32_t fadeInStep = 0;
  std::int32_t fadeOutStep = 0;
};

class MenuScene : public Framework::SceneBase {
 public:
  ~MenuScene() override;
  Framework::NextScene Process() final;

  std::unique_ptr<MenuSelector> selector;

 protected:
  MenuScene(std::span<const MenuItem> items, const MenuRules& rules);

  // Button1 on the current item.
  virtual void Confirm() = 0;
  // Left or Right fired (at most one reading each frame) on a menu without sideways moves.
  virtual void Sideways(bool /*left*/, bool /*right*/) {}
  // The scene to hand over to once faded out after a choice (or the end of the program).
  virtual Framework::NextScene Chosen() = 0;
  // A tap on the current item: Button1's choice unless a menu says otherwise.
  virtual void TapLit() { Confirm(); }
  // Where the band's centre stands on the first item, less the menus' band offset.
  virtual int FirstRowY() const { return 0; }

  // Sets the menus' font on the platform.
  static void UseMenuFont();
  // The item is the chosen one and the cursor is at rest on it.
  bool IsLit(int item) const;
  // How far below the first item's row the item stands now, in pixels.
  int RowOffset(int item) const;
  // Half the height of a line of the menu font.
  static int HalfLine();
  // The pulsing highlight band across the screen, centred on the travelling cursor; firstRowY
  // is the band's centre on the first item less the menus' band offset. Leaves the band's
  // blend mode set.
  void DrawBand(int firstRowY) const;

 private:
  void HandleInput(const Framework::InputControl& input);
  // A tap at screen row y: the cursor moves to the item there, or the lit item acts.
  void Tapped(int y);

  MenuRules rules_;
};

}  // namespace Scene
