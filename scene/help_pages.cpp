// The pages of the how-to-play overlay: the rules of a pick, drops and the end of a game, each
// shown with the game's own card pictures, and the keys and buttons as they are bound now.
#include <memory>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/bindings.h"
#include "framework/rc/resources.h"
#include "framework/texts.h"
#include "platform/platform.h"
#include "scene/controls_page.h"
#include "scene/help_overlay.h"
#include "ui/bitmap_text.h"
#include "ui/sprite.h"

namespace Scene {
namespace {

constexpr int LineHeight = 28;
constexpr int TextLeft = 336;  // the text beside the pictures, from the body's left edge

// cardTarget cells: date faces 0-3 and "any date" 4; colour faces 6-9 and "any colour" 10.
constexpr int AnyDateTarget = 4;
constexpr int ColorTarget = 6;
constexpr int AnyColorTarget = 10;
// card2 cells
constexpr int SeenBack = 0;
constexpr int UnseenBack = 1;
constexpr int CellFrame = 2;

constexpr int CardFace(int color, int date) { return color + 4 * date; }

Platform::Platform& Screen() { return Platform::Get(); }

void Arrow(int x, int y, const char* arrow = "→") {
  Screen().DrawEdgedString(x, y, arrow, Screen().GetColor(232, 200, 120),
                           Screen().GetColor(0, 0, 0));
}

// A colour target and a date target side by side, centred at height y, with their labels.
void Targets(int left, int y, int colorCell, int dateCell) {
  DrawText(left + 12, y - 48, 8, 0, ascii8.data(), "COLOR", 1.0);
  DrawText(left + 88, y - 48, 8, 0, ascii8.data(), "DATE", 1.0);
  DrawSprite(left + 32, y, 1.0, 1.0, cardTarget[colorCell].handle);
  DrawSprite(left + 104, y, 1.0, 1.0, cardTarget[dateCell].handle);
}

// A pick: the targets, an arrow and the card picked; a match scores, a miss turns face down.
void Pick(int left, int y, int colorCell, int dateCell, int face, bool match) {
  Targets(left, y, colorCell, dateCell);
  Arrow(left + 146, y - 12);
  DrawSprite(left + 208, y, 1.0, 1.0, card[face].handle);
  if (match) {
    DrawTextCentered(left + 208, y + 40, 12, 0, 2.0, ascii8.data(), "+100");
    return;
  }
  DrawTextCentered(left + 208, y + 40, 12, 0, 2.0, ascii8.data(), "MISS");
  Arrow(left + 246, y - 12);
  DrawSprite(left + 296, y + 0, 1.0, 1.0, card2[SeenBack].handle);
}

// Upright the text stands under its picture rather than beside it: the picture's top at y,
// the text this far below, and the next picture after a gap.
constexpr int UprightTextDrop = 150;
constexpr int UprightGap = 8;
constexpr int UprightFallX = 32;         // the falling card's column, from the body's left
constexpr int UprightFallTextLeft = 80;  // its text beside it

bool Upright() { return Framework::Application::GetInstance().Portrait(); }

class RulesPage : public HelpPage {
 public:
  const char* Title() const override { return Framework::Texts::HelpRulesTitle; }
  void Draw(const HelpArea& area) const override {
    if (Upright()) {
      DrawUpright(area);
      return;
    }
    const int textX = area.left + TextLeft;
    const int width = area.right - textX;
    int y = area.top;
    Pick(area.left, y + 84, ColorTarget + 0, 1, CardFace(0, 1), true);
    HelpText::DrawWrapped(textX, y + 16, width, LineHeight,
                          Framework::Localize(Framework::Texts::HelpRulesMatch));
    y += 184;
    Pick(area.left, y + 84, AnyColorTarget, AnyDateTarget, CardFace(1, 2), true);
    HelpText::DrawWrapped(textX, y + 40, width, LineHeight,
                          Framework::Localize(Framework::Texts::HelpRulesAny));
    y += 184;
    Pick(area.left, y + 84, ColorTarget + 1, 3, CardFace(0, 0), false);
    HelpText::DrawWrapped(textX, y + 30, width, LineHeight,
                          Framework::Localize(Framework::Texts::HelpRulesMiss));
  }

