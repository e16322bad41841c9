// Scene::Config: the settings menu. Left and right walk each setting's value texts; the
// volumes are applied at once, everything is written to Game.ini when BACK is chosen.
#include "scene/config.h"

#include <algorithm>
#include <cstdlib>

#include "framework/application.h"
#include "framework/rc/resources.h"
#include "framework/rc/sound.h"
#include "framework/texts.h"
#include "platform/platform.h"
#include "scene/help_overlay.h"
#include "scene/title.h"
#include "ui/menu_style.h"

namespace Scene {

namespace {

constexpr std::array<const char*, 8> VolumeTexts = {
    "- - - - -", "* - - - -", "* * - - -", "* * * - -", "* * * * -", "* * * * *", nullptr, nullptr};

}  // namespace

const char* const SaveFailedText =
    "設定を保存できませんでした。もう一度押すとタイトル画面に戻ります。";

const char* const FixedByHostText = "ブラウザ版ではブラウザが決めるため、変更できません。";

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

constexpr int LabelX = 384;
constexpr int RowOffsetY = 128;
// Upright: the labels come to rest near the left edge and the values a little left of the
// middle (both slide in from 256 pixels further right), and the help under the menu is broken
// into lines that fit.
constexpr int PortraitLabelX = 20 + 256;
constexpr int PortraitValueX = 216 + 256;
constexpr int PortraitHelpX = 24;
constexpr int PortraitHelpLines = 3;
// The loudest volume that can be stored: the top step (256) is stored as this.
constexpr int MaxStoredVolume = 255;

// The value index a stored volume is shown as: the highest step it reaches, where a step
// counts at the level it is stored as (so a full 255 shows as the top step).
int VolumeIndex(bool enabled, int volume) {
  if (!enabled) {
    return 0;
  }
  for (int k = static_cast<int>(VolumeSteps.size()) - 1; k >= 0; --k) {
    if (volume >= std::min(VolumeSteps[static_cast<std::size_t>(k)], MaxStoredVolume)) {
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

constexpr MenuRules ConfigRules = {
    .repeatDelay = 32,
    .repeatInterval = 16,
    .sidewaysMoves = false,
    .cancelItem = Config::BackItem,
    .fadeInStep = 8,
    .fadeOutStep = 4,  // half the title's speed
};

}  // namespace

Config::Config() : MenuScene(ConfigItems, ConfigRules) {
  UseMenuFont();
  LoadValues();
  ChangeBgm(&hana);
}

Config::~Config() = default;

void Config::LoadValues() {
  const auto& app = Framework::Application::GetInstance();
  values.fill(0);
  values[SeVolumeItem] = VolumeIndex(app.seEnabled, app.seVolume);
  values[BgmVolumeItem] = VolumeIndex(app.bgmEnabled, app.bgmVolume);
  // The start-up settings as last stored, not the mode running now (that changes only at
  // the next start).
  values[ScreenItem] = app.nextFullScreen ? 1 : 0;
  values[DrawItem] = app.nextHardwareDraw ? 1 : 0;
  // Game.ini may hold any number here; the menu shows and steps it as it paces.
  values[FpsControlItem] = Framework::PacingOf(app.nextFpsControl).mode;
  if (Platform::Get().DisplaySettingsFixed()) {
    // What the host (a browser) always uses: a window in its page, hardware drawing and
    // the display's pace.
    values[ScreenItem] = 0;
    values[DrawItem] = 1;
    values[FpsControlItem] = Framework::DisplayPacedMode;
  }
  storedSeVolume = app.seVolume;
  storedBgmVolume = app.bgmVolume;
  touched.fill(false);
}

void Config::OnScreenModeSwitched() {
  if (Platform::Get().DisplaySettingsFixed()) return;
  values[ScreenItem] = Framework::Application::GetInstance().nextFullScreen ? 1 : 0;
}

// The volume an item stands for: the value held when the menu opened until the player
// changes that item, then its step.
int Config::ChosenVolume(int item) const {
  if (!touched[static_cast<std::size_t>(item)]) {
    return item == SeVolumeItem ? storedSeVolume : storedBgmVolume;
  }
  return VolumeStep(values[static_cast<std::size_t>(item)]);
}

// Button1 on BACK stores and leaves; on any other item it jumps to BACK, silently.
void Config::Confirm() {
  if (selector->current == BackItem) {
    StoreAndLeave();
  } else {
    selector->current = BackItem;  // jumps there at this frame's Advance, silently
  }
}

// Items with values can be changed, except those the host fixes (a browser decides the
// window, the drawing and the pacing).
bool Config::IsChangeable(int item) const {
  if (ValueText(ItemAt(item), 0) == nullptr) return false;  // BACK has no values
  const bool display = item == ScreenItem || item == DrawItem || item == FpsControlItem;
  return !(display && Platform::Get().DisplaySettingsFixed());
}

// A tap on the lit item steps its value on, as Right does; on BACK it stores and leaves.
void Config::TapLit() {
  if (selector->current == BackItem) {
    Confirm();
  } else {
    Sideways(false, true);
  }
}

// Steps the current item's value (Left wins over Right), walking around the eight slots past
// empty ones. The walk is bounded by the slot count so a value without text cannot hang it.
void Config::Sideways(bool left, bool right) {
  if (!IsChangeable(selector->current)) return;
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
  touched[static_cast<std::size_t>(selector->current)] = true;
  auto& app = Framework::Application::GetInstance();
  app.seVolume = ChosenVolume(SeVolumeItem);
  app.bgmVolume = ChosenVolume(BgmVolumeItem);
  PlaySe(cursor18);
  RefreshBgmVolume();
}

// Stores the five settings. When Game.ini could not be written the player is told so in the
// help band and stays; BACK once more tries again and leaves whatever happens.
void Config::StoreAndLeave() {
  PlaySe(cursor33);
  auto& app = Framework::Application::GetInstance();
  bool stored = app.SaveSeVolume(ChosenVolume(SeVolumeItem));
  stored = app.SaveBgmVolume(ChosenVolume(BgmVolumeItem)) && stored;
  stored = app.SaveFullScreen(values[ScreenItem] != 0) && stored;
  stored = app.SaveHardware(values[DrawItem] != 0) && stored;
  stored = app.SaveFpsControl(values[FpsControlItem]) && stored;
  RefreshBgmVolume();
  leaving = stored || saveFailed;
  saveFailed = !stored;
}

// Once faded out after BACK: a new title.
Framework::NextScene Config::Chosen() {
  return Framework::NextScene::SwitchTo(std::make_unique<Title>());
}

void Config::DrawItems(int width, int halfLine) {
  auto& platform = Platform::Get();
  const bool upright = Framework::Application::GetInstance().Portrait();
  const int labelX = upright ? PortraitLabelX : LabelX;
  const int valueX = upright ? PortraitValueX : width / 2 + 256;
  const int frame = sceneFrames;
  platform.SetBlendMode(Platform::BlendMode::None, 0);
  for (int i = 0; i < static_cast<int>(ConfigItems.size()); ++i) {
    const MenuItem& item = ItemAt(i);
    const int slide = MenuStyle::Slide(frame, i);
    const bool lit = IsLit(i);
    const int y = RowOffsetY + RowOffset(i) - halfLine;
    if (!MenuStyle::BlinkedOut(leaving, lit, frame)) {
      platform.DrawEdgedString(
          labelX - slide, y, Framework::Localize(item.label),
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
    const bool lit = IsLit(i);
    const int y = RowOffsetY + RowOffset(i) - halfLine;
    // 256 is clamped to 255 by the platform: the lit value is opaque.
    platform.SetBlendMode(Platform::BlendMode::Alpha, lit ? 256 : 128);
    platform.DrawEdgedString(
        valueX - slide, y, Framework::Localize(text),
        lit ? platform.GetColor(255, 255, 0) : platform.GetColor(255, 255, 255),
        lit ? platform.GetColor(255, 0, 0) : platform.GetColor(0, 0, 0));
  }
}

void Config::DrawHelp(int width, int height, int lineHeight) {
  auto& platform = Platform::Get();
  const bool upright = Framework::Application::GetInstance().Portrait();
  const int lines = upright ? PortraitHelpLines : 1;
  const int top = height - 136 - (lines - 1) * lineHeight;
  platform.SetBlendMode(Platform::BlendMode::Alpha, 128);
  platform.DrawBox(0, top, width, height - 120 + lineHeight, platform.GetColor(0, 0, 0), true);
  const char* help = ItemAt(selector->current).help;
  if (saveFailed && selector->current == BackItem) {
    help = SaveFailedText;
  } else if (ValueText(ItemAt(selector->current), 0) != nullptr &&
             !IsChangeable(selector->current)) {
    help = FixedByHostText;
  }
  help = Framework::Localize(help);
  if (help != nullptr && selector->IsAtRest()) {
    platform.SetBlendMode(Platform::BlendMode::None, 0);
    if (upright) {
      HelpText::DrawWrapped(PortraitHelpX, top + 8, width - 2 * PortraitHelpX, lineHeight, help);
    } else {
      platform.DrawEdgedString(32, height - 128, help, platform.GetColor(255, 255, 255), 0);
    }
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
  platform.DrawRotated(width / 2, height / 2, app.Portrait() ? 2.5 : 2.0, 0.0, titleBg[0].handle,
                       false, false);

  // The highlight band pulses and follows the travelling cursor.
  DrawBand(0);
  DrawItems(width, halfLine);
  DrawHelp(width, height, lineHeight);
}

}  // namespace Scene
