// The platform in a browser page (see web_platform.h).
#ifdef __EMSCRIPTEN__

#include "platform/web/web_platform.h"

#include <SDL.h>
#include <emscripten.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/platform.h"
#include "platform/stand_in/virtual_display.h"

// EM_ASM names its arguments $0, $1, ...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

namespace Platform {
namespace {

std::function<bool()> loopFrame;
bool loopEnded = false;

// Driven by a test ("?manual" in the address): the loop runs only when the page asks, and the
// clock is virtual: each presented frame ends at the next refresh of a 60 Hz display, as in
// the desktop test harness, so a run gives the same frames as the harness with the same keys.
bool manualMode = false;
std::int64_t manualClock = 100000;
VirtualDisplay manualDisplay(manualClock);

// Set by the page while it is hidden; a pause is owed to the game until a frame has taken it.
bool pageHidden = false;
bool pauseOwed = false;

// Set by the page once the instrument patches are in the file system.
bool patchesArrived = false;

void RunFrame() {
  if (pageHidden) return;  // nothing runs and nothing is drawn for a page nobody sees
  if (!loopEnded && !loopFrame()) {
    loopEnded = true;
    emscripten_cancel_main_loop();  // the page keeps its last picture
  }
}

// The JavaScript below is kept as written: clang-format would split `===` apart.
// clang-format off
int PageNumberParameter(const char* name, int fallback) {
  return EM_ASM_INT({
    const value = new URLSearchParams(location.search).get(UTF8ToString($0));
    const number = value === null ? NaN : parseInt(value, 10);
    return isFinite(number) ? number : $1;
  }, name, fallback);
}
// clang-format on

}  // namespace

// clang-format off
bool WebPlatform::PageHasParameter(const char* name) {
  return EM_ASM_INT({
    return new URLSearchParams(location.search).has(UTF8ToString($0)) ? 1 : 0;
  }, name) != 0;
}
// clang-format on

// Emscripten starts with a umask of 0777: a file created with 0666 & ~umask would have no
// permissions at all and could not be read back. Set before anything is written: the first
// settings may be stored before the platform starts.
WebPlatform::WebPlatform() { ::umask(022); }

int WebPlatform::Start() {
  manualMode = PageHasParameter("manual");
  // The page is not a window among others: a hidden tab gets no frames anyway, and waiting
  // for the focus would block the browser.
  SetPauseWhenInactive(false);
  // The page's shape, not the screen's, decides the picture's: a canvas of the portrait
  // picture's own size where the page is taller than wide (a phone held upright), the 4:3 one
  // otherwise (the page's script fits the canvas to the page in the canvas's own shape).
  // clang-format off
  const bool upright = EM_ASM_INT({
    const stage = document.getElementById('stage') || document.documentElement;
    return stage.clientHeight > stage.clientWidth ? 1 : 0;
  }) != 0;
  // clang-format on
  const SDL_Point portrait = PortraitSize();
  if (upright && portrait.x > 0 && portrait.y > 0) {
    SetFirstWindowSize(portrait.x, portrait.y);
    // The page fits the canvas to the picture's shape; SDL then takes the canvas's size.
    // (No commas inside the script: the macro would split it.)
    // clang-format off
    EM_ASM({
      Module['picture'] = [];
      Module['picture'].push($0);
      Module['picture'].push($1);
      if (typeof window.lumiveskFit === 'function') window.lumiveskFit();
    }, portrait.x, portrait.y);
    // clang-format on
  } else {
    SetPortraitScreenSize(0, 0);
  }
  const int result = SdlPlatform::Start();
  if (result == 0 && PageHasParameter("seed")) {
    SetRandomSeed(static_cast<std::uint32_t>(PageNumberParameter("seed", 0)));
  }
  return result;
}

void WebPlatform::RunLoop(const std::function<bool()>& frame) {
  loopFrame = frame;
  if (manualMode) {
    emscripten_exit_with_live_runtime();  // the page calls lumivesk_run_frames
  }
  // 0: once per display frame (requestAnimationFrame); 1: never returns to the caller.
  emscripten_set_main_loop(RunFrame, 0, 1);
}

// The page notes when the first frame was shown (the benchmark's time to first frame) and
// only then fetches the instrument patches: the title does not wait for the music.
void WebPlatform::Present() {
  SdlPlatform::Present();
  if (manualMode) manualClock = manualDisplay.FrameShown(manualClock);
  if (!presented_) {
    presented_ = true;
    // clang-format off
    EM_ASM({
      Module['firstFrameAt'] = performance.now();
      if (Module['fetchPatches']) Module['fetchPatches']();
    });
    // clang-format on
  }
}

// The music is heard from the frame after the patches arrive; the page learns how many pieces
// can be heard (its tests wait for that).
int WebPlatform::ProcessMessages() {
  if (std::exchange(patchesArrived, false)) {
    const int heard = TakeArrivedMusicPatches();
    // clang-format off
    EM_ASM({
      Module['musicHeard'] = $0;
      Module['musicHeardAt'] = performance.now();
    }, heard);
    // clang-format on
  }
  return SdlPlatform::ProcessMessages();
}

// The page's own monotonic clock (performance.now()): Emscripten's clock_gettime knows no
// CLOCK_BOOTTIME, so the desktop clock would stand still at 0.
std::int32_t WebPlatform::GetMilliseconds() {
  const auto now = manualMode ? manualClock : static_cast<std::int64_t>(emscripten_get_now());
  return static_cast<std::int32_t>(now & 0x7FFFFFFF);
}

// The browser paces the frames and the page must never block: a sleep only moves the
// virtual clock of a manually driven run.
void WebPlatform::SleepMilliseconds(int ms) {
  if (manualMode && ms > 0) manualClock += ms;
}

// Hands Game.ini to the page's script (pre.js), which stores it in IndexedDB in the
// background, merged with what another tab may have stored; a failure is reported on the
// console. Module.savesInFlight counts the stores not yet finished, so the page (and its
// tests) can tell when a reload would no longer lose them.
void WebPlatform::SettingsWritten() {
  // clang-format off
  EM_ASM({
    if (Module['storeSettings']) Module['storeSettings']();
  });
  // clang-format on
}

bool WebPlatform::HasFocus() { return !pageHidden && !pauseOwed; }

// The pause a hidden page owes is taken with the player's requests: the frame that takes it
// is still drawn paused, and the game's own pause holds from then on.
unsigned WebPlatform::TakeRequests() {
  const unsigned owed = std::exchange(pauseOwed, false) ? RequestPauseOn : 0u;
  return SdlPlatform::TakeRequests() | owed;
}

// The save folder stands for the executable's: Game.ini and Log.txt go there.
std::string WebPlatform::ExecutablePath() { return std::string(WebSaveFolder) + "/lumivesk"; }

std::string WebPlatform::ExecutableDirectory() { return std::string(WebSaveFolder) + "/"; }

// A page cannot wait for the player to dismiss a box: the message goes to the page, which
// shows it over the canvas.
void WebPlatform::ShowErrorBox(std::string_view title, std::string_view text) {
  const std::string message = std::string(title) + ": " + std::string(text);
  Log(message);
  std::fprintf(stderr, "%s\n", message.c_str());
  // clang-format off
  EM_ASM({
    if (Module['showError']) Module['showError'](UTF8ToString($0));
  }, message.c_str());
  // clang-format on
}

// The browser's language ("ja-JP", "en-US", ...): SDL is built without its locale part.
std::string WebPlatform::SystemLocale() {
  std::array<char, 64> language{};
  // clang-format off
  EM_ASM({ stringToUTF8(String(navigator.language), $0, $1); }, language.data(), language.size());
  // clang-format on
  return language.data();
}

}  // namespace Platform

// The page says when it is hidden (visibilitychange, pagehide) and shown again.
extern "C" EMSCRIPTEN_KEEPALIVE void lumivesk_page_hidden(int hidden) {
  if (hidden != 0) Platform::pauseOwed = true;
  Platform::pageHidden = hidden != 0;
}

// The page has put the instrument patches into the file system (timidity/).
extern "C" EMSCRIPTEN_KEEPALIVE void lumivesk_patches_arrived() { Platform::patchesArrived = true; }

// The test page's handle on a manually driven game: runs `count` frames of the loop, each
// after the page's key presses so far have reached the game; returns the frames run (fewer
// once the loop has ended).
extern "C" EMSCRIPTEN_KEEPALIVE int lumivesk_run_frames(int count) {
  int run = 0;
  for (; run < count && Platform::loopFrame && !Platform::loopEnded; ++run) {
    SDL_PumpEvents();
    Platform::RunFrame();
  }
  return run;
}

#endif  // __EMSCRIPTEN__
