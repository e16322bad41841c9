// The harness platform (headless, reproducible) and the harness's option and input-script
// parsers; see harness_platform.h.
#include "platform/harness/harness_platform.h"

#include <SDL.h>

#ifdef _WIN32
#include "platform/os/win32_text.h"
// windows.h first: psapi.h needs its types.
#include <psapi.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace Platform {

#ifdef _WIN32
// The process's working set, in kilobytes (0 when unknown).
long ResidentKilobytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  // A zeroed counters struct; the call returns zero on failure, which maps to 0 KB.
  if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return static_cast<long>(counters.WorkingSetSize / 1024);
}
#else
// The process's resident set size from /proc/self/statm, in kilobytes (0 when unknown).
long ResidentKilobytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  long pages = 0;
  long resident = 0;
  // statm's first two fields are total and resident pages. Example: with 4096-byte pages, 1000
  // resident pages give 1000 × 4 = 4000 KB.
  const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
  std::fclose(statm);
  return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}
#endif

namespace {

// The pad-word bit KeyboardPadWord sets for Escape, read back to mark a step's `escape`.
constexpr int EscapeBit = 1 << 12;

struct ScriptKey {
  std::string_view name;
  SDL_Scancode key;  // SDL_SCANCODE_UNKNOWN for the controller's Start
};

// Fixed short names a script line may use, matched exactly and case-sensitively by ScriptKeyCode.
constexpr std::array<ScriptKey, 22> ScriptKeys = {{
    {"down", SDL_SCANCODE_DOWN},
    {"left", SDL_SCANCODE_LEFT},
    {"right", SDL_SCANCODE_RIGHT},
    {"up", SDL_SCANCODE_UP},
    {"z", SDL_SCANCODE_Z},
    {"x", SDL_SCANCODE_X},
    {"c", SDL_SCANCODE_C},
    {"a", SDL_SCANCODE_A},
    {"s", SDL_SCANCODE_S},
    {"d", SDL_SCANCODE_D},
    {"q", SDL_SCANCODE_Q},
    {"w", SDL_SCANCODE_W},
    {"esc", SDL_SCANCODE_ESCAPE},
    {"space", SDL_SCANCODE_SPACE},
    {"enter", SDL_SCANCODE_RETURN},
    {"kpenter", SDL_SCANCODE_KP_ENTER},
    {"backspace", SDL_SCANCODE_BACKSPACE},
    {"p", SDL_SCANCODE_P},
    {"f11", SDL_SCANCODE_F11},
    {"f1", SDL_SCANCODE_F1},
    {"h", SDL_SCANCODE_H},
    {"alt", SDL_SCANCODE_LALT},
}};

// Start is a controller button, not a key, so it sets `step.start` rather than joining
// `step.keys`.
constexpr std::string_view StartName = "start";

// Carriage returns count as blanks so lines from CRLF files split cleanly. A blank line gives no
// words.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  while (pos < line.size()) {
    const std::size_t start = line.find_first_not_of(" \t\r", pos);
    if (start == std::string_view::npos) break;
    const std::size_t end = line.find_first_of(" \t\r", start);
    words.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
    pos = end == std::string_view::npos ? line.size() : end;
  }
  return words;
}

// A whole non-negative decimal number that fits the type.
template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  // Signs are refused before from_chars, which would accept '-' for signed types. Trailing
  // characters fail the end check, and an overflow fails with result_out_of_range. Example: "12a",
  // "-3" and "2147483648" as an int all give nothing.
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<SDL_Scancode> ScriptKeyCode(std::string_view name) {
  for (const auto& key : ScriptKeys) {
    if (key.name == name) return key.key;
  }
  // [Name]: any key by its Game.ini name, underscores for spaces.
  if (name.size() > 2 && name.front() == '[' && name.back() == ']') {
    std::string spaced(name.substr(1, name.size() - 2));
    std::replace(spaced.begin(), spaced.end(), '_', ' ');
    const std::optional<Control> control = ControlOfName(spaced);
    if (control && control->kind == Control::Kind::Key) {
      return static_cast<SDL_Scancode>(control->code);
    }
  }
  return std::nullopt;
}