 private:
  static void DrawUpright(const HelpArea& area) {
    const int width = area.right - area.left;
    int y = area.top;
    Pick(area.left, y + 56, ColorTarget + 0, 1, CardFace(0, 1), true);
    y = HelpText::DrawWrapped(area.left, y + UprightTextDrop - 28, width, LineHeight,
                              Framework::Localize(Framework::Texts::HelpRulesMatch));
    Pick(area.left, y + UprightGap + 56, AnyColorTarget, AnyDateTarget, CardFace(1, 2), true);
    y = HelpText::DrawWrapped(area.left, y + UprightGap + UprightTextDrop - 28, width, LineHeight,
                              Framework::Localize(Framework::Texts::HelpRulesAny));
    Pick(area.left, y + UprightGap + 56, ColorTarget + 1, 3, CardFace(0, 0), false);
    HelpText::DrawWrapped(area.left, y + UprightGap + UprightTextDrop - 28, width, LineHeight,
                          Framework::Localize(Framework::Texts::HelpRulesMiss));
  }
};

// A small board: each column's cards from the bottom row up (face cells, or -1 for a back).
void SmallColumn(int x, int bottomY, double scale, const std::vector<int>& cells) {
  const int pitch = static_cast<int>(66 * scale);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const int cell = cells[i];
    const int image = cell < 0 ? card2[UnseenBack].handle : card[cell].handle;
    DrawSprite(x, bottomY - pitch * static_cast<int>(i), scale, scale, image);
  }
}

class DropsPage : public HelpPage {
 public:
  const char* Title() const override { return Framework::Texts::HelpDropsTitle; }
  void Draw(const HelpArea& area) const override {
    // Upright the text goes under each picture, across the whole width.
    const bool upright = Upright();
    const int textX = upright ? area.left : area.left + TextLeft;
    const int width = area.right - textX;
    int y = area.top;

    // A drop: a new card over every column.
    DrawText(area.left, y + 4, 12, 0, ascii8.data(), "LIMIT OF DROP: 0", 1.5);
    for (int column = 0; column < 5; ++column) {
      const int x = area.left + 40 + 52 * column;
      SmallColumn(x, y + 150, 0.75, {-1});
      Arrow(x - 8, y + 78, "↓");
      DrawSprite(x, y + 52, 0.75, 0.75, card2[UnseenBack].handle);
    }
    if (upright) {
      y = HelpText::DrawWrapped(textX, y + 178, width, LineHeight,
                                Framework::Localize(Framework::Texts::HelpDropsDrop)) +
          UprightGap;
    } else {
      HelpText::DrawWrapped(textX, y + 16, width, LineHeight,
                            Framework::Localize(Framework::Texts::HelpDropsDrop));
      y += 196;
    }

    // A card has left: the one above it falls into the gap (upright: the text beside it too,
    // the picture at the left edge).
    const int x = upright ? area.left + UprightFallX : area.left + 144;
    DrawSprite(x, y + 124, 0.75, 0.75, card[CardFace(2, 3)].handle);
    Screen().SetBlendMode(Platform::BlendMode::Alpha, 96);
    DrawSprite(x, y + 74, 0.75, 0.75, card2[CellFrame].handle);
    Screen().SetBlendMode(Platform::BlendMode::None, 0);
    Arrow(x - 8, y + 62, "↓");
    DrawSprite(x, y + 24, 0.75, 0.75, card2[SeenBack].handle);
    const int fallTextX = upright ? area.left + UprightFallTextLeft : textX;
    HelpText::DrawWrapped(fallTextX, y + 40, area.right - fallTextX, LineHeight,
                          Framework::Localize(Framework::Texts::HelpDropsFall));
    y += 152;

    // A drop onto a full column ends the game: every card shows its face.
    const int bottom = y + 196;
    const std::vector<std::vector<int>> columns = {
        {CardFace(0, 2), CardFace(3, 1), CardFace(1, 0)},
        {CardFace(2, 2), CardFace(0, 3), CardFace(3, 3), CardFace(1, 1), CardFace(2, 0)},
        {CardFace(1, 3), CardFace(2, 1), CardFace(0, 0), CardFace(3, 2), CardFace(1, 2),
         CardFace(0, 1), CardFace(2, 3), CardFace(3, 0), CardFace(1, 0), CardFace(0, 3)},
        {CardFace(3, 1), CardFace(1, 1)},
        {CardFace(2, 2), CardFace(0, 2), CardFace(3, 3), CardFace(1, 3)},
    };
    for (std::size_t column = 0; column < columns.size(); ++column) {
      SmallColumn(area.left + 96 + 20 * static_cast<int>(column), bottom, 0.28, columns[column]);
    }
    DrawSprite(area.left + 136, bottom - 18 * 10 - 6, 0.28, 0.28, card2[UnseenBack].handle);
    DrawText(area.left + 196, bottom - 100, 12, 0, ascii8.data(), "GAME", 2.0);
    DrawText(area.left + 196, bottom - 76, 12, 0, ascii8.data(), "OVER", 2.0);
    HelpText::DrawWrapped(textX, upright ? bottom + 16 : y + 56, width, LineHeight,
                          Framework::Localize(Framework::Texts::HelpDropsOver));
  }
};

std::string JoinNames(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    if (!text.empty()) text += " / ";
    text += Framework::Localize(name.c_str());
  }
  return text;
}

