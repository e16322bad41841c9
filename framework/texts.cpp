// The player's language and the English forms of the game's Japanese texts.
#include "framework/texts.h"

#include <cstring>

#include "framework/application.h"

namespace Framework {
namespace {

// One row of the table. Both pointers refer to string literals, so the English text that Localize
// returns lives as long as the program.
struct Translation {
  const char* japanese;
  const char* english;
};

// Every Japanese text the player can see, with its English form.
constexpr Translation Translations[] = {
    // Title menu.
    {"魔法修行をする！", "Start magic training!"},
    {"設定", "Settings"},
    {"おやすみ", "Good night"},
    // Help lines of the settings menu.
    {"効果音の音量を調節します。", "Sets the volume of the sound effects."},
    {"ＢＧＭの音量を調節します。", "Sets the volume of the music."},
    {"画面設定を選択します。設定は再起動後に反映されます。",
     "Window or full screen. Takes effect at the next start."},
    {"描画方法を選択します。設定は再起動後に反映されます。",
     "Software or hardware drawing. Takes effect at the next start."},
    {"FPS管理方法を選択します。設定は再起動後に反映されます。",
     "How frames are paced. Takes effect at the next start."},
    {"セーブしてタイトル画面に戻ります。", "Saves the settings and returns to the title."},
    {"設定を保存できませんでした。もう一度押すとタイトル画面に戻ります。",
     "The settings could not be saved. Press again to return to the title anyway."},
    {"ブラウザ版ではブラウザが決めるため、変更できません。",
     "In the browser the browser decides this; it cannot be changed."},
    // Hints, the pause, messages.
    {Texts::TitleKeys,
     "Arrows: choose   Z/Enter: decide   X: to Good night   F1: how to play   "
     "Esc: quit"},
    {Texts::GameOverDecide, "Press Z or Enter for the title"},
    {Texts::Paused, "PAUSED"},
    {Texts::PauseContinue, "P / Start: continue"},
    {Texts::PauseHelp, "F1: how to play"},
    {Texts::PauseQuit, "Esc: quit"},
    {Texts::PauseToTitle, "Esc: title"},
    {Texts::FocusLost, "Select the window to continue"},
    {Texts::GameOver, "GAME OVER"},
    {Texts::NewBest, "NEW BEST! %d"},
    // The how-to-play overlay.
    {Texts::HelpRulesTitle, "How to play"},
    {Texts::HelpRulesMatch,
     "Pick a card. If its colour and its date both match the targets on the left (COLOR and "
     "DATE), it leaves the board: 100 points. The date is the moon's phase with its number, 1 "
     "to 4."},
    {Texts::HelpRulesAny,
     "These targets accept any colour and any date. New targets come with every pick."},
    {Texts::HelpRulesMiss,
     "Otherwise it is a miss. At your next pick the card turns face down with a grey back: the "
     "mark of a card you have seen."},
    {Texts::HelpDropsTitle, "Drops and game over"},
    {Texts::HelpDropsDrop,
     "Three misses in a row drop a new card onto every column. LIMIT OF DROP counts the misses "
     "left before the next drop; a match sets it back to 3."},
    {Texts::HelpDropsFall, "When a card leaves, the cards above it fall into the gap."},
    {Texts::HelpDropsOver,
     "When a card drops onto a column that is full to the top, the game is over and every card "
     "shows its face."},
    {Texts::HelpKeysTitle, "Keys and buttons"},
    {Texts::HelpKeyboard, "Keyboard"},
    {Texts::HelpController, "Controller"},
    {Texts::HelpEscapeNote, "Here Esc only closes this page."},
    {Texts::HelpFooter, "Left/Right: page   Z/X/F1/Esc: close"},
    {Texts::HelpFooterFirstGame, "Left/Right: page   Z/Enter: start the game"},
    // The actions and the controller's buttons on the keys page.
    {"上", "Up"},
    {"下", "Down"},
    {"左", "Left"},
    {"右", "Right"},
    {"決定", "Decide"},
    {"キャンセル", "Cancel"},
    {"ポーズ", "Pause"},
    {"全画面", "Full screen"},
    {"終了", "Quit"},
    {"十字キー↑", "D-pad up"},
    {"十字キー↓", "D-pad down"},
    {"十字キー←", "D-pad left"},
    {"十字キー→", "D-pad right"},
    {"左スティック", "Left stick"},
    {Texts::HighScoreNotSaved,
     "The best score could not be saved: the next start shows the one before it."},
    {Texts::FileNotOpened, "The following file could not be opened:\r\n-> %s"},
    {Texts::UnpackAgain,
     "The game's files are missing or damaged: unpack (or install) the game again."},
    {Texts::DataNotFound, "Lumivesk cannot find its pictures and sounds. It looked in:"},
    {Texts::PreInitFailed, "The game could not prepare its start (PreInitLibrary)."},
    {Texts::InitFailed, "The graphics could not be started."},
    // The controls page.
    {"キー設定", "Controls"},
    {"初期設定に戻す", "Restore the defaults"},
    {"コントローラーの決定とキャンセルを入れ替える", "Swap Decide and Cancel on the controller"},
    {"新しいキーかボタンを押してください", "Press the new key or button"},
    {"↑↓ 選択　決定 変更（他の操作のキーとは入れ替わります）",
     "Up/Down: choose   Decide: change (a key another action had is swapped)"},
};

// Folds only A–Z. Every other byte passes unchanged, including each byte of a multi-byte UTF-8
// character, so comparisons stay byte-exact outside ASCII letters.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The lengths are compared first, so "ja" never matches "jap". "EN" and "en" compare equal letter
// by letter.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

}  // namespace

// A linear search over LanguageWords. The index found is cast to Language, which relies on
// LanguageWords following the enum's order (Japanese 0, English 1). An empty or unknown name gives
// nothing, and the caller chooses the fallback.
std::optional<Language> ParseLanguage(std::string_view name) {
  for (std::size_t index = 0; index < LanguageWords.size(); ++index) {
    if (EqualsIgnoreCase(name, LanguageWords[index])) return static_cast<Language>(index);
  }
  return std::nullopt;
}

// Japanese needs "ja" in any case, followed by the end of the text or one of _ - . @. So
// "ja_JP.UTF-8", "JA" and "ja@x" are Japanese. "jav", "j" and an empty locale are English.
Language LanguageOfLocale(std::string_view locale) {
  const bool japanese = locale.size() >= 2 && LowerAscii(locale[0]) == 'j' &&
                        LowerAscii(locale[1]) == 'a' &&
                        (locale.size() == 2 || locale[2] == '_' || locale[2] == '-' ||
                         locale[2] == '.' || locale[2] == '@');
  return japanese ? Language::Japanese : Language::English;
}

// Indexes LanguageWords by the enum's value without a check, so only the two enumerators are in
// range.
std::string_view LanguageName(Language language) {
  return LanguageWords[static_cast<std::size_t>(language)];
}

// A null text, or the Japanese language, returns the argument itself. Otherwise entries are
// matched by content with strcmp, not by pointer, so a copy of a Texts constant still finds its
// entry. A text with no entry, such as the ASCII Loading line, comes back unchanged. Each call
// searches every entry in turn.
const char* Localize(const char* japanese, Language language) {
  if (japanese == nullptr || language == Language::Japanese) return japanese;
  for (const Translation& entry : Translations) {
    if (std::strcmp(entry.japanese, japanese) == 0) return entry.english;
  }
  return japanese;
}

// Reads the language from the Application instance on every call, so a change to
// Application::language takes effect with the next text localized.
const char* Localize(const char* japanese) {
  return Localize(japanese, Application::GetInstance().language);
}

// A separator goes before every word but the first: " or " before the last word and ", " before
// the others. {"fit", "integer"} gives "fit or integer", and three words give "a, b or c". A
// single word comes back alone, and an empty span gives an empty string.
std::string JoinChoices(std::span<const std::string_view> words) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += i + 1 == words.size() ? " or " : ", ";
    text += words[i];
  }
  return text;
}

}  // namespace Framework