// @name: an action, by its Game.ini name in any case.
std::optional<Action> ScriptAction(std::string_view word) {
  // A bare "@" or a word without it is not an action.
  if (word.size() < 2 || word.front() != '@') return std::nullopt;
  const std::string_view name = word.substr(1);
  for (int a = 0; a < ActionCount; ++a) {
    const std::string_view known = ActionName(static_cast<Action>(a));
    const bool same = known.size() == name.size() &&
                      std::equal(known.begin(), known.end(), name.begin(), [](char k, char n) {
                        return std::tolower(static_cast<unsigned char>(k)) ==
                               std::tolower(static_cast<unsigned char>(n));
                      });
    if (same) return static_cast<Action>(a);
  }
  return std::nullopt;
}

// The pad word of held keys as the bindings read them.
int KeysPadWord(const Bindings& bindings, const std::vector<SDL_Scancode>& keys,
                bool enterSwallowed) {
  // A zeroed array covering every scancode, with the listed keys set to 1, shaped like SDL's
  // keyboard state for KeyboardPadWord.
  std::array<Uint8, SDL_NUM_SCANCODES> state{};
  for (const SDL_Scancode key : keys) state[key] = 1;
  return KeyboardPadWord(bindings, state.data(), SDL_NUM_SCANCODES, enterSwallowed);
}

// The controller's Start button in the pad word.
int StartPadWord(const Bindings& bindings, bool start) {
  ControllerSnapshot snapshot;
  // All other buttons stay released, so the result holds at most Start's contribution.
  snapshot.buttons[SDL_CONTROLLER_BUTTON_START] = start;
  return ControllerPadWord(bindings, snapshot);
}

// Returns false so that callers can write `return Fail(...)`.
bool Fail(std::string* error, const std::string& message) {
  if (error != nullptr) *error = message;
  return false;
}

// One non-empty line into the script; false with *error on a malformed line.
bool ParseScriptLine(const std::vector<std::string_view>& words, int lineNumber,
                     InputScript* script, int* lastFrame, std::string* error) {
  // `lineNumber` counts blank and comment-only lines too, so the message points at the file's real
  // line.
  const std::string where = "input script line " + std::to_string(lineNumber) + ": ";
  const auto frame = ParseNumber<int>(words[0]);
  if (!frame) return Fail(error, where + "'" + std::string(words[0]) + "' is not a frame number");
  // Frames may repeat but not go back. With repeated frames the later step wins, as StepAt takes
  // the last one.
  if (*frame < *lastFrame) {
    return Fail(error, where + "frame " + std::to_string(*frame) + " comes after frame " +
                           std::to_string(*lastFrame));
  }
  *lastFrame = *frame;
  if (words.size() == 1) return Fail(error, where + "no keys (write - for none)");
  const bool single = words.size() == 2;
  // "close" and "-" must be the only word after the frame number.
  if (words[1] == "close" || words[1] == "-") {
    if (!single) return Fail(error, where + "'" + std::string(words[1]) + "' must stand alone");
    if (words[1] == "close") {
      // Only the first close frame is kept; later ones are ignored.
      if (!script->closeFrame) script->closeFrame = *frame;
    } else {
      // A step with no keys and pad word 0: from this frame nothing is held.
      script->steps.push_back(InputStep{*frame, 0, false, {}, false, {}});
    }
    return true;
  }
  InputStep step{*frame, 0, false, {}, false, {}};
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (words[i] == StartName) {
      step.start = true;
      continue;
    }
    if (const auto action = ScriptAction(words[i])) {
      step.actions.push_back(*action);
      continue;
    }
    const auto key = ScriptKeyCode(words[i]);
    if (!key) {
      return Fail(error, where + "unknown key '" + std::string(words[i]) +
                             "' (keys: up down left right z x c a s d q w space esc enter "
                             "kpenter backspace p f11 f1 h alt start, [Game.ini name], @action, "
                             "- for none, or close)");
    }
    step.keys.push_back(*key);
  }
  // The pad word with the default bindings (the harness works it out afresh as it plays).
  std::vector<SDL_Scancode> held = step.keys;
  for (const Action action : step.actions) {
    if (const auto first = DefaultBindings().First(action, Control::Kind::Key)) {
      held.push_back(static_cast<SDL_Scancode>(first->code));
    }
  }
  step.padWord =
      KeysPadWord(DefaultBindings(), held, false) | StartPadWord(DefaultBindings(), step.start);
  // Escape is read from the computed word, so a step holding esc is marked as such.
  step.escape = (step.padWord & EscapeBit) != 0;
  script->steps.push_back(step);
  return true;
}

}  // namespace

