// Scene::ControlsPage: the page where the player changes the controls. Up and Down choose a
// line; Decide on an action waits for the next key or controller button pressed and binds it
// (a key another action had is swapped with the one replaced); a "defaults" line restores the
// game's own controls and a last line swaps Decide and Cancel on the controller. Every change
// is applied at once and stored in Game.ini's [Keys].
#pragma once

#include <optional>

#include "platform/bindings.h"
#include "scene/help_overlay.h"

namespace Framework {
class InputControl;
}

namespace Scene {

// The last page of the how-to-play overlay.
class ControlsPage : public HelpPage {
 public:
  // The lines: one per action, then the two below.
  static constexpr int DefaultsLine = Platform::ActionCount;
  static constexpr int SwapLine = Platform::ActionCount + 1;
  static constexpr int LineCount = Platform::ActionCount + 2;
  static constexpr int LineHeight = 40;

  // The page's title as written in Japanese.
  const char* Title() const override;
  // One logic step of the first input control. True when the page took the step's input for
  // itself (it always does while waiting for a key); Left, Right and Cancel are left to the
  // overlay (pages, closing).
  bool HandleInput(const Framework::InputControl& input) override;
  // Draws the lines inside the area with the platform's font as it is set.
  void Draw(const HelpArea& area) const override;
  void Draw(int left, int top, int right, int bottom) const;

  // Waiting for the key or button that the chosen action gets: the requests other keys make
  // (pause, full screen, help) are not acted on meanwhile.
  bool Capturing() const override { return capturing_; }
  int Current() const { return current_; }
  void SetCurrent(int line) { current_ = line; }

 private:
  int current_ = 0;
  bool capturing_ = false;
  bool releasing_ = false;  // bound: waits until every key is up
};

// Words of the page (Japanese as written; Localize gives the English).
namespace ControlsText {
inline constexpr const char* Title = "キー設定";
inline constexpr const char* Defaults = "初期設定に戻す";
inline constexpr const char* Swap = "コントローラーの決定とキャンセルを入れ替える";
inline constexpr const char* PressKey = "新しいキーかボタンを押してください";
inline constexpr const char* Hint = "↑↓ 選択　決定 変更（他の操作のキーとは入れ替わります）";
// The actions' names, in the order of Platform::Action.
const char* ActionLabel(Platform::Action action);
}  // namespace ControlsText

}  // namespace Scene
