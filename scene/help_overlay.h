// Scene::HelpOverlay: the how-to-play pages laid over any screen (F1 or H, the controller's
// Back). While it is open the game underneath stands still; the application runs it in place
// of the scene's steps and draws it over the scene.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Framework {
class InputControl;
}

namespace Scene {

// Why the overlay is open: the player asked for it, or the very first game is about to start.
enum class HelpMode { Asked, FirstGame };

// The part of the overlay's panel a page draws its body in, in screen pixels.
struct HelpArea {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// One page of the overlay. A page that uses keys itself (to edit something) takes them before
// the overlay turns pages or closes.
class HelpPage {
 public:
  HelpPage() = default;
  virtual ~HelpPage() = default;
  HelpPage(const HelpPage&) = delete;
  HelpPage& operator=(const HelpPage&) = delete;

  // The page's title as written in Japanese (shown through Localize).
  virtual const char* Title() const = 0;
  virtual void Draw(const HelpArea& area) const = 0;
  // True when the page took this step's input for itself.
  virtual bool HandleInput(const Framework::InputControl& /*input*/) { return false; }
  // Waiting for a key or button to take for itself (the controls page): the keys that make
  // requests (help, pause, full screen) make none meanwhile.
  virtual bool Capturing() const { return false; }
};

// The pages in the order they are shown: a new page is a HelpPage and one line here.
std::vector<std::unique_ptr<HelpPage>> MakeHelpPages();

class HelpOverlay {
 public:
  static constexpr int PanelLeft = 56;
  static constexpr int PanelTop = 36;
  static constexpr int PanelRight = 968;
  static constexpr int PanelBottom = 732;
  // Upright the panel keeps this margin from the screen's sides and its top and bottom.
  static constexpr int UprightPanelSide = 12;
  static constexpr int UprightPanelEnd = 24;

  // The panel on the screen as it is laid out (landscape or upright).
  static HelpArea PanelArea();

  explicit HelpOverlay(HelpMode mode);

  // One logic step of the first input control: Left and Right turn the pages, Decide, Cancel
  // or a tap close the overlay. False once it has closed itself.
  bool Step(const Framework::InputControl& input);
  // Draws the dimmed screen, the panel and the current page; the platform's font is set back.
  void Draw() const;

  HelpMode Mode() const { return mode_; }
  // The current page waits for a key or button (see HelpPage::Capturing).
  bool Capturing() const;
  int CurrentPage() const { return current_; }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  const HelpPage& Page(int index) const { return *pages_[static_cast<std::size_t>(index)]; }

 private:
  HelpMode mode_;
  std::vector<std::unique_ptr<HelpPage>> pages_;
  int current_ = 0;
};

// Helpers the pages draw with (the platform's default font as it is set).
namespace HelpText {
// The text broken into lines no wider than `width` pixels: between words where it has spaces,
// between characters where it has none (Japanese), never before closing punctuation.
std::vector<std::string> Wrap(std::string_view text, int width);
// Draws the wrapped lines from (x, y), `lineHeight` apart; returns the y below the last line.
// The lines are broken once and kept while the overlay is open (a steady frame measures
// nothing).
int DrawWrapped(int x, int y, int width, int lineHeight, std::string_view text);
// Forgets the lines kept (the overlay opens anew: the language or the font may have changed).
void ForgetLines();
}  // namespace HelpText

}  // namespace Scene