// ---- Input script ----

const InputStep* InputScript::StepAt(int frame) const {
  // Needs `steps` sorted by frame, which ParseScriptLine's order check ensures. Example: steps at
  // 0, 10, 10 and 20, asked for frame 15, land after the second 10, which is returned. A frame
  // before the first step gives nullptr.
  const auto after = std::upper_bound(steps.begin(), steps.end(), frame,
                                      [](int f, const InputStep& step) { return f < step.frame; });
  return after == steps.begin() ? nullptr : &*(after - 1);
}

int InputScript::PadWordAt(int frame) const {
  const InputStep* step = StepAt(frame);
  // Before the first step nothing is held.
  return step != nullptr ? step->padWord : 0;
}

bool InputScript::EscapeAt(int frame) const {
  const InputStep* step = StepAt(frame);
  return step != nullptr && step->escape;
}

std::optional<InputScript> ParseInputScript(std::string_view text, std::string* error) {
  InputScript script;
  int lastFrame = 0;
  int lineNumber = 0;
  // Lines split at '\n'; a final line without a newline is still read.
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    ++lineNumber;
    // Everything from '#' on is a comment. With no '#', find returns npos and the whole line is
    // kept.
    line = line.substr(0, line.find('#'));
    const auto words = Words(line);
    if (words.empty()) continue;
    // The first bad line ends parsing, and `error` holds its message.
    if (!ParseScriptLine(words, lineNumber, &script, &lastFrame, error)) return std::nullopt;
  }
  return script;
}

// ---- Options ----

