// The harness platform: the SDL platform run headless and reproducibly. It uses the offscreen
// video driver, the software renderer and the dummy audio driver, and replaces only the clock
// and sleep (a virtual clock that a simulated display advances by one refresh per presented
// frame), the pad word (a script), the random seed, the message box (standard error) and adds
// frame limits and screenshots.
//
// "Frames" of the script, of --frames and of --shot are the game's logic steps. The game reads
// the keyboard once per step (input control 0), so the harness counts those reads: the n-th
// read gets the script's keys of frame n. Also the harness's option and
// input-script parsers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/sdl_platform.h"
#include "platform/stand_in/virtual_display.h"

namespace Platform {

// Scripted input: from each step's frame on, exactly its keys are held. Frames are the game's
// logic steps (60 per second of game time), whatever the simulated display's rate.
struct InputStep {
  int frame = 0;
  int padWord = 0;  // what the default key assignment makes of the keys (and Start)
  bool escape = false;
  std::vector<SDL_Scancode> keys;  // keyboard keys held
  bool start = false;              // the first controller's Start button held
  // Actions held: the first key bound to each when the step is played, so a script still
  // plays the same after a rebinding.
  std::vector<Action> actions;
};

struct InputScript {
  std::vector<InputStep> steps;  // frames never decrease
  std::optional<int> closeFrame;

  // The step in force at a frame, or null before the first.
  const InputStep* StepAt(int frame) const;
  int PadWordAt(int frame) const;
  bool EscapeAt(int frame) const;
  bool ClosedAt(int frame) const { return closeFrame && frame >= *closeFrame; }
};

// Reads lines "FRAME KEY..." (keys: up down left right z x c a s d q w space esc enter
// kpenter backspace p f11 f1 h alt, any key by its Game.ini name in brackets such as [F1] or
// [Keypad 5] (spaces as underscores: [Keypad_5]), the controller's start, an action as @up
// @down @left @right @decide @cancel @pause @fullscreen @help, or - for none) and
// "FRAME close"; '#' starts a comment. Nothing on a malformed line, with *error naming the line and
// what is wrong.
std::optional<InputScript> ParseInputScript(std::string_view text, std::string* error);

struct HarnessOptions {
  std::optional<int> frames;
  std::string inputFile;
  std::optional<std::uint32_t> seed;
  std::map<int, std::vector<std::string>> shots;  // frame -> paths
  std::string tracePath;
  std::string exeDir;
  bool realTime = false;
  bool help = false;
  std::optional<std::uint32_t> randomInput;  // seed of random keys instead of a script
  bool restart = false;                      // start the game again until --frames
  int rssEvery = 0;                          // print the resident size every N frames
  std::vector<int> deviceResets;             // frames that lose the drawing device
  bool logToStderr = false;                  // copy the game's log lines to standard error
  bool window = false;       // a real window on the system's video driver, real clock
  std::string frameLogPath;  // where --frame-log writes the frame times and scene changes
  int refreshRate = VirtualDisplay::DefaultRefreshRate;  // simulated display, in Hz
  std::optional<std::uint32_t> jitter;                   // seed of irregular frame times
  std::string language;  // "ja" or "en" from --lang; empty: Japanese
  int windowWidth = 0;   // --window-size; 0: 1024 x 768
  int windowHeight = 0;
  // --new-player: the rules before the first game, as a Game.ini without RulesShown gives.
  bool newPlayer = false;
  bool plainFrames = false;   // --plain-frames: the frame machinery off
  std::optional<int> stopAt;  // --stop-at: the step after which the harness stops itself
};

// Parses the harness's command line (without the program name). Nothing on a bad option,
// with *error saying what is wrong.
std::optional<HarnessOptions> ParseHarnessOptions(const std::vector<std::string>& args,
                                                  std::string* error);
extern const char* const HarnessUsage;

// The process's resident set size from /proc/self/statm, in kilobytes (0 when unknown).
long ResidentKilobytes();

class HarnessPlatform : public SdlPlatform {
 public:
  // Where the virtual clock starts: well past zero, as a machine's uptime would be.
  static constexpr std::int32_t VirtualClockStart = 100000;

  // realWindow: the system's video driver and the window and drawing settings of Game.ini
  // instead of an offscreen, software-drawn window (the bench's real-window figures).
  explicit HarnessPlatform(bool realWindow = false);

