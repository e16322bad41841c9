// Scene::Title: the title menu: play, settings, quit.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/platform_types.h"
#include "scene/menu_scene.h"
#include "ui/menu_selector.h"

namespace Scene {

// The three title items: start playing, settings, quit (the labels are shown as they stand).
extern const std::array<MenuItem, 3> TitleItems;

class Title : public MenuScene {
 public:
  // Index of the quit item: Button2 jumps here and choosing it ends the program.
  static constexpr int QuitItem = 2;

  Title();
  ~Title() override;
  void Draw() override;

 private:
  void Confirm() override;
  Framework::NextScene Chosen() override;
  int FirstRowY() const override;
  // Upright: a hint too wide for one line, broken and centred (see title.cpp).
  int DrawUprightLines(const char* text, int lastTop, Platform::Color color);

  struct WrappedText {
    const char* text;
    int width;
    std::vector<std::string> lines;
    std::vector<int> widths;
  };
  std::vector<WrappedText> wrapped_;
};

}  // namespace Scene