const char* const HarnessUsage =
    "usage: lumivesk-harness [options]\n"
    "Runs Lumivesk headless (offscreen video, software drawing, no sound device) with a\n"
    "virtual clock and scripted input.\n"
    "  --frames N          stop after N frames (as on closing the window); frames are\n"
    "                      the game's logic steps, 60 per second of game time\n"
    "  --input FILE        scripted input: lines 'FRAME KEY...' (keys up down left right\n"
    "                      z x c a s d q w space esc enter kpenter backspace p f11 f1 h alt,\n"
    "                      any key by its Game.ini name as [F1] or [Keypad_5], the\n"
    "                      controller's start, an action as @decide @cancel @up @down\n"
    "                      @left @right @pause @fullscreen @help, or - for none) and\n"
    "                      'FRAME close'\n"
    "  --seed N            seed of the random numbers\n"
    "  --shot FRAME:PATH   save frame FRAME as a PNG (repeatable)\n"
    "  --trace PATH        write one line per platform call\n"
    "  --exe-dir DIR       directory taken as the executable's (where Game.ini is)\n"
    "  --real-time         real clock and sleep instead of the virtual clock\n"
    "  --refresh HZ        simulated display rate: each presented frame takes one refresh\n"
    "                      of the virtual clock (default 60, 1 to 1000)\n"
    "  --jitter SEED       irregular frame times from SEED instead (a quarter to three\n"
    "                      refreshes, now and then a 250 ms stall)\n"
    "  --random-input SEED random keys from SEED instead of a script\n"
    "  --restart           start the game again whenever it ends, until --frames\n"
    "  --new-player        show the rules before the first game, as on a fresh install\n"
    "                      (otherwise scripted games start at once)\n"
    "  --rss-every N       print the resident memory size every N frames\n"
    "  --device-reset F    lose the drawing device at frame F (repeatable)\n"
    "  --log-stderr        copy the game's log lines to standard error\n"
    "  --window            a real window on the system's video driver with the window and\n"
    "                      drawing settings of Game.ini, and the real clock\n"
    "  --frame-log PATH    write every frame's end time and CPU time, and the scene changes\n"
    "  --window-size WxH   a window of W x H pixels; screenshots show the window\n"
    "  --plain-frames      draw every frame whole as it comes: no draw cache, frame\n"
    "                      recall or partial window updates (their reference)\n"
    "  --stop-at FRAME     stop the process (SIGSTOP) once frame FRAME is on the screen,\n"
    "                      until it is continued, so that the window can be read\n"
    "  --lang ja|en        the game's language (Japanese unless Game.ini or this says\n"
    "                      otherwise; the machine's locale is not looked at)\n"
    "  --help              show this text\n";

