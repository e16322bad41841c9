// Scene::HelpOverlay: the how-to-play panel over a dimmed screen, its page turning and closing,
// and the line breaking its pages use.
#include "scene/help_overlay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "framework/application.h"
#include "framework/input_control.h"
#include "framework/rc/resources.h"
#include "framework/rc/sound.h"
#include "framework/texts.h"
#include "platform/platform.h"
#include "ui/bitmap_text.h"

namespace Scene {
namespace {

constexpr int DimAlpha = 176;
constexpr int PanelAlpha = 248;
constexpr int RuleAlpha = 128;
constexpr int TitleFontSize = 32;
constexpr int BodyFontSize = 20;
constexpr int FooterFontSize = 20;
constexpr int EdgedFont = 3;  // edged, anti-aliased
constexpr int Margin = 32;
constexpr int TitleTop = 18;
constexpr int RuleY = 68;
constexpr int BodyTop = 88;
constexpr int FooterBottom = 44;
constexpr int PageNumberAdvance = 12;
// A held direction turns one page, then another every 10 frames after half a second.
constexpr int TurnDelay = 30;
constexpr int TurnInterval = 10;

// Closing punctuation that must not begin a line.
constexpr const char* NoLineStart[] = {"。", "、", "）", "」", "！", "？", "，", "．",
                                       "ー", ")",  ",",  ".",  "!",  "?",  ":",  ";"};

// Compares the whole token, so a mark matches only when it stands alone, such as a "." right after
// a Japanese character; ASCII punctuation written against a word stays inside that word's token.
bool StartsNoLine(std::string_view token) {
  for (const char* mark : NoLineStart) {
    if (token == mark) return true;
  }
  return false;
}

// Length in bytes of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t SequenceLength(unsigned char lead) {
  // Lead bytes from 0xF0 up give 4 and from 0xE0 up give 3 (e.g. 0xE3 gives 3); continuation bytes
  // 0x80 to 0xBF fall through to 1, so a stray one becomes a token by itself.
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Words with their following spaces, and single characters outside ASCII (which may break
// anywhere), in order; a line break is a token of its own.
std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t end = i;
    if (text[i] == '\n') {
      end = i + 1;
    } else if (lead >= 0x80) {
      // The min keeps a sequence cut short at the end of the text inside the view.
      end = std::min(text.size(), i + SequenceLength(lead));
    } else {
      // An ASCII word stops at a space, a newline or any byte from 0x80 up, then takes its
      // trailing spaces: "to be\n" gives "to ", "be", "\n", and "abcあ" gives "abc", "あ"; spaces at
      // a word's start form a token of spaces only.
      while (end < text.size() && text[end] != ' ' && text[end] != '\n' &&
             static_cast<unsigned char>(text[end]) < 0x80) {
        ++end;
      }
      while (end < text.size() && text[end] == ' ') ++end;
    }
    tokens.push_back(text.substr(i, end - i));
    i = end;
  }
  return tokens;
}

// Tokens carry their trailing spaces, so lines are trimmed both before being measured and before
// being kept.
std::string TrimEnd(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

// The kept lines are shared by every overlay, so each new one clears them before its pages draw.
HelpOverlay::HelpOverlay(HelpMode mode) : mode_(mode), pages_(MakeHelpPages()) {
  HelpText::ForgetLines();
}

bool HelpOverlay::Capturing() const {
  // With no pages nothing is captured; current_ is only ever moved within the page range by Step.
  return !pages_.empty() && pages_[static_cast<std::size_t>(current_)]->Capturing();
}

bool HelpOverlay::Step(const Framework::InputControl& input) {
  // With no pages the overlay closes on its first step.
  if (pages_.empty()) return false;
  // A page that takes the input keeps the overlay open and stops any page turn or close this step.
  if (pages_[static_cast<std::size_t>(current_)]->HandleInput(input)) return true;
  const auto pressed = [&input](int button) {
    return input.buttons[static_cast<std::size_t>(button)].phase == Framework::Pressed;
  };
  // A tap closes it as Decide does: a player on a touch screen has no other key.
  if (pressed(Framework::Button1) || pressed(Framework::Button2) || input.tapped) return false;
  // Left is checked first, so it wins when both directions repeat in the same step; at the first
  // or last page nothing turns and no sound plays.
  if (input.IsRepeat(Framework::Left, TurnDelay, TurnInterval) && current_ > 0) {
    --current_;
    PlaySe(cursor18);
  } else if (input.IsRepeat(Framework::Right, TurnDelay, TurnInterval) &&
             current_ + 1 < PageCount()) {
    ++current_;
    PlaySe(cursor18);
  }
  return true;
}

HelpArea HelpOverlay::PanelArea() {
  const Framework::Application& app = Framework::Application::GetInstance();
  // Upright the panel follows the screen: a 720 by 1280 window gives 12, 24, 708, 1256.
  if (!app.Portrait()) return {PanelLeft, PanelTop, PanelRight, PanelBottom};
  return {UprightPanelSide, UprightPanelEnd, app.screenWidth - UprightPanelSide,
          app.screenHeight - UprightPanelEnd};
}

void HelpOverlay::Draw() const {
  Platform::Platform& platform = Platform::Get();
  const int fontSize = platform.GetFontSize();
  const int fontType = platform.GetFontType();
  const Platform::Color black = platform.GetColor(0, 0, 0);
  const Platform::Color gold = platform.GetColor(232, 200, 120);

  const HelpArea panel = PanelArea();
  const int panelLeft = panel.left;
  const int panelTop = panel.top;
  const int panelRight = panel.right;
  const int panelBottom = panel.bottom;
  const int margin = Framework::Application::GetInstance().Portrait() ? Margin / 2 : Margin;

  platform.SetDrawBrightness(255, 255, 255);
  platform.SetBlendMode(Platform::BlendMode::Alpha, DimAlpha);
  const Framework::Application& app = Framework::Application::GetInstance();
  // Layers go back to front: the dimmed screen, the panel, the gold rule under the title, then the
  // unfilled outline without blending.
  platform.DrawBox(0, 0, app.screenWidth, app.screenHeight, black, true);
  platform.SetBlendMode(Platform::BlendMode::Alpha, PanelAlpha);
  platform.DrawBox(panelLeft, panelTop, panelRight, panelBottom, platform.GetColor(20, 18, 48),
                   true);
  platform.SetBlendMode(Platform::BlendMode::Alpha, RuleAlpha);
  platform.DrawBox(panelLeft + margin, panelTop + RuleY, panelRight - margin, panelTop + RuleY + 2,
                   gold, true);
  platform.SetBlendMode(Platform::BlendMode::None, 0);
  platform.DrawBox(panelLeft, panelTop, panelRight, panelBottom, gold, false);

  if (!pages_.empty()) {
    const HelpPage& page = *pages_[static_cast<std::size_t>(current_)];
    platform.SetFontType(EdgedFont);
    platform.SetFontSize(TitleFontSize);
    platform.DrawEdgedString(panelLeft + margin, panelTop + TitleTop,
                             Framework::Localize(page.Title()), platform.GetColor(255, 228, 140),
                             black);

    char number[16] = {};
    std::snprintf(number, sizeof number, "%d/%d", current_ + 1, PageCount());
    // Each character of the page number is taken as 12 pixels wide to right-align it at the
    // margin: "3/10" measures 48.
    const int numberWidth = static_cast<int>(std::strlen(number)) * PageNumberAdvance;
    DrawText(panelRight - margin - numberWidth, panelTop + TitleTop + 10, PageNumberAdvance, 0,
             ascii8.data(), number, 2.0);

    platform.SetFontSize(BodyFontSize);
    // The body runs from below the rule down to 8 pixels above the footer strip.
    page.Draw({panelLeft + margin, panelTop + BodyTop, panelRight - margin,
               panelBottom - FooterBottom - 8});
    // A page's Draw may leave another blend mode set; it is reset before the footer.
    platform.SetBlendMode(Platform::BlendMode::None, 0);
  }

  platform.SetFontType(EdgedFont);
  platform.SetFontSize(FooterFontSize);
  const char* footer =
      Framework::Localize(mode_ == HelpMode::FirstGame ? Framework::Texts::HelpFooterFirstGame
                                                       : Framework::Texts::HelpFooter);
  // The footer is centred between the panel's edges, whatever its localized length.
  platform.DrawEdgedString((panelLeft + panelRight - platform.GetStringWidth(footer)) / 2,
                           panelBottom - FooterBottom + 8, footer, platform.GetColor(200, 200, 200),
                           black);
  // The caller's font size and type are put back after the title and footer changed them.
  platform.SetFontSize(fontSize);
  platform.SetFontType(fontType);
}

namespace HelpText {

std::vector<std::string> Wrap(std::string_view text, int width) {
  Platform::Platform& platform = Platform::Get();
  std::vector<std::string> lines;
  std::string line;
  for (const std::string_view token : Tokens(text)) {
    if (token == "\n") {
      lines.push_back(TrimEnd(line));
      line.clear();
      continue;
    }
    std::string longer = line + std::string(token);
    // A token is added past the width when the line is still empty (one overlong word becomes its
    // own overflowing line) or when it is closing punctuation; trimming first keeps trailing
    // spaces from forcing a break.
    if (line.empty() || StartsNoLine(token) || platform.GetStringWidth(TrimEnd(longer)) <= width) {
      line = std::move(longer);
      continue;
    }
    lines.push_back(TrimEnd(line));
    // A line never starts with the spaces that ended the one before.
    line =
        token.find_first_not_of(' ') == std::string_view::npos ? std::string() : std::string(token);
  }
  // Only a non-empty last line is added, while each "\n" pushes its line even when empty, so
  // "a\n\nb" keeps its blank middle line.
  if (!line.empty()) lines.push_back(TrimEnd(line));
  return lines;
}

namespace {

// A paragraph's lines are reused only for the same text, width and font size; the font type is not
// part of the key.
struct KeptLines {
  std::string text;
  int width = 0;
  int fontSize = 0;
  std::vector<std::string> lines;
};

// The pages' paragraphs as last broken: a handful, so a list searched in order will do.
std::vector<KeptLines>& Kept() {
  static std::vector<KeptLines> kept;
  return kept;
}

// When the list is full it is emptied whole, not trimmed by one.
constexpr std::size_t MaxKeptParagraphs = 32;

}  // namespace

void ForgetLines() { Kept().clear(); }

int DrawWrapped(int x, int y, int width, int lineHeight, std::string_view text) {
  Platform::Platform& platform = Platform::Get();
  const Platform::Color white = platform.GetColor(240, 240, 240);
  const Platform::Color black = platform.GetColor(0, 0, 0);
  const int fontSize = platform.GetFontSize();
  std::vector<KeptLines>& kept = Kept();
  // Searched front to back on every call; a frame that redraws the same paragraphs finds them all
  // and measures nothing.
  auto found = std::find_if(kept.begin(), kept.end(), [&](const KeptLines& entry) {
    return entry.width == width && entry.fontSize == fontSize && entry.text == text;
  });
  if (found == kept.end()) {
    if (kept.size() >= MaxKeptParagraphs) kept.clear();
    kept.push_back({std::string(text), width, fontSize, Wrap(text, width)});
    // The entry just added is last, so found points at it.
    found = kept.end() - 1;
  }
  for (const std::string& line : found->lines) {
    platform.DrawEdgedString(x, y, line, white, black);
    y += lineHeight;
  }
  // The y below the last line, or the y given when the text broke into no lines.
  return y;
}

}  // namespace HelpText

}  // namespace Scene
