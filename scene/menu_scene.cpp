// Scene::MenuScene: input, leaving, fades and the band shared by the title and settings menus.
#include "scene/menu_scene.h"

#include "framework/application.h"
#include "framework/input_control.h"
#include "platform/platform.h"
#include "ui/menu_style.h"

namespace Scene {

MenuScene::MenuScene(std::span<const MenuItem> items, const MenuRules& rules)
    : selector(std::make_unique<MenuSelector>()), rules_(rules) {
  // The selector gets the item table and cursor18. The rules are copied into rules_, so the
  // caller's MenuRules need not outlive the menu.
  selector->SetupItems(items, &cursor18);
}

MenuScene::~MenuScene() = default;

void MenuScene::UseMenuFont() {
  auto& platform = Platform::Get();
  platform.SetFontSize(MenuStyle::FontSize);
  platform.SetFontType(MenuStyle::FontType);
}

// Acts on the first input that applies, in a fixed order: a direction and a confirmation in
// the same frame make the move and lose the confirmation.
void MenuScene::HandleInput(const Framework::InputControl& input) {
  // A button fires on its first press and, while held, again after repeatDelay frames and then
  // every repeatInterval frames.
  const auto fires = [this, &input](int button) {
    return input.IsRepeat(button, rules_.repeatDelay, rules_.repeatInterval);
  };
  const bool sideways = rules_.sidewaysMoves;
  // Up is tested before Down, so holding both moves the cursor up.
  if (fires(Framework::Up) || (sideways && fires(Framework::Left))) {
    selector->Move(-1);
  } else if (fires(Framework::Down) || (sideways && fires(Framework::Right))) {
    selector->Move(+1);
  } else if (input.buttons[Framework::Button1].phase == Framework::Pressed) {
    Confirm();
  } else if (input.buttons[Framework::Button2].phase == Framework::Pressed) {
    selector->current = rules_.cancelItem;  // jumps there at this frame's Advance, silently
  } else if (input.tapped) {
    Tapped(input.tapY);
  } else if (!sideways) {
    // This is reached only when nothing above applied. Both readings are passed as they are, so
    // both may be true.
    Sideways(fires(Framework::Left), fires(Framework::Right));
  }
}

void MenuScene::Tapped(int y) {
  // The tap row is measured from the band's centre on the first item. A negative result means no
  // item stands at y.
  const int item =
      selector->ItemAtRow(y, FirstRowY() + MenuStyle::BandOffsetY, MenuStyle::ItemSpacing);
  if (item < 0) return;
  if (item != selector->current) {
    // This moves by the difference in rows. For example, a tap on item 2 with the cursor on item 0
    // calls Move(+2).
    selector->Move(item - selector->current);
  } else {
    TapLit();
  }
}

Framework::NextScene MenuScene::Process() {
  const auto& app = Framework::Application::GetInstance();
  // Only the first pad is read, and only while not leaving and at rest, so a moving cursor
  // swallows input.
  if (!leaving && selector->IsAtRest() && app.inputs) {
    HandleInput((*app.inputs)[0]);
  }
  // Advance runs every frame, even while leaving, so travel and Button2's jump still finish.
  selector->Advance(MenuStyle::CursorRate);
  if (StepFade(rules_.fadeInStep, rules_.fadeOutStep)) {
    return Chosen();
  }
  return Framework::NextScene::Stay();
}

bool MenuScene::IsLit(int item) const { return item == selector->current && selector->IsAtRest(); }

int MenuScene::RowOffset(int item) const {
  return static_cast<int>(MenuStyle::ItemSpacing * selector->PositionOf(item));
}

// This is a line of 4/3 the font size, halved with integer division. A 24-pixel font gives 32,
// then 16.
int MenuScene::HalfLine() { return (4 * Platform::Get().GetFontSize()) / 3 / 2; }

void MenuScene::DrawBand(int firstRowY) const {
  auto& platform = Platform::Get();
  const int width = Framework::Application::GetInstance().screenWidth;
  const int halfLine = HalfLine();
  // shown is the travelling position, not current, so the band slides between rows.
  const int centre = firstRowY + MenuStyle::BandOffsetY +
                     static_cast<int>(MenuStyle::ItemSpacing * selector->shown);
  platform.SetBlendMode(Platform::BlendMode::Alpha, MenuStyle::BandAlpha(sceneFrames));
  platform.DrawBox(0, centre - halfLine, width, centre + halfLine, platform.GetColor(255, 255, 255),
                   true);
}

}  // namespace Scene
