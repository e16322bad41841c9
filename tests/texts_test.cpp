// Tests of the player's language: how it is chosen (command line, Game.ini, system locale),
// and that every Japanese text the player can see has an English form while the Japanese
// texts stay exactly as written.
#include "framework/texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "framework/bindings.h"
#include "scene/config.h"
#include "scene/title.h"
#include "shell_fixture.h"

namespace {

using Framework::Language;

// Any byte of 0x80 or above belongs to a multibyte UTF-8 sequence, so Japanese text fails; the
// cast keeps the check right where char is signed.
bool IsAscii(const char* text) {
  for (const char* c = text; *c != '\0'; ++c) {
    if (static_cast<unsigned char>(*c) >= 0x80) return false;
  }
  return true;
}

// Every text of the menus, the hints, the pause and the messages.
std::vector<const char*> PlayerTexts() {
  // Pointers taken straight from the tables, so the Japanese check below can compare them by
  // address.
  std::vector<const char*> texts = {Framework::Texts::TitleKeys,
                                    Framework::Texts::GameOverDecide,
                                    Framework::Texts::Paused,
                                    Framework::Texts::Loading,
                                    Framework::Texts::FileNotOpened,
                                    Framework::Texts::PreInitFailed,
                                    Framework::Texts::InitFailed,
                                    Scene::SaveFailedText,
                                    Framework::Texts::HighScoreNotSaved,
                                    Framework::Texts::PauseContinue,
                                    Framework::Texts::PauseHelp,
                                    Framework::Texts::PauseQuit,
                                    Framework::Texts::PauseToTitle,
                                    Framework::Texts::FocusLost,
                                    Framework::Texts::GameOver,
                                    Framework::Texts::NewBest,
                                    Framework::Texts::HelpRulesTitle,
                                    Framework::Texts::HelpRulesMatch,
                                    Framework::Texts::HelpRulesAny,
                                    Framework::Texts::HelpRulesMiss,
                                    Framework::Texts::HelpDropsTitle,
                                    Framework::Texts::HelpDropsDrop,
                                    Framework::Texts::HelpDropsFall,
                                    Framework::Texts::HelpDropsOver,
                                    Framework::Texts::HelpKeysTitle,
                                    Framework::Texts::HelpKeyboard,
                                    Framework::Texts::HelpController,
                                    Framework::Texts::HelpEscapeNote,
                                    Framework::Texts::HelpFooter,
                                    Framework::Texts::HelpFooterFirstGame,
                                    Framework::QuitActionName};
  // The controller's buttons are named in Japanese as well; kept for the texts' lifetime.
  static const std::vector<Framework::ActionBinding> bindings = Framework::BoundInputNames();
  // Each binding adds its action name and its buttons; the button strings point into the static
  // vector, so they stay valid after this returns.
  for (const auto& binding : bindings) {
    texts.push_back(binding.name);
    for (const std::string& button : binding.buttons) texts.push_back(button.c_str());
  }
  for (const auto& item : Scene::TitleItems) texts.push_back(item.label);
  // A setting's help and its value slots may be null; those are left out instead of being passed
  // to Localize.
  for (const auto& item : Scene::ConfigItems) {
    texts.push_back(item.label);
    if (item.help != nullptr) texts.push_back(item.help);
    for (const char* value : item.values) {
      if (value != nullptr) texts.push_back(value);
    }
  }
  return texts;
}

// Runs over every text the player can see, so a text added to the tables without an English form
// fails here.
TEST(TextsTest, EveryJapaneseTextHasAnEnglishFormAndStaysAsWritten) {
  for (const char* text : PlayerTexts()) {
    // EXPECT_EQ on two const char* compares addresses: Japanese must give back the very pointer it
    // was given, not a copy.
    EXPECT_EQ(Framework::Localize(text, Language::Japanese), text) << text;
    const char* english = Framework::Localize(text, Language::English);
    ASSERT_NE(english, nullptr);
    // An English form that still holds a byte of 0x80 or above counts as a Japanese text left
    // untranslated.
    EXPECT_TRUE(IsAscii(english)) << text << " has no English form: " << english;
    // A text already in ASCII must come back unchanged in English.
    if (IsAscii(text)) {
      EXPECT_STREQ(english, text);
    }
  }
  // A text given by its value, not by the table's pointer, is found all the same.
  const std::string settings = "設定";
  EXPECT_STREQ(Framework::Localize(settings.c_str(), Language::English), "Settings");
  // A null text gives null back in English too, not an empty string.
  EXPECT_EQ(Framework::Localize(nullptr, Language::English), nullptr);
}

TEST(TextsTest, MessagesKeepTheirFormatInEnglish) {
  // The file name still goes after the arrow on the second line.
  const char* english = Framework::Localize(Framework::Texts::FileNotOpened, Language::English);
  // The "%s" must survive translation so the same printf-style argument still fills it, with the
  // CRLF line break before the arrow kept as well.
  EXPECT_NE(std::strstr(english, "\r\n-> %s"), nullptr) << english;
  // "%3d%%" keeps a three-wide number followed by a literal percent sign.
  EXPECT_STREQ(Framework::Localize(Framework::Texts::Loading, Language::English),
               "Now Loading... %3d%%");
}

TEST(TextsTest, NamesAndLocales) {
  struct NameCase {
    const char* name;
    std::optional<Language> language;
  };
  // ParseLanguage takes only the two-letter names, in any case; a region suffix, a full name,
  // "jp", an empty name and a leading space all give nothing.
  for (const NameCase& c : std::vector<NameCase>{{"ja", Language::Japanese},
                                                 {"JA", Language::Japanese},
                                                 {"en", Language::English},
                                                 {"En", Language::English},
                                                 {"", std::nullopt},
                                                 {"jp", std::nullopt},
                                                 {"japanese", std::nullopt},
                                                 {"en_US", std::nullopt},
                                                 {" ja", std::nullopt}}) {
    EXPECT_EQ(Framework::ParseLanguage(c.name), c.language) << c.name;
  }
  struct LocaleCase {
    const char* locale;
    Language language;
  };
  // By these cases a locale is Japanese when it starts with "ja" in any case and the next
  // character is absent or a separator such as '_', '.', '-' or '@'; "jam", "j", "C" and an empty
  // locale fall back to English.
  for (const LocaleCase& c : std::vector<LocaleCase>{{"ja", Language::Japanese},
                                                     {"ja_JP", Language::Japanese},
                                                     {"ja_JP.UTF-8", Language::Japanese},
                                                     {"JA-jp", Language::Japanese},
                                                     {"ja@euro", Language::Japanese},
                                                     {"en_US", Language::English},
                                                     {"de_DE", Language::English},
                                                     {"jam", Language::English},
                                                     {"j", Language::English},
                                                     {"C", Language::English},
                                                     {"", Language::English}}) {
    EXPECT_EQ(Framework::LanguageOfLocale(c.locale), c.language) << c.locale;
  }
  // LanguageName gives the short names that ParseLanguage reads back.
  EXPECT_EQ(Framework::LanguageName(Language::Japanese), "ja");
  EXPECT_EQ(Framework::LanguageName(Language::English), "en");
}

class LanguageSettingTest : public ShellTest::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    UseExecutableFolder();
  }
};

