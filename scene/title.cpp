// Scene::Title: the title menu: play, settings, quit. Fades in, lets the player pick an item
// with the shared menu cursor, blinks the choice while fading out and hands over.
#include "scene/title.h"

#include <algorithm>
#include <cstdlib>

#include "framework/application.h"
#include "framework/input_control.h"
#include "framework/rc/resources.h"
#include "framework/rc/sound.h"
#include "platform/platform.h"
#include "scene/config.h"
#include "scene/game_play.h"
#include "ui/bitmap_text.h"
#include "ui/menu_style.h"

namespace Scene {

const std::array<MenuItem, 3> TitleItems = {{
    {1.0, "魔法修行をする！", nullptr, {}},
    {1.0, "設定", nullptr, {}},
    {1.0, "おやすみ", nullptr, {}},
}};

namespace {

constexpr int FadeStep = 8;
constexpr int RepeatDelay = 32;
constexpr int RepeatInterval = 1;
constexpr int LabelBaseX = 320;
constexpr int LabelOffsetY = 128;

}  // namespace

Title::Title() {
  ChangeBgm(&hana);
  selector = std::make_unique<MenuSelector>();
  selector->SetupItems(TitleItems, &cursor18);
  auto& platform = Platform::Get();
  platform.SetFontSize(MenuStyle::FontSize);
  platform.SetFontType(MenuStyle::FontType);
}

Title::~Title() = default;

// Acts on the first input that applies, in a fixed order: a direction and a confirmation in
// the same frame make the move and lose the confirmation.
void Title::HandleInput() {
  auto& app = Framework::Application::GetInstance();
  if (!app.inputs) {
    return;
  }
  const Framework::InputControl& input = (*app.inputs)[0];
  const auto fires = [&input](int button) {
    return input.IsRepeat(button, RepeatDelay, RepeatInterval);
  };
  if (fires(Framework::Up) || fires(Framework::Left)) {
    selector->Move(-1);
  } else if (fires(Framework::Down) || fires(Framework::Right)) {
    selector->Move(+1);
  } else if (input.buttons[Framework::Button1].phase == Framework::Pressed) {
    leaving = true;
    PlaySe(cursor33);
  } else if (input.buttons[Framework::Button2].phase == Framework::Pressed) {
    selector->current = QuitItem;  // jumps there at this frame's Advance, silently
  }
}

// Fading out after a choice: once black, the chosen item's scene (or the end) is returned.
Framework::NextScene Title::Leave() {
  const bool black = fade <= 0;
  fade = std::clamp(fade - FadeStep, 0, 255);
  if (!black) {
    return Framework::NextScene::Stay();
  }
  switch (selector->current) {
    case 0:
      return Framework::NextScene::SwitchTo(std::make_unique<GamePlay>());
    case 1:
      return Framework::NextScene::SwitchTo(std::make_unique<Config>());
    default:
      return Framework::NextScene::End();
  }
}

Framework::NextScene Title::Process() {
  if (!leaving && selector->IsAtRest()) {
    HandleInput();
  }
  selector->Advance(MenuStyle::CursorRate);
  if (leaving) {
    return Leave();
  }
  fade = std::clamp(fade + FadeStep, 0, 255);
  return Framework::NextScene::Stay();
}

void Title::Draw() {
  auto& app = Framework::Application::GetInstance();
  auto& platform = Platform::Get();
  const int width = app.screenWidth;
  const int height = app.screenHeight;
  const int frame = sceneFrames;
  const int lineHeight = (4 * platform.GetFontSize()) / 3;
  const int halfLine = lineHeight / 2;
  const double shown = selector->shown;

  platform.SetBlendMode(Platform::BlendMode::None, 0);
  platform.DrawRotated(width / 2, height / 2, 2.0, 0.0, titleBg[0].handle, false, false);

  // The highlight band pulses and follows the travelling cursor.
  platform.SetBlendMode(Platform::BlendMode::Alpha, MenuStyle::BandAlpha(frame));
  const int bandCentre =
      height / 2 + MenuStyle::BandOffsetY + static_cast<int>(MenuStyle::ItemSpacing * shown);
  platform.DrawBox(0, bandCentre - halfLine, width, bandCentre + halfLine,
                   platform.GetColor(255, 255, 255), true);
  platform.SetBlendMode(Platform::BlendMode::None, 0);

  const bool atRest = selector->IsAtRest();
  for (int i = 0; i < static_cast<int>(TitleItems.size()); ++i) {
    const int slide = MenuStyle::Slide(frame, i);
    const bool lit = i == selector->current && atRest;
    if (MenuStyle::BlinkedOut(leaving, lit, frame)) {
      continue;
    }
    const Platform::Color text =
        lit ? platform.GetColor(255, 255, 255) : platform.GetColor(127, 127, 127);
    const Platform::Color edge = lit ? platform.GetColor(255, 0, 0) : platform.GetColor(127, 0, 0);
    const int offset = static_cast<int>(MenuStyle::ItemSpacing * selector->PositionOf(i));
    platform.DrawEdgedString(LabelBaseX - slide + offset,
                             height / 2 + offset + LabelOffsetY - halfLine,
                             TitleItems[static_cast<std::size_t>(i)].label, text, edge);
  }

  if (app.highScore > 0) {
    DrawTextCentered(width / 2, 16, 11, 0, 2.0, ascii8.data(), "HIGH SCORE: %6d", app.highScore);
  }
}

}  // namespace Scene
