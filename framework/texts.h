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
// One line on the title: the keys that play the game.
inline constexpr const char* TitleKeys = "↑↓ 選択　Z・Enter 決定　X 戻る　F11 全画面　Esc 終了";
// One line on the board once the game is over.
inline constexpr const char* GameOverDecide = "決定キー（Z・Enter）でタイトルへ";
// On the title while the latest best score could not be stored in Game.ini.
inline constexpr const char* HighScoreNotSaved =
    "ハイスコアを保存できませんでした。次回の起動では以前のハイスコアに戻ります。";
// The word over the dimmed screen while the game is paused.
inline constexpr const char* Paused = "ポーズ中";
// The loading line, the same in both languages.
inline constexpr const char* Loading = "Now Loading... %3d%%";
// A file that could not be loaded (%s: its name).
inline constexpr const char* FileNotOpened = "以下のファイルを開けませんでした。\r\n-> %s";
// Start-up failures.
inline constexpr const char* PreInitFailed = "フレームワークの初期化に失敗しました(PreInitLibrary)";
inline constexpr const char* InitFailed = "DirectXの初期化に失敗しました";
}  // namespace Texts

}  // namespace Framework
