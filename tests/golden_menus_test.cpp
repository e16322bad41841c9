// Golden images of the two menus in both languages, of a paused game, of the how-to-play
// overlay's pages and the rules before a first game, of a window of another size in both
// scaling modes, and of the screens laid out for a window taller than wide: the harness runs the
// game headless with scripted keys and takes screenshots, which are compared with the committed
// pictures in tests/golden/. Set LUMIVESK_UPDATE_GOLDEN=1 to write the screenshots over the
// committed pictures instead.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/golden_compare.h"
#include "tests/scratch_folder.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

struct GoldenCase {
  const char* name;          // tests/golden/<name>.png
  const char* script;        // harness input script
  int frame;                 // frame of the screenshot
  const char* options = "";  // more harness options
  const char* ini = "";      // more lines of Game.ini
};

// The loading screen needs about 20 frames; the title fades in within 32 frames and its
// labels have slid in by its 36th frame.
const GoldenCase Cases[] = {
    {"title_rest", "0 -\n", 100},
    // Down at frame 100, released at 101: the band is two steps (0.4) on its way.
    {"title_travel", "0 -\n100 down\n101 -\n", 101},
    // Settings: down to "設定", confirm, wait for the fade-in and the labels.
    {"config_menu", "0 -\n100 down\n101 -\n120 z\n121 -\n", 260},
    // The same in English.
    {"title_rest_en", "0 -\n", 100, "--lang en"},
    {"config_menu_en", "0 -\n100 down\n101 -\n120 z\n121 -\n", 260, "--lang en"},
    // A game paused with P while the cursor bars show (play starts near frame 374), in both
    // languages; Enter on the title starts the game as Z does.
    {"play_paused", "0 -\n100 enter\n101 -\n385 p\n386 -\n", 400},
    {"play_paused_en", "0 -\n100 enter\n101 -\n385 p\n386 -\n", 400, "--lang en"},
    // The how-to-play overlay over the title (F1), each of its pages, in both languages.
    {"help_rules", "0 -\n100 f1\n101 -\n", 104},
    {"help_rules_en", "0 -\n100 f1\n101 -\n", 104, "--lang en"},
    {"help_drops", "0 -\n100 h\n101 -\n110 right\n111 -\n", 114},
    {"help_drops_en", "0 -\n100 h\n101 -\n110 right\n111 -\n", 114, "--lang en"},
    {"help_keys", "0 -\n100 f1\n101 -\n110 right\n111 -\n120 right\n121 -\n", 124},
    {"help_keys_en", "0 -\n100 f1\n101 -\n110 right\n111 -\n120 right\n121 -\n", 124, "--lang en"},
    // The controls page: Decide's line chosen and waiting for the new key.
    {"help_controls",
     "0 -\n100 f1\n101 -\n110 right\n111 -\n120 right\n121 -\n130 right\n131 -\n"
     "140 down\n141 -\n144 down\n145 -\n148 down\n149 -\n152 down\n153 -\n156 z\n157 -\n",
     160},
    {"help_controls_en",
     "0 -\n100 f1\n101 -\n110 right\n111 -\n120 right\n121 -\n130 right\n131 -\n"
     "140 down\n141 -\n144 down\n145 -\n148 down\n149 -\n152 down\n153 -\n156 z\n157 -\n",
     160, "--lang en"},
    // Escape over the overlay closes it and the game goes on (the title, 20 frames later).
    {"help_closed_by_escape", "0 -\n100 f1\n101 -\n110 esc\n111 -\n", 130},
    // A new player's first game: the rules over the board once it has faded in, the countdown
    // not yet begun.
    {"first_game_rules", "0 -\n100 enter\n101 -\n", 200, "--new-player"},
    {"first_game_rules_en", "0 -\n100 enter\n101 -\n", 200, "--new-player --lang en"},
    // A window of another size (the player resized it): the whole window, the picture
    // fitted with bars at the sides, or at the largest whole scale with bars all round.
    {"window_fit", "0 -\n", 100, "--window-size 1280x800"},
    {"window_integer", "0 -\n", 100, "--window-size 1280x800", "[Window]\nScaling=integer\n"},
    // A window taller than wide (a phone held upright): every screen laid out upright, the
    // window showing the 480 x 960 picture one to one.
    {"upright_title", "0 -\n", 100, "--window-size 480x960"},
    {"upright_title_en", "0 -\n", 100, "--window-size 480x960 --lang en"},
    {"upright_config", "0 -\n100 down\n101 -\n120 z\n121 -\n", 260, "--window-size 480x960"},
    {"upright_config_en", "0 -\n100 down\n101 -\n120 z\n121 -\n", 260,
     "--window-size 480x960 --lang en"},
    {"upright_play_paused", "0 -\n100 enter\n101 -\n385 p\n386 -\n", 400, "--window-size 480x960"},
    {"upright_play_paused_en", "0 -\n100 enter\n101 -\n385 p\n386 -\n", 400,
     "--window-size 480x960 --lang en"},
    {"upright_help_rules", "0 -\n100 f1\n101 -\n", 104, "--window-size 480x960"},
    {"upright_help_rules_en", "0 -\n100 f1\n101 -\n", 104, "--window-size 480x960 --lang en"},
    {"upright_help_drops_en", "0 -\n100 h\n101 -\n110 right\n111 -\n", 114,
     "--window-size 480x960 --lang en"},
    {"upright_help_keys_en", "0 -\n100 f1\n101 -\n110 right\n111 -\n120 right\n121 -\n", 124,
     "--window-size 480x960 --lang en"},
};

class GoldenMenus : public ::testing::TestWithParam<GoldenCase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, IMG_INIT_PNG) << IMG_GetError();
  }
  void TearDown() override { IMG_Quit(); }

  // Runs the harness on the case's script; true when it ran and wrote the screenshot.
  bool TakeShot(const GoldenCase& c, const fs::path& shot) {
    const fs::path script = directory / "input.txt";
    std::ofstream(script) << c.script;
    // A best score, so that the title draws its bitmap-font score line as well.
    std::ofstream(directory / "Game.ini") << "[Game]\nHighScore=4200\n" << c.ini;
    TestSupport::ProgramRun run;
    run.arguments = {Golden::HarnessProgram()};
    for (const std::string& word : TestSupport::Words(c.options)) run.arguments.push_back(word);
    for (const std::string& word :
         {std::string("--seed"), std::string("7"), std::string("--frames"),
          std::to_string(c.frame + 2), std::string("--input"), script.string(),
          std::string("--exe-dir"), directory.string(), std::string("--shot"),
          std::to_string(c.frame) + ":" + shot.string()}) {
      run.arguments.push_back(word);
    }
    run.workingDirectory = LUMIVESK_SOURCE_DIR;
    run.outputFile = run.errorFile = directory / "harness.log";
    status = TestSupport::RunProgram(run);
    return fs::exists(shot);
  }

  TestFiles::ScratchFolder folder{"lumivesk-golden-"};
  const fs::path directory = folder.Path();
  int status = 0;
};

TEST_P(GoldenMenus, ScreenMatchesTheCommittedPicture) {
  const GoldenCase& c = GetParam();
  const fs::path shot = directory / "shot.png";
  ASSERT_TRUE(TakeShot(c, shot)) << "the harness (status " << status
                                 << ") wrote no screenshot; its output is in "
                                 << (directory / "harness.log");
  Golden::ExpectMatches(shot, c.name);
}

INSTANTIATE_TEST_SUITE_P(Menus, GoldenMenus, ::testing::ValuesIn(Cases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