  void SetScript(InputScript script) { script_ = std::move(script); }
  // After this many logic steps Escape reads as down (at the end of the displayed frame) and
  // the window as closed.
  void SetFrameLimit(int frames) { frameLimit_ = frames; }
  void SetRealTime(bool realTime) { realTime_ = realTime; }
  void AddShot(int frame, std::string path) { shots_[frame].push_back(std::move(path)); }
  // The simulated display (ignored with the real clock).
  void SetRefreshRate(int hz) { display_.SetRefreshRate(hz); }
  void SetFrameJitter(std::uint32_t seed) { display_.SetJitter(seed); }
  // Screenshots that could not be written, and those whose frame never came.
  int FailedShots() const { return failedShots_; }
  std::vector<std::string> PendingShots() const;
  // Logic steps run so far (reads of the keyboard).
  int FrameIndex() const { return stepIndex_; }
  // Frames presented so far.
  int PresentedFrames() const { return presented_; }
  bool FrameLimitReached() const { return frameLimit_ && stepIndex_ >= *frameLimit_; }
  // Random keys from a seed replace the script (each frame's keys depend only on the seed
  // and the frame): runs of 1 to 40 frames holding no key, a direction, Z or X, a direction
  // with Z, and now and then Escape.
  void SetRandomInput(std::uint32_t seed);
  // Writes "lumivesk-harness: frame F rss KB" to standard error every `frames` frames.
  void SetRssEvery(int frames) { rssEvery_ = frames; }
  // Reports a lost drawing device (SDL_RENDER_DEVICE_RESET) at the start of that frame.
  void AddDeviceReset(int frame) { deviceResets_.push_back(frame); }
  // A window of this size instead of 1024 x 768; screenshots then show the window as the
  // player would see it (the picture scaled into it) rather than the back buffer.
  void SetWindowSize(int width, int height);
  // After presenting the frame a --shot of this step would show, the harness says so on
  // standard error and stops itself (SIGSTOP) until continued, so that another program can
  // read the window as it stands. Where there is no SIGSTOP it only says so.
  void SetStopAt(int frame) { stopAt_ = frame; }
  // Called at the end of every displayed frame with its index (displayed frames, not steps).
  void SetFrameObserver(std::function<void(int)> observer) { frameObserver_ = std::move(observer); }

  void SetWindowed(bool windowed) override;
  void SetHardwareDrawing(bool hardware) override;
  void SetVSyncWait(bool wait) override;
  int ProcessMessages() override;
  // Scripted keys arrive only between frames: a paused harness must not wait for them.
  void SetWaitForMessages(bool) override {}
  void Present() override;
  int GetPadState(int code) override;
  bool IsEscapeDown() override;
  std::int32_t GetMilliseconds() override;
  void SleepMilliseconds(int ms) override;
  void ShowErrorBox(std::string_view title, std::string_view text) override;
  // Pinned to Japanese, whatever the machine says, so runs are the same everywhere; --lang
  // chooses another language.
  std::string SystemLocale() override { return "ja_JP"; }

 private:
  // Reports the keys that go down or up between this frame and the next as SDL events, so the
  // platform's own event handling sees them (screen mode, pause, swallowed Enter).
  void PushKeyChanges();
  // The keys a step holds: its own and the first key bound to each of its actions now.
  std::vector<SDL_Scancode> HeldKeys(const InputStep& step) const;

  InputScript script_;
  std::optional<int> frameLimit_;
  bool realTime_ = false;
  std::int64_t virtualClock_ = VirtualClockStart;
  VirtualDisplay display_{VirtualClockStart};
  int stepIndex_ = 0;  // keyboard reads so far: the step being run is stepIndex_ - 1
  int presented_ = 0;
  int displayedFrames_ = 0;  // ProcessMessages calls: one per displayed frame
  bool escapeSeen_ = false;  // a step since the last Escape test had Escape held
  int rssReported_ = 0;
  int failedShots_ = 0;
  std::map<int, std::vector<std::string>> shots_;
  std::optional<int> stopAt_;
  struct RandomKeys {
    std::mt19937 generator;
    int stepStart = 0;  // first frame of the current run of keys
    int stepEnd = 0;    // first frame after it
    int padWord = 0;
    bool escape = false;
  };
  std::optional<RandomKeys> random_;
  int rssEvery_ = 0;
  bool windowShots_ = false;
  std::vector<int> deviceResets_;
  bool realWindow_ = false;
  std::function<void(int)> frameObserver_;

  // Advances the random keys to `frame` (frames only grow).
  const RandomKeys& RandomKeysAt(int frame);
  // The last step run (0 before the first).
  int LastStep() const { return std::max(stepIndex_ - 1, 0); }
};

}  // namespace Platform