std::optional<HarnessOptions> ParseHarnessOptions(const std::vector<std::string>& args,
                                                  std::string* error) {
  HarnessOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    // Options that consume the next argument. A missing value is reported before any parsing.
    const bool takesValue = option == "--frames" || option == "--input" || option == "--seed" ||
                            option == "--shot" || option == "--trace" || option == "--exe-dir" ||
                            option == "--random-input" || option == "--rss-every" ||
                            option == "--device-reset" || option == "--frame-log" ||
                            option == "--refresh" || option == "--jitter" || option == "--lang" ||
                            option == "--window-size" || option == "--stop-at";
    if (takesValue && i + 1 >= args.size()) {
      Fail(error, option + " needs a value");
      return std::nullopt;
    }
    // The ++i consumes the value, so a value like "--seed" is not read again as an option.
    const std::string value = takesValue ? args[++i] : std::string();
    // The options that take a 32-bit seed: false (with the message) when value is none.
    const auto readSeed = [&](std::optional<std::uint32_t>& seed) {
      seed = ParseNumber<std::uint32_t>(value);
      if (!seed) Fail(error, option + " needs a number from 0 to 4294967295, not '" + value + "'");
      return seed.has_value();
    };
    if (option == "--frames") {
      options.frames = ParseNumber<int>(value);
      // Rejects zero as well as non-numbers.
      if (!options.frames || *options.frames < 1) {
        Fail(error, "--frames needs a positive number, not '" + value + "'");
        return std::nullopt;
      }
    } else if (option == "--seed") {
      if (!readSeed(options.seed)) return std::nullopt;
    } else if (option == "--shot") {
      // Splits at the first colon, so the path may contain more colons. Example: "120:out/a.png"
      // adds "out/a.png" to frame 120's paths. "120:" is refused because the path is empty.
      const std::size_t colon = value.find(':');
      const auto frame =
          colon == std::string::npos ? std::nullopt : ParseNumber<int>(value.substr(0, colon));
      if (!frame || colon + 1 >= value.size()) {
        Fail(error, "--shot needs FRAME:PATH, not '" + value + "'");
        return std::nullopt;
      }
      options.shots[*frame].push_back(value.substr(colon + 1));
    } else if (option == "--input") {
      options.inputFile = value;
    } else if (option == "--trace") {
      options.tracePath = value;
    } else if (option == "--exe-dir") {
      options.exeDir = value;
    } else if (option == "--random-input") {
      if (!readSeed(options.randomInput)) return std::nullopt;
    } else if (option == "--rss-every" || option == "--device-reset" || option == "--stop-at") {
      const auto number = ParseNumber<int>(value);
      // --device-reset and --stop-at accept frame 0; only --rss-every must be at least 1.
      if (!number || (option == "--rss-every" && *number < 1)) {
        Fail(error, option + " needs a frame number, not '" + value + "'");
        return std::nullopt;
      }
      if (option == "--rss-every") {
        options.rssEvery = *number;
      } else if (option == "--stop-at") {
        options.stopAt = *number;
      } else {
        // Repeatable: each --device-reset adds a frame.
        options.deviceResets.push_back(*number);
      }
    } else if (option == "--frame-log") {
      options.frameLogPath = value;
    } else if (option == "--window") {
      // A real window always runs on the real clock.
      options.window = true;
      options.realTime = true;
    } else if (option == "--refresh") {
      const auto hz = ParseNumber<int>(value);
      if (!hz || *hz < 1 || *hz > VirtualDisplay::MaxRefreshRate) {
        Fail(error, "--refresh needs a rate from 1 to 1000 Hz, not '" + value + "'");
        return std::nullopt;
      }
      options.refreshRate = *hz;
    } else if (option == "--jitter") {
      if (!readSeed(options.jitter)) return std::nullopt;
    } else if (option == "--window-size") {
      const std::size_t x = value.find('x');
      const auto width =
          x == std::string::npos ? std::nullopt : ParseNumber<int>(value.substr(0, x));
      const auto height =
          x == std::string::npos ? std::nullopt : ParseNumber<int>(value.substr(x + 1));
      // "640x" fails because the empty height does not parse. Either side over 8192 is refused.
      if (!width || !height || *width < 1 || *height < 1 || *width > 8192 || *height > 8192) {
        Fail(error, "--window-size needs WIDTHxHEIGHT from 1x1 to 8192x8192, not '" + value + "'");
        return std::nullopt;
      }
      options.windowWidth = *width;
      options.windowHeight = *height;
    } else if (option == "--lang") {
      // Only the exact lowercase forms are accepted.
      if (value != "ja" && value != "en") {
        Fail(error, "--lang needs ja or en, not '" + value + "'");
        return std::nullopt;
      }
      options.language = value;
    } else if (option == "--log-stderr") {
      options.logToStderr = true;
    } else if (option == "--plain-frames") {
      options.plainFrames = true;
    } else if (option == "--restart") {
      options.restart = true;
    } else if (option == "--new-player") {
      options.newPlayer = true;
    } else if (option == "--real-time") {
      options.realTime = true;
    } else if (option == "--help" || option == "-h") {
      // Parsing continues after --help, so later bad options still fail.
      options.help = true;
    } else {
      Fail(error, "unknown option '" + option + "'");
      return std::nullopt;
    }
  }
  // A repeated single-value option keeps its last value.
  return options;
}

// ---- The platform ----

HarnessPlatform::HarnessPlatform(bool realWindow) : realWindow_(realWindow) {
  // The dummy audio driver is forced (overwrite 1) even for a real window. The headless video and
  // framebuffer settings below pass 0, so values already in the environment win.
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  SetPauseWhenInactive(false);
  // A real window keeps Game.ini's window, drawing and size settings.
  if (realWindow) return;
  SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // The software renderer presents without an extra copy per frame.
  SDL_setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
  hardware_ = false;
  windowed_ = true;
  // The offscreen desktop is only as large as the picture, so fitting it would shrink the
  // window and scale every frame: a headless window shows the picture one to one.
  SetFirstWindowSize(BackBufferWidth, BackBufferHeight);
}

