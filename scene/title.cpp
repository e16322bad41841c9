// Scene::Title: the title menu: play, settings, quit. Fades in, lets the player pick an item
// with the shared menu cursor, blinks the choice while fading out and hands over.
#include "scene/title.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "framework/application.h"
#include "framework/rc/resources.h"
#include "framework/rc/sound.h"
#include "framework/texts.h"
#include "platform/platform.h"
#include "scene/config.h"
#include "scene/game_play.h"
#include "scene/help_overlay.h"
#include "ui/bitmap_text.h"
#include "ui/menu_style.h"

namespace Scene {

const std::array<MenuItem, 3> TitleItems = {{
    {1.0, "魔法修行をする！", nullptr, {}},
    {1.0, "設定", nullptr, {}},
    {1.0, "おやすみ", nullptr, {}},
}};

namespace {

constexpr int LabelBaseX = 320;
constexpr int LabelOffsetY = 128;
constexpr int KeyHintBottom = 48;  // the hint's top, up from the bottom edge
constexpr int NoticeBottom = 80;   // the top of the line above it, for a notice
// Upright the picture stands whole across the top, over a dimmed enlargement of itself that
// covers the height, and the hint and the notice are broken into lines that fit the width.
constexpr double PortraitBackdropScale = 2.5;
constexpr int PortraitBackdropAlpha = 96;
constexpr int PortraitPictureY = 200;  // the whole picture's centre
constexpr int PortraitTextMargin = 16;
constexpr int PortraitLineGap = 6;

constexpr MenuRules TitleRules = {
    .repeatDelay = 32,
    .repeatInterval = 1,
    .sidewaysMoves = true,
    .cancelItem = Title::QuitItem,
    .fadeInStep = 8,
    .fadeOutStep = 8,
};

}  // namespace

Title::Title() : MenuScene(TitleItems, TitleRules) {
  ChangeBgm(&hana);
  UseMenuFont();
}

Title::~Title() = default;

void Title::Confirm() {
  leaving = true;
  PlaySe(cursor33);
}

int Title::FirstRowY() const { return Framework::Application::GetInstance().screenHeight / 2; }

// Once faded out after a choice: the chosen item's scene, or the end.
Framework::NextScene Title::Chosen() {
  switch (selector->current) {
    case 0:
      return Framework::NextScene::SwitchTo(std::make_unique<GamePlay>());
    case 1:
      return Framework::NextScene::SwitchTo(std::make_unique<Config>());
    default:
      return Framework::NextScene::End();
  }
}

void Title::Draw() {
  auto& app = Framework::Application::GetInstance();
  auto& platform = Platform::Get();
  const int width = app.screenWidth;
  const int height = app.screenHeight;
  const int frame = sceneFrames;
  const int halfLine = HalfLine();

  platform.SetBlendMode(Platform::BlendMode::None, 0);
  const bool upright = app.Portrait();
  if (upright) {
    platform.SetBlendMode(Platform::BlendMode::Alpha, PortraitBackdropAlpha);
    platform.DrawRotated(width / 2, height / 2, PortraitBackdropScale, 0.0, titleBg[0].handle,
                         false, false);
    platform.SetBlendMode(Platform::BlendMode::None, 0);
    const int pictureWidth = titleBg[0].width > 0 ? titleBg[0].width : width;
    const double whole = static_cast<double>(width) / pictureWidth;
    platform.DrawRotated(width / 2, PortraitPictureY, whole, 0.0, titleBg[0].handle, false, false);
  } else {
    platform.DrawRotated(width / 2, height / 2, 2.0, 0.0, titleBg[0].handle, false, false);
  }

  // The highlight band pulses and follows the travelling cursor.
  DrawBand(FirstRowY());
  platform.SetBlendMode(Platform::BlendMode::None, 0);

  for (int i = 0; i < static_cast<int>(TitleItems.size()); ++i) {
    const int slide = MenuStyle::Slide(frame, i);
    const bool lit = IsLit(i);
    if (MenuStyle::BlinkedOut(leaving, lit, frame)) {
      continue;
    }
    const Platform::Color text =
        lit ? platform.GetColor(255, 255, 255) : platform.GetColor(127, 127, 127);
    const Platform::Color edge = lit ? platform.GetColor(255, 0, 0) : platform.GetColor(127, 0, 0);
    const int offset = RowOffset(i);
    platform.DrawEdgedString(
        LabelBaseX - slide + offset, height / 2 + offset + LabelOffsetY - halfLine,
        Framework::Localize(TitleItems[static_cast<std::size_t>(i)].label), text, edge);
  }

  // The keys that play the game, on one line along the bottom.
  const char* keys = Framework::Localize(Framework::Texts::TitleKeys);
  const Platform::Color keysColor = platform.GetColor(200, 200, 200);
  const Platform::Color noticeColor = platform.GetColor(255, 200, 0);
  if (upright) {
    int bottom = height - KeyHintBottom;
    bottom = DrawUprightLines(keys, bottom, keysColor);
    if (app.highScoreNotSaved) {
      DrawUprightLines(Framework::Localize(Framework::Texts::HighScoreNotSaved), bottom,
                       noticeColor);
    }
  } else {
    platform.DrawEdgedString((width - platform.GetStringWidth(keys)) / 2, height - KeyHintBottom,
                             keys, keysColor, platform.GetColor(0, 0, 0));

    // A best score that Game.ini could not take: the next start will not show it.
    if (app.highScoreNotSaved) {
      const char* notice = Framework::Localize(Framework::Texts::HighScoreNotSaved);
      platform.DrawEdgedString((width - platform.GetStringWidth(notice)) / 2, height - NoticeBottom,
                               notice, noticeColor, platform.GetColor(0, 0, 0));
    }
  }

  if (app.highScore > 0) {
    DrawTextCentered(width / 2, 16, 11, 0, 2.0, ascii8.data(), "HIGH SCORE: %6d", app.highScore);
  }
}

// The text broken to the width, each line centred; the last line's top at `lastTop`. Returns
// the top of the line that would come above the first.
int Title::DrawUprightLines(const char* text, int lastTop, Platform::Color color) {
  auto& platform = Platform::Get();
  const int width = Framework::Application::GetInstance().screenWidth;
  const int lineHeight = platform.GetFontSize() + PortraitLineGap;
  // Broken and measured once: a steady frame measures nothing.
  auto found = std::find_if(wrapped_.begin(), wrapped_.end(), [&](const WrappedText& entry) {
    return entry.text == text && entry.width == width;
  });
  if (found == wrapped_.end()) {
    WrappedText entry{text, width, HelpText::Wrap(text, width - 2 * PortraitTextMargin), {}};
    for (const std::string& line : entry.lines)
      entry.widths.push_back(platform.GetStringWidth(line));
    wrapped_.push_back(std::move(entry));
    found = wrapped_.end() - 1;
  }
  const WrappedText& wrapped = *found;
  const int count = static_cast<int>(wrapped.lines.size());
  int top = lastTop - (count - 1) * lineHeight;
  const int above = top - lineHeight;
  for (int i = 0; i < count; ++i) {
    platform.DrawEdgedString((width - wrapped.widths[static_cast<std::size_t>(i)]) / 2, top,
                             wrapped.lines[static_cast<std::size_t>(i)], color,
                             platform.GetColor(0, 0, 0));
    top += lineHeight;
  }
  return above;
}

}  // namespace Scene