// The command line wins over Game.ini, Game.ini over the system; a Language that is neither
// ja nor en is logged and the system decides.
TEST_F(LanguageSettingTest, CommandLineThenGameIniThenSystemLocale) {
  struct Case {
    // Stands for app.languageOverride; nullopt means no language was given on the command line.
    std::optional<Language> commandLine;
    const char* ini;
    const char* locale;
    Language expected;
  };
  // Section and key match in any case, spaces round '=' are dropped, and an empty value behaves
  // like an unknown one: the locale decides.
  const std::vector<Case> cases = {
      {std::nullopt, "", "ja_JP", Language::Japanese},
      {std::nullopt, "", "en_GB", Language::English},
      {std::nullopt, "", "", Language::English},
      {std::nullopt, "[Game]\nLanguage=en\n", "ja_JP", Language::English},
      {std::nullopt, "[game]\nlanguage = JA\n", "fr_FR", Language::Japanese},
      {std::nullopt, "[Game]\nLanguage=fr\n", "ja_JP", Language::Japanese},
      {std::nullopt, "[Game]\nLanguage=\n", "en_US", Language::English},
      {Language::English, "[Game]\nLanguage=ja\n", "ja_JP", Language::English},
      {Language::Japanese, "", "en_US", Language::Japanese},
  };
  for (const Case& c : cases) {
    // Each case rewrites Game.ini, the locale and the override, so nothing carries over from the
    // case before; LoadSettings reads them all again.
    rec->files.Write(IniPath(), c.ini);
    rec->systemLocale = c.locale;
    rec->logLines.clear();
    app.languageOverride = c.commandLine;
    app.LoadSettings();
    EXPECT_EQ(app.language, c.expected) << c.ini << " / " << c.locale;
    // Localize without a language follows the setting just loaded, so the texts switch along with
    // app.language.
    EXPECT_EQ(Framework::Localize("設定"),
              c.expected == Language::Japanese ? std::string("設定") : std::string("Settings"));
  }
  rec->files.Write(IniPath(), "[Game]\nLanguage=fr\n");
  app.languageOverride.reset();
  rec->logLines.clear();
  app.LoadSettings();
  // The unknown value gives exactly one log line, and that line names the key and its value.
  ASSERT_EQ(rec->logLines.size(), 1u);
  EXPECT_NE(rec->logLines[0].find("Language=fr"), std::string::npos) << rec->logLines[0];
}

}  // namespace