// A headless run is always a software-drawn window, whatever Game.ini says.
void HarnessPlatform::SetWindowed(bool windowed) {
  // Headless runs ignore the request and stay windowed.
  if (realWindow_) SdlPlatform::SetWindowed(windowed);
}
void HarnessPlatform::SetHardwareDrawing(bool hardware) {
  // Headless runs stay on software drawing.
  if (realWindow_) SdlPlatform::SetHardwareDrawing(hardware);
}
// Headless frames are shown as fast as the virtual display takes them: a simulated vertical
// sync would make every test wait for a refresh that no screen gives.
void HarnessPlatform::SetVSyncWait(bool wait) { SdlPlatform::SetVSyncWait(realWindow_ && wait); }

// Once per displayed frame, after the frame's steps: a scripted close or device reset of any
// step run so far happens now.
int HarnessPlatform::ProcessMessages() {
  const int step = LastStep();
  // A reset is due once the last step run has reached its frame.
  const auto due = [step](int frame) { return frame <= step; };
  // The reset is pushed as an SDL event, so the base ProcessMessages handles it like a real one.
  // Several due resets become one event.
  if (stepIndex_ > 0 && std::any_of(deviceResets_.begin(), deviceResets_.end(), due)) {
    std::erase_if(deviceResets_, due);
    SDL_Event event{};
    event.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&event);
  }
  // Scripted key changes enter SDL's queue before the base reads it. Random input goes straight
  // into the pad word and pushes no events.
  if (!random_ && IsStarted()) PushKeyChanges();
  int result = SdlPlatform::ProcessMessages();
  if (stepIndex_ > 0 && script_.ClosedAt(step)) result = 1;
  // The frame limit ends the run as a closed window does, whatever the game makes of Escape
  // at that moment (the how-to-play overlay takes it for itself).
  if (FrameLimitReached()) result = 1;
  // Prints at most once per call. Example: rssEvery 100, stepIndex_ 250 and rssReported_ 1 give
  // one line for frame 200.
  if (rssEvery_ > 0 && stepIndex_ / rssEvery_ > rssReported_) {
    rssReported_ = stepIndex_ / rssEvery_;
    std::fprintf(stderr, "lumivesk-harness: frame %d rss %ld KB\n", rssReported_ * rssEvery_,
                 ResidentKilobytes());
  }
  ++displayedFrames_;
  // The observer gets the 0-based index of the frame just processed.
  if (frameObserver_) frameObserver_(displayedFrames_ - 1);
  return result;
}

void HarnessPlatform::PushKeyChanges() {
  // A step holding nothing, standing in before the script's first step.
  static const InputStep none;
  // From the keys of the last step run to those of the next step.
  const InputStep* now = script_.StepAt(LastStep());
  const InputStep* next = script_.StepAt(stepIndex_);
  if (now == nullptr) now = &none;
  if (next == nullptr) next = &none;
  // The same step on both sides means nothing changed, so no events are pushed.
  if (now == next) return;
  const std::vector<SDL_Scancode> nowKeys = HeldKeys(*now);
  const std::vector<SDL_Scancode> nextKeys = HeldKeys(*next);
  const auto held = [&](const InputStep& step, SDL_Scancode key) {
    // Picks the precomputed list by the step's address, which is always `now` or `next`.
    const auto& keys = &step == now ? nowKeys : nextKeys;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  };
  const auto push = [](SDL_Scancode key, bool down, SDL_Keymod mod) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = key;
    event.key.keysym.sym = SDL_GetKeyFromScancode(key);
    event.key.keysym.mod = static_cast<Uint16>(mod);
    SDL_PushEvent(&event);
  };
  // Releases first, then presses; a press carries Alt when the next step holds it.
  const SDL_Keymod pressMod = held(*next, SDL_SCANCODE_LALT) ? KMOD_LALT : KMOD_NONE;
  // Releases go before presses, so a swap of keys never shows both held at once.
  for (const SDL_Scancode key : nowKeys) {
    if (!held(*next, key)) push(key, false, KMOD_NONE);
  }
  for (const SDL_Scancode key : nextKeys) {
    if (!held(*now, key)) push(key, true, pressMod);
  }
  // Start is sent as a controller button event, not a key.
  if (next->start != now->start) {
    SDL_Event event{};
    event.type = next->start ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    event.cbutton.button = SDL_CONTROLLER_BUTTON_START;
    event.cbutton.state = next->start ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
  }
}

