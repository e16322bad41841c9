// The player's language and the texts shown in it. Every text the player sees is written in
// the code in Japanese, the game's first language; Localize gives its English form from one
// table when the language is English. Texts made only of ASCII (menu labels and values that
// were always English, the loading line) are the same in both languages and need no entry.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Framework {

enum class Language { Japanese, English };

// The languages' words, in the order of Language, as Game.ini and --lang write them.
inline constexpr std::array<std::string_view, 2> LanguageWords = {"ja", "en"};

// "ja" or "en" (ASCII case ignored), as Game.ini and --lang write them; nothing otherwise.
std::optional<Language> ParseLanguage(std::string_view name);
// The language of a locale name such as "ja_JP.UTF-8" or "en-US": Japanese for ja*,
// English for anything else (an empty name included).
Language LanguageOfLocale(std::string_view locale);
// "ja" or "en".
std::string_view LanguageName(Language language);

// The text in the language of the Application (Application::language). `japanese` must be a
// text of the table or a text the table does not need (ASCII); the result lives as long as
// the program.
const char* Localize(const char* japanese);
// The same for an explicit language.
const char* Localize(const char* japanese, Language language);

// The texts shown to the player that are not part of a menu table.
// The words as a list for a message: "a, b or c".
std::string JoinChoices(std::span<const std::string_view> words);

namespace Texts {
// One line on the title: the keys that play the game (X jumps to the last item, おやすみ).
inline constexpr const char* TitleKeys =
    "↑↓ 選択　Z・Enter 決定　X おやすみへ　F1 遊び方　Esc 終了";
// One line on the board once the game is over.
inline constexpr const char* GameOverDecide = "決定キー（Z・Enter）でタイトルへ";
// On the title while the latest best score could not be stored in Game.ini.
inline constexpr const char* HighScoreNotSaved =
    "ハイスコアを保存できませんでした。次回の起動では以前のハイスコアに戻ります。";
// The word over the dimmed screen while the game is paused.
inline constexpr const char* Paused = "ポーズ中";
// Under it: how to go on, the rules and how to leave (Escape ends the program, or goes back
// to the title where the program cannot end).
inline constexpr const char* PauseContinue = "P・Start 再開";
inline constexpr const char* PauseHelp = "F1 遊び方";
inline constexpr const char* PauseQuit = "Esc 終了";
inline constexpr const char* PauseToTitle = "Esc タイトルへ";
// Over a screen that stands still while the window has not got the focus.
inline constexpr const char* FocusLost = "ウィンドウを選ぶと再開します";
// Over the board once the game is over, and under it when the best score was beaten (%d:
// the score).
inline constexpr const char* GameOver = "ゲームオーバー";
inline constexpr const char* NewBest = "ハイスコア更新！ %d";

// The how-to-play overlay: page titles, the lines beside the pictures, the keys page and the
// line along its bottom.
inline constexpr const char* HelpRulesTitle = "遊び方";
inline constexpr const char* HelpRulesMatch =
    "カードを選び、色と日付が両方とも左の目標（COLOR と DATE）に合えば、カードは消えて 100 点。"
    "日付は月の満ち欠けと数字（1〜4）です。";
inline constexpr const char* HelpRulesAny =
    "この目標はどの色・どの日付にも合います。目標はカードを選ぶたびに変わります。";
inline constexpr const char* HelpRulesMiss =
    "合わなければ外れ。カードは次に選んだときに灰色の裏に戻ります。灰色の裏は一度見たカードの印です"
    "。";
inline constexpr const char* HelpDropsTitle = "落下とゲームオーバー";
inline constexpr const char* HelpDropsDrop =
    "3 回続けて外れると、全ての列にカードが 1 枚ずつ落ちてきます。LIMIT OF DROP "
    "は次の落下まであと何回外れてよいかです。当たると 3 に戻ります。";
inline constexpr const char* HelpDropsFall = "カードが消えると、上のカードが下に詰めます。";
inline constexpr const char* HelpDropsOver =
    "一番上の段まで埋まった列にカードが落ちるとゲームオーバー。全てのカードが表になります。";
inline constexpr const char* HelpKeysTitle = "キーとボタン";
inline constexpr const char* HelpKeyboard = "キーボード";
inline constexpr const char* HelpController = "コントローラー";
inline constexpr const char* HelpEscapeNote = "この画面では Esc は閉じるだけです。";
inline constexpr const char* HelpFooter = "←→ ページ　Z・X・F1・Esc 閉じる";
inline constexpr const char* HelpFooterFirstGame = "←→ ページ　Z・Enter ゲーム開始";
// The loading line, the same in both languages.
inline constexpr const char* Loading = "Now Loading... %3d%%";
// A file that could not be loaded (%s: its name).
inline constexpr const char* FileNotOpened = "以下のファイルを開けませんでした。\r\n-> %s";
// After a file that could not be loaded or a data folder not found: what the player can do.
inline constexpr const char* UnpackAgain =
    "ゲームのファイルが欠けているか壊れています。ゲームをもう一度展開(インストール)してください。";
// No folder of pictures and sounds found; the folders looked in follow, one a line.
inline constexpr const char* DataNotFound = "ゲームの絵と音が見つかりません。探した場所:";
// Start-up failures.
inline constexpr const char* PreInitFailed = "フレームワークの初期化に失敗しました(PreInitLibrary)";
inline constexpr const char* InitFailed = "DirectXの初期化に失敗しました";
}  // namespace Texts

}  // namespace Framework