class KeysPage : public HelpPage {
 public:
  static constexpr int KeyColumn = 200;
  static constexpr int ButtonColumn = 500;
  static constexpr int RowHeight = 40;
  // Upright: the controller's buttons go on a second line under the keys.
  static constexpr int UprightKeyColumn = 120;
  static constexpr int UprightLineHeight = 26;

  const char* Title() const override { return Framework::Texts::HelpKeysTitle; }
  void Draw(const HelpArea& area) const override {
    Platform::Platform& platform = Screen();
    const Platform::Color heading = platform.GetColor(255, 228, 140);
    const Platform::Color white = platform.GetColor(240, 240, 240);
    const Platform::Color black = platform.GetColor(0, 0, 0);
    const Platform::Color grey = platform.GetColor(190, 190, 190);
    int y = area.top;
    if (Upright()) {
      platform.DrawEdgedString(area.left + UprightKeyColumn, y,
                               Framework::Localize(Framework::Texts::HelpKeyboard), heading, black);
      platform.DrawEdgedString(area.left + UprightKeyColumn, y + UprightLineHeight,
                               Framework::Localize(Framework::Texts::HelpController), grey, black);
      y += 2 * UprightLineHeight + 12;
    } else {
      platform.DrawEdgedString(area.left + KeyColumn, y,
                               Framework::Localize(Framework::Texts::HelpKeyboard), heading, black);
      platform.DrawEdgedString(area.left + ButtonColumn, y,
                               Framework::Localize(Framework::Texts::HelpController), heading,
                               black);
      y += RowHeight + 4;
    }
    const auto row = [&](const char* name, const std::string& keys, const std::string& buttons) {
      if (Upright()) {
        platform.DrawEdgedString(area.left, y, Framework::Localize(name), heading, black);
        platform.DrawEdgedString(area.left + UprightKeyColumn, y, keys, white, black);
        y += UprightLineHeight;
        if (!buttons.empty()) {
          platform.DrawEdgedString(area.left + UprightKeyColumn, y, buttons, grey, black);
          y += UprightLineHeight;
        }
        y += 8;
        return;
      }
      platform.DrawEdgedString(area.left, y, Framework::Localize(name), heading, black);
      platform.DrawEdgedString(area.left + KeyColumn, y, keys, white, black);
      platform.DrawEdgedString(area.left + ButtonColumn, y, buttons, white, black);
      y += RowHeight;
    };
    for (const Framework::ActionBinding& binding : Framework::BoundInputNames()) {
      row(binding.name, JoinNames(binding.keys), JoinNames(binding.buttons));
    }
    row(Framework::QuitActionName, Framework::EscapeKeyName, "");
    HelpText::DrawWrapped(area.left, y + 16, area.right - area.left, LineHeight,
                          Framework::Localize(Framework::Texts::HelpEscapeNote));
  }
};

}  // namespace

std::vector<std::unique_ptr<HelpPage>> MakeHelpPages() {
  std::vector<std::unique_ptr<HelpPage>> pages;
  pages.push_back(std::make_unique<RulesPage>());
  pages.push_back(std::make_unique<DropsPage>());
  pages.push_back(std::make_unique<KeysPage>());
  pages.push_back(std::make_unique<ControlsPage>());
  return pages;
}

}  // namespace Scene