// The script's keys plus each action's first key under the current bindings, skipping repeats. A
// rebinding therefore changes what @decide presses.
std::vector<SDL_Scancode> HarnessPlatform::HeldKeys(const InputStep& step) const {
  std::vector<SDL_Scancode> keys = step.keys;
  for (const Action action : step.actions) {
    const auto first = CurrentBindings().First(action, Control::Kind::Key);
    if (first && std::find(keys.begin(), keys.end(), first->code) == keys.end()) {
      keys.push_back(static_cast<SDL_Scancode>(first->code));
    }
  }
  return keys;
}

void HarnessPlatform::SetRandomInput(std::uint32_t seed) {
  // A fresh generator seeded from `seed`, with the first run starting at frame 0.
  random_ = RandomKeys{std::mt19937(seed), 0, 0, 0, false};
}

const HarnessPlatform::RandomKeys& HarnessPlatform::RandomKeysAt(int frame) {
  constexpr int Z = PadButton(1), X = PadButton(2);
  constexpr std::array<int, 4> Directions = {PadDown, PadLeft, PadRight, PadUp};
  RandomKeys& keys = *random_;
  // Runs of 1 to 40 frames are drawn until `frame` falls inside one. Odds per run: 30 in 100
  // nothing, 40 a direction, 15 Z, 10 X, 5 a direction with Z. Escape comes 1 time in 3000.
  while (frame >= keys.stepEnd) {
    std::mt19937& g = keys.generator;
    keys.stepStart = keys.stepEnd;
    keys.stepEnd += std::uniform_int_distribution<int>(1, 40)(g);
    const int kind = std::uniform_int_distribution<int>(0, 99)(g);
    // The direction and Escape are drawn for every run, even unused, so one seed always gives the
    // same sequence.
    const int direction = Directions[std::uniform_int_distribution<std::size_t>(0, 3)(g)];
    keys.escape = std::uniform_int_distribution<int>(0, 2999)(g) == 0;
    if (kind < 30) {
      keys.padWord = 0;
    } else if (kind < 70) {
      keys.padWord = direction;
    } else if (kind < 85) {
      keys.padWord = Z;
    } else if (kind < 95) {
      keys.padWord = X;
    } else {
      keys.padWord = direction | Z;
    }
  }
  return keys;
}

void HarnessPlatform::SetWindowSize(int width, int height) {
  SetFirstWindowSize(width, height);
  // From now on, screenshots capture the composed window instead of the back buffer.
  windowShots_ = true;
}

// The screenshot is the back buffer as it is about to be presented (or with --window-size the
// window as it is about to be shown): the first frame presented after the shot's step ran
// (that step's picture, or with several steps per frame a later one).
void HarnessPlatform::Present() {
  bool composed = false;
  // `shots_` is ordered by frame; every shot whose step has already run is saved in this present.
  // The window is composed at most once for all of them.
  while (!shots_.empty() && shots_.begin()->first < stepIndex_) {
    if (windowShots_ && !composed) {
      ComposeWindow();
      composed = true;
    }
    for (const std::string& path : shots_.begin()->second) {
      if (!(windowShots_ ? SaveWindowPng(path) : SaveBackBufferPng(path))) {
        std::fprintf(stderr, "lumivesk-harness: cannot write the screenshot %s\n", path.c_str());
        ++failedShots_;
      }
    }
    shots_.erase(shots_.begin());
  }
  // A composed window is shown directly, in place of the base Present.
  if (composed) {
    ShowWindow();
  } else {
    SdlPlatform::Present();
  }
  ++presented_;
  // On the virtual clock, each presented frame advances time as the simulated display decides.
  if (!realTime_) virtualClock_ = display_.FrameShown(virtualClock_);
  if (stopAt_ && *stopAt_ < stepIndex_) {
    std::fprintf(stderr, "lumivesk-harness: stopped at frame %d\n", *stopAt_);
    std::fflush(stderr);
    // Cleared before raising, so the process stops only once.
    stopAt_.reset();
#ifdef SIGSTOP
    std::raise(SIGSTOP);
#endif
  }
}

