// Scene::Config: the settings menu. Left and right walk each setting's value texts; the
// volumes are applied at once, everything is written to Game.ini when BACK is chosen.
#include "scene/config.h"

#include <algorithm>
#include <cstdlib>

#include "framework/application.h"
#include "framework/input_control.h"
#include "framework/rc/resources.h"
#include "framework/rc/sound.h"
#include "platform/platform.h"
#include "scene/title.h"
#include "ui/menu_style.h"

namespace Scene {

namespace {

constexpr std::array<const char*, 8> VolumeTexts = {
    "- - - - -", "* - - - -", "* * - - -", "* * * - -", "* * * * -", "* * * * *", nullptr, nullptr};

}  // namespace

const std::array<MenuItem, 6> ConfigItems = {{
    {1.0, "SE VOLUME", "効果音の音量を調節します。", VolumeTexts},
    {2.0, "BGM VOLUME", "ＢＧＭの音量を調節します。", VolumeTexts},
    {1.0,
     "SCREEN",
     "画面設定を選択します。設定は再起動後に反映されます。",
     {"Window", "Full Screen"}},
    {1.0,
     "DRAW",
     "描画方法を選択します。設定は再起動後に反映されます。",
     {"Software", "Hardware(recommended)"}},
    {2.0,
     "FPS CONTROL",
     "FPS管理方法を選択します。設定は再起動後に反映されます。",
     {"Timer(recommended)", "Timer & VSYNC", "None", "VSYNC(recommended)"}},
    {1.0, "BACK", "セーブしてタイトル画面に戻ります。", {}},
}};

namespace {

constexpr int FadeInStep = 8;
constexpr int FadeOutStep = 4;
constexpr int RepeatDelay = 32;
constexpr int RepeatInterval = 16;
constexpr int LabelX = 384;
constexpr int RowOffsetY = 128;
// Frame pacing modes other than 0, 1 and 2 are paced like this one (vertical sync).
constexpr int DefaultFpsControl = 3;

// The value index a stored volume is shown as: the highest step it reaches.
int VolumeIndex(bool enabled, int volume) {
  if (!enabled) {
    return 0;
  }
  for (int k = static_cast<int>(VolumeSteps.size()) - 1; k >= 0; --k) {
    if (volume >= VolumeSteps[static_cast<std::size_t>(k)]) {
      return k;
    }
  }
  return 0;
}

// The value text of an item at an index, or null when the slot is empty or out of range.
const char* ValueText(const MenuItem& item, int index) {
  if (index < 0 || index >= static_cast<int>(item.values.size())) {
    return nullptr;
  }
  return item.values[static_cast<std::size_t>(index)];
}

int VolumeStep(int index) { return VolumeSteps[static_cast<std::size_t>(std::clamp(index, 0, 5))]; }

const MenuItem& ItemAt(int index) { return ConfigItems[static_cast<std::size_t>(index)]; }

}  // namespace

Config::Config() {
  selector = std::make_unique<MenuSelector>();
  selector->SetupItems(ConfigItems, &cursor18);
  auto& platform = Platform::Get();
  platform.SetFontSize(MenuStyle::FontSize);
  platform.SetFontType(MenuStyle::FontType);
  LoadValues();
  ChangeBgm(&hana);
}

Config::~Config() = default;

void Config::LoadValues() {
  const auto& app = Framework::Application::GetInstance();
  values.fill(0);
  values[SeVolumeItem] = VolumeIndex(app.seEnabled, app.seVolume);
  values[BgmVolumeItem] = VolumeIndex(app.bgmEnabled, app.bgmVolume);
  values[ScreenItem] = app.fullScreen ? 1 : 0;
  values[DrawItem] = app.hardwareDraw ? 1 : 0;
  // Game.ini may hold any number here; the pacer treats all but 0, 1 and 2 as 3, so the
  // menu shows and steps such a value as 3.
  values[FpsControlItem] =
      (app.fpsControl >= 0 && app.fpsControl <= 3) ? app.fpsControl : DefaultFpsControl;
}

// Acts on the first input that applies: Up, Down, Button1, Button2, then left/right.
void Config::HandleInput() {
  auto& app = Framework::Application::GetInstance();
  if (!app.inputs) {
    return;
  }
  const Framework::InputControl& input = (*app.inputs)[0];
  const auto fires = [&input](int button) {
    return input.IsRepeat(button, RepeatDelay, RepeatInterval);
  };
  if (fires(Framework::Up)) {
    selector->Move(-1);
  } else if (fires(Framework::Down)) {
    selector->Move(+1);
  } else if (input.buttons[Framework::Button1].phase == Framework::Pressed) {
    if (selector->current == BackItem) {
      StoreAndLeave();
    } else {
      selector->current = BackItem;  // jumps there at this frame's Advance, silently
    }
  } else if (input.buttons[Framework::Button2].phase == Framework::Pressed) {
    selector->current = BackItem;
  } else if (ValueText(ItemAt(selector->current), 0) != nullptr) {
    ChangeValue(fires(Framework::Left), fires(Framework::Right));
  }
}

// Steps the current item's value (Left wins over Right), walking around the eight slots past
// empty ones. The walk is bounded by the slot count so a value without text cannot hang it.
void Config::ChangeValue(bool left, bool right) {
  const MenuItem& item = ItemAt(selector->current);
  int& value = values[static_cast<std::size_t>(selector->current)];
  bool changed = false;
  for (int step = 0; step < ValueSlots; ++step) {
    if (left) {
      --value;
      changed = true;
    } else if (right) {
      ++value;
      changed = true;
    }
    value = ((value % ValueSlots) + ValueSlots) % ValueSlots;
    if (ValueText(item, value) != nullptr) {
      break;
    }
  }
  if (!changed) {
    return;
  }
  auto& app = Framework::Application::GetInstance();
  app.seVolume = VolumeStep(values[SeVolumeItem]);
  app.bgmVolume = VolumeStep(values[BgmVolumeItem]);
  PlaySe(cursor18);
  RefreshBgmVolume();
}

void Config::StoreAndLeave() {
  leaving = true;
  PlaySe(cursor33);
  auto& app = Framework::Application::GetInstance();
  app.SaveSeVolume(VolumeStep(values[SeVolumeItem]));
  app.SaveBgmVolume(VolumeStep(values[BgmVolumeItem]));
  app.SaveFullScreen(values[ScreenItem] != 0);
  app.SaveHardware(values[DrawItem] != 0);
  app.SaveFpsControl(values[FpsControlItem]);
  RefreshBgmVolume();
}

// Fading out after BACK (half the title's speed): once black, a new title is returned.
Framework::NextScene Config::Leave() {
  const bool black = fade <= 0;
  fade = std::clamp(fade - FadeOutStep, 0, 255);
  if (!black) {
    return Framework::NextScene::Stay();
  }
  return Framework::NextScene::SwitchTo(std::make_unique<Title>());
}

Framework::NextScene Config::Process() {
  if (!leaving && selector->IsAtRest()) {
    HandleInput();
  }
  selector->Advance(MenuStyle::CursorRate);
  if (leaving) {
    return Leave();
  }
  fade = std::clamp(fade + FadeInStep, 0, 255);
  return Framework::NextScene::Stay();
}

void Config::DrawItems(int width, int halfLine, bool atRest) {
  auto& platform = Platform::Get();
  const int frame = sceneFrames;
  platform.SetBlendMode(Platform::BlendMode::None, 0);
  for (int i = 0; i < static_cast<int>(ConfigItems.size()); ++i) {
    const MenuItem& item = ItemAt(i);
    const int slide = MenuStyle::Slide(frame, i);
    const bool lit = i == selector->current && atRest;
    const int y =
        RowOffsetY + static_cast<int>(MenuStyle::ItemSpacing * selector->PositionOf(i)) - halfLine;
    if (!MenuStyle::BlinkedOut(leaving, lit, frame)) {
      platform.DrawEdgedString(
          LabelX - slide, y, item.label,
          lit ? platform.GetColor(255, 255, 0) : platform.GetColor(175, 175, 175),
          lit ? platform.GetColor(255, 0, 0) : platform.GetColor(0, 0, 0));
    }
  }
  for (int i = 0; i < static_cast<int>(ConfigItems.size()); ++i) {
    const MenuItem& item = ItemAt(i);
    const char* text = ValueText(item, values[static_cast<std::size_t>(i)]);
    if (ValueText(item, 0) == nullptr || text == nullptr) {
      continue;
    }
    const int slide = MenuStyle::Slide(frame, i);
    const bool lit = i == selector->current && atRest;
    const int y =
        RowOffsetY + static_cast<int>(MenuStyle::ItemSpacing * selector->PositionOf(i)) - halfLine;
    // 256 is clamped to 255 by the platform: the lit value is opaque.
    platform.SetBlendMode(Platform::BlendMode::Alpha, lit ? 256 : 128);
    platform.DrawEdgedString(
        width / 2 + 256 - slide, y, text,
        lit ? platform.GetColor(255, 255, 0) : platform.GetColor(255, 255, 255),
        lit ? platform.GetColor(255, 0, 0) : platform.GetColor(0, 0, 0));
  }
}

void Config::DrawHelp(int width, int height, int lineHeight, bool atRest) {
  auto& platform = Platform::Get();
  platform.SetBlendMode(Platform::BlendMode::Alpha, 128);
  platform.DrawBox(0, height - 136, width, height - 120 + lineHeight, platform.GetColor(0, 0, 0),
                   true);
  const char* help = ItemAt(selector->current).help;
  if (help != nullptr && atRest) {
    platform.SetBlendMode(Platform::BlendMode::None, 0);
    platform.DrawEdgedString(32, height - 128, help, platform.GetColor(255, 255, 255), 0);
  }
}

void Config::Draw() {
  auto& app = Framework::Application::GetInstance();
  auto& platform = Platform::Get();
  const int width = app.screenWidth;
  const int height = app.screenHeight;
  const int lineHeight = (4 * platform.GetFontSize()) / 3;
  const int halfLine = lineHeight / 2;

  // The title picture, dimmed behind the menu.
  platform.SetBlendMode(Platform::BlendMode::Alpha, 64);
  platform.DrawRotated(width / 2, height / 2, 2.0, 0.0, titleBg[0].handle, false, false);

  // The highlight band pulses and follows the travelling cursor.
  platform.SetBlendMode(Platform::BlendMode::Alpha, MenuStyle::BandAlpha(sceneFrames));
  const int bandCentre =
      MenuStyle::BandOffsetY + static_cast<int>(MenuStyle::ItemSpacing * selector->shown);
  platform.DrawBox(0, bandCentre - halfLine, width, bandCentre + halfLine,
                   platform.GetColor(255, 255, 255), true);

  const bool atRest = selector->IsAtRest();
  DrawItems(width, halfLine, atRest);
  DrawHelp(width, height, lineHeight, atRest);
}

}  // namespace Scene