std::vector<std::string> HarnessPlatform::PendingShots() const {
  std::vector<std::string> pending;
  for (const auto& [frame, paths] : shots_) {
    for (const auto& path : paths) pending.push_back(std::to_string(frame) + ":" + path);
  }
  return pending;
}

// The script stands for the keyboard and the first joypad; the second joypad is idle. Each
// read with the keyboard is the next logic step.
int HarnessPlatform::GetPadState(int code) {
  // The low 12 bits name the joypad. Keyboard reads come as joypad 0 with KeyboardBit set.
  const int joypad = code & 0xFFF;
  const bool first = joypad == 1 || (joypad == 0 && (code & KeyboardBit) != 0);
  if (!first) return 0;
  const bool nextStep = (code & KeyboardBit) != 0;
  // Only keyboard reads advance the step; other reads repeat the last step run.
  const int step = nextStep ? stepIndex_ : LastStep();
  int word = 0;
  bool escape = false;
  if (random_) {
    // Escape is pressed for the first step of its run only, so a new start is not ended at once.
    const RandomKeys& keys = RandomKeysAt(step);
    word = keys.padWord;
    // Within a run, only the step at `stepStart` carries Escape.
    escape = keys.escape && step == keys.stepStart;
  } else if (const InputStep* scripted = script_.StepAt(step); scripted != nullptr) {
    // Worked out afresh: an Enter that switched the screen mode stays swallowed until released.
    // A step made in code may give only the pad word, with no keys behind it.
    const bool keyless = scripted->keys.empty() && scripted->actions.empty() && !scripted->start;
    // A step with only a pad word keeps that word as is.
    word = keyless ? scripted->padWord
                   : KeysPadWord(CurrentBindings(), HeldKeys(*scripted), EnterSwallowed()) |
                         StartPadWord(CurrentBindings(), scripted->start);
    escape = scripted->escape;
  }
  if (nextStep) {
    ++stepIndex_;
    // Escape is remembered across the frame's steps until IsEscapeDown clears it.
    escapeSeen_ = escapeSeen_ || escape;
  }
  return word;
}

// Asked at the end of a displayed frame: Escape held in any of the frame's steps counts.
bool HarnessPlatform::IsEscapeDown() {
  // Once the frame limit is reached, Escape is reported on every ask.
  if (frameLimit_ && stepIndex_ >= *frameLimit_) return true;
  const bool escape = escapeSeen_;
  escapeSeen_ = false;
  return escape;
}

std::int32_t HarnessPlatform::GetMilliseconds() {
  if (realTime_) return SdlPlatform::GetMilliseconds();
  // Masked to 31 bits, so the time wraps back to 0 rather than going negative.
  return static_cast<std::int32_t>(virtualClock_ & 0x7FFFFFFF);
}

void HarnessPlatform::SleepMilliseconds(int ms) {
  if (realTime_) {
    SdlPlatform::SleepMilliseconds(ms);
  } else if (ms > 0) {
    // Zero or negative sleeps leave the virtual clock where it is.
    virtualClock_ += ms;
  }
}

void HarnessPlatform::ShowErrorBox(std::string_view title, std::string_view text) {
  // The message goes to the log and to standard error rather than a dialog, so a headless run
  // never waits on a box.
  Log(std::string(title) + ": " + std::string(text));
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(),
               static_cast<int>(text.size()), text.data());
}

}  // namespace Platform
