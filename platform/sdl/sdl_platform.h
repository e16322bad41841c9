// The real platform on SDL2: window and renderer with a 1024 x 768 back buffer (or a portrait
// one in a window taller than wide, when the game offers a portrait size), pictures,
// the default font, input from the keyboard and game controllers, the clock, sound and music
// (through SdlAudio), message boxes and the log file.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/os.h"
#include "platform/os/os_files.h"
#include "platform/platform.h"
#include "platform/render/frame_recall.h"
#include "platform/render/pixel_region.h"
#include "platform/render/sdl_draw_cache.h"
#include "platform/render/sdl_font.h"
#include "platform/render/sdl_handles.h"
#include "platform/render/sdl_images.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/window_watch.h"

namespace Platform {

class SdlAudio;

// The picture's size in a window wider than tall.
inline constexpr SDL_Point LandscapePicture{1024, 768};

// Where the back buffer (of size `picture`) lands in an output of the given size: scaled with
// its aspect kept and centred, black bars filling the rest.
SDL_Rect LetterboxRect(int outputWidth, int outputHeight, SDL_Point picture = LandscapePicture);
// The same with integer scaling: the largest whole factor that fits, centred; an output too
// small for factor 1 gets LetterboxRect.
SDL_Rect ScaledRect(Scaling scaling, int outputWidth, int outputHeight,
                    SDL_Point picture = LandscapePicture);
// Room the window manager's frame and title bar take around a window, in pixels.
inline constexpr int WindowFrameWidth = 16;
inline constexpr int WindowFrameHeight = 48;
// The first window's size in a desktop's usable area (without taskbars and docks): the back
// buffer's own size when it fits with the window's frame, otherwise the largest size of its
// aspect that does (a 1366 x 768 laptop gets a smaller window rather than one taller than the
// screen).
SDL_Point FirstWindowSize(const SDL_Rect& usable, SDL_Point picture = LandscapePicture);
// How much of a window's top must lie on one display's usable area for its title bar to be
// grabbed: a band this tall along the top edge, at least this wide and half as tall on it.
inline constexpr int TitleBarGrabHeight = 24;
inline constexpr int TitleBarGrabWidth = 64;
// A window of `size` at a stored position: the position, when the window's title bar can be
// grabbed on one of the displays' usable areas (or when no display is known), else nothing:
// the window would open where nobody can see or move it (a position kept from a display no
// longer connected, or written by hand), and goes to the default place instead.
std::optional<SDL_Point> StoredWindowPosition(std::span<const SDL_Rect> usableAreas,
                                              SDL_Point stored, SDL_Point size);

// An error message for SDL's own message box, which may draw only Latin text: the game's
// known messages in English, anything else beyond ASCII left out (with a note saying so). The
// box is as wide as its longest line, so lines longer than MessageBoxColumns are wrapped (at a
// space, else after a '/' of a path, else where the line reaches the limit): a long folder
// name would otherwise make a box wider than the screen.
inline constexpr std::size_t MessageBoxColumns = 72;
std::string LatinErrorText(std::string_view text);

// Files and folders are the operating system's (OsFiles); the rest is SDL's.
class SdlPlatform : public Platform, public OsFiles {
 public:
  // The back buffer's size in a window wider than tall.
  static constexpr int BackBufferWidth = LandscapePicture.x;
  static constexpr int BackBufferHeight = LandscapePicture.y;

  SdlPlatform();
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // Time spent asleep so far, waiting for the next step or the display's refresh: a frame's own
  // work is its time less what it waited.
  double SecondsWaited() const;

  // For the game's own start: on Windows the game's files (Resource/, the font, the music
  // patches) lie beside the executable, and a shortcut or a command prompt may start it from
  // any folder, so the working folder becomes the executable's. Elsewhere the game runs from
  // the source tree and the working folder is kept.
  static void EnterGameFolder();
  // A box with a text for the player (the help or the version of a program started without a
  // console); needs no window and no started platform.
  static void ShowInformationBox(std::string_view title, std::string_view text);

  void SetWindowCaption(std::string_view caption) override;
  void SetWindowed(bool windowed) override;
  void SetHardwareDrawing(bool hardware) override;
  void SetVSyncWait(bool wait) override;
  int SetScreenMode(int width, int height, int bitsPerPixel, int refreshRate) override;
  void SetLogOutput(bool enabled) override;
  void SetWindowPosition(int x, int y) override;
  void SelectDisplay(int index) override;
  void SetScaling(Scaling scaling) override;
  void SetPortraitScreenSize(int width, int height) override;
  bool PortraitScreen() const override { return bufferHeight_ > bufferWidth_; }

  int Start() override;
  void Shutdown() override;
  int ProcessMessages() override;
  bool HasFocus() override;
  void SetWaitForMessages(bool wait) override { waitForMessages_ = wait; }
  void Log(std::string_view line) override;

  void SetDrawTargetBackBuffer() override;
  void SetTransparentColor(int r, int g, int b) override;
  void ClearDrawTarget() override;
  void Present() override;
  void SetDrawBrightness(int r, int g, int b) override;
  void SetBlendMode(BlendMode mode, int parameter) override;
  Color GetColor(int r, int g, int b) override;
  void DrawBox(int x1, int y1, int x2, int y2, Color color, bool filled) override;
  void DrawString(int x, int y, std::string_view text, Color color) override;

  int SetFontSize(int size) override;
  int SetFontType(int type) override;
  int GetFontSize() override;
  int GetFontType() override;
  int GetStringWidth(std::string_view text) override;
  void DrawEdgedString(int x, int y, std::string_view text, Color color, Color edgeColor) override;

  int LoadDividedImage(const std::string& path, int totalCells, int across, int down, int cellWidth,
                       int cellHeight, int* handles) override;
  int CreateDividedImageFromMemory(const void* data, std::size_t size, int totalCells, int across,
                                   int down, int cellWidth, int cellHeight, int* handles) override;
  void DeleteAllImages() override;
  void SetGraphicsRestoreCallback(GraphicsRestoreCallback callback) override;
  int GetImageSize(int handle, int* width, int* height) override;
  int DrawRotated(int x, int y, double scale, double angle, int handle, bool transparent,
                  bool mirror) override;
  int DrawRotatedAbout(int x, int y, int cx, int cy, double scale, double angle, int handle,
                       bool transparent, bool mirror) override;
  int DrawStretched(int x1, int y1, int x2, int y2, int handle, bool transparent) override;

  int LoadSound(const std::string& path, int bufferCount) override;
  int LoadMusic(const std::string& path) override;
  int SetSoundVolume(int level, int handle) override;
  int PlaySound(int handle, int playType, bool fromTop) override;
  int StopSound(int handle) override;
  void SelectMidiMode(int mode) override;
  int SetMusicVolume(int level) override;
  int PlayMusic(int handle, int playType) override;
  int StopMusic(int handle) override;

  // SDL's own mapping database is about half a megabyte.
  static constexpr std::size_t MaxControllerMappingsBytes = 4 * 1024 * 1024;
  int AddControllerMappings(const std::string& path) override;
  int GetPadState(int code) override;
  bool IsEscapeDown() override;
  unsigned TakeRequests() override;
  void SetBindings(const Bindings& bindings) override;
  std::optional<Control> TakePressedControl() override;
  const Bindings& CurrentBindings() const { return bindings_; }
  std::int32_t GetMilliseconds() override;
  void SleepMilliseconds(int ms) override;
  int Random(int n) override;

  void ShowErrorBox(std::string_view title, std::string_view text) override;
  std::string ExecutablePath() override;
  std::string ExecutableDirectory() override;
  std::string UserDataFolder(bool create, std::string* problem) override;
  void SetLogFile(const std::string& path) override;
  void SetLogToStderr(bool copy) override;
  std::string SystemLocale() override;
  bool TakePointerPress(int* x, int* y) override;

  // ---- Beyond the interface: screenshots, seeding, inspection ----
  // Writes the back buffer as it stands to a PNG file; false on failure.
  bool SaveBackBufferPng(const std::string& path);
  // The first window gets this size instead of one that fits the desktop (the harness's
  // --window); call before Start.
  void SetFirstWindowSize(int width, int height) {
    firstWidth_ = width;
    firstHeight_ = height;
  }
  // The back buffer's size: the landscape one, or the portrait one where the window started
  // taller than wide (decided at Start).
  SDL_Point PictureSize() const { return SDL_Point{bufferWidth_, bufferHeight_}; }
  // The window's own size in pixels (0 x 0 before Start).
  SDL_Point WindowPixelSize();
  SDL_Window* Window() const { return window_.get(); }
  // Whether frames are drawn straight into the window's pixels (software drawing in a window
  // of the back buffer's size) rather than into the back buffer and scaled at present.
  bool DrawsIntoWindowPixels() const { return drawStraight_; }
  // One pixel of the back buffer as 0xRRGGBB (0 when there is no back buffer).
  std::uint32_t ReadBackBufferPixel(int x, int y);
  // The whole back buffer as 0xAARRGGBB, row by row; false on failure.
  bool ReadBackBuffer(std::vector<std::uint32_t>* argb);
  void SetRandomSeed(std::uint32_t seed);
  // Draws an error message in the window with the game's font (title, text, an OK button)
  // and presents it; false when there is no window or no font to draw it with.
  bool DrawErrorScreen(std::string_view title, std::string_view text);
  // Strings the font has rasterised so far; a steady frame adds none.
  std::uint64_t TextRasterizations() const { return font_.Rasterizations(); }
  // The default font's file, empty when none was found (valid after Start).
  const std::string& FontFile() const { return font_.File(); }
  bool IsStarted() const { return started_; }
  bool UsesSoftwareRenderer() const { return softwareRenderer_; }
  // The draw cache (on SDL's software renderer only; see SdlDrawCache): turning it off draws
  // everything straight, as a reference for tests.
  void SetDrawCacheEnabled(bool enabled);
  // Off: every draw is made as it comes, into the back buffer, and every frame is presented
  // whole: no draw cache, frame recall, kept pixels or updates of only the changed parts of
  // the window. What the frame machinery shows must equal that, pixel for pixel.
  void SetFrameMachinery(bool on);
  bool FrameMachinery() const { return machinery_; }
  const SdlDrawCache& DrawCache() const { return drawCache_; }

 protected:
  // Puts the scaled back buffer into the window (bars cleared), ready to be shown.
  void ComposeWindow();
  // Shows what ComposeWindow put into the window and makes the back buffer the target again.
  void ShowWindow();
  // Writes what the window shows (after ComposeWindow) to a PNG file; false on failure.
  bool SaveWindowPng(const std::string& path);
  // Handles one event; the window's close sets closed_.
  void HandleEvent(const SDL_Event& event);
  // Whether losing the focus pauses the game (HasFocus false, ProcessMessages waiting).
  void SetPauseWhenInactive(bool pause) { pauseWhenInactive_ = pause; }
  // An Enter that switched the screen mode with Alt does not decide until it is released.
  bool EnterSwallowed() const { return enterSwallowed_; }
  // Instrument patches that arrived after the start (see SdlAudio::TakeArrivedPatches).
  int TakeArrivedMusicPatches();
  bool windowed_ = true;
  bool hardware_ = true;

 protected:
  // The portrait picture's size offered by the game ({0, 0}: none).
  SDL_Point PortraitSize() const { return portraitSize_; }

 private:
  bool CreateWindowAndRenderer();
  // Puts the window in the mode windowed_ asks for (see SetWindowed).
  void ApplyScreenMode();
  void StartOpenGlProbe();
  std::string SoftwareOpenGl();
  SDL_Point ChooseFirstWindowSize(int display);
  // The back buffer's size for a window that starts in the given area (the first window, or
  // the display for full screen): the portrait size where that is taller than wide.
  void ChoosePictureSize(SDL_Point area);
  // Where the window opens (x, y for SDL_CreateWindow) on `display` in a window of `size`.
  SDL_Point ChooseWindowPosition(int display, SDL_Point size);
  Uint32 BackBufferFormat();
  bool CreateBackBuffer();
  void ChooseDrawTarget();
  // Where the frame is drawn: the back buffer, or null for the window's own pixels.
  SDL_Texture* DrawTarget() const { return drawStraight_ ? nullptr : backBuffer_.get(); }
  bool HasDrawTarget() const { return drawStraight_ || backBuffer_ != nullptr; }
  void RestoreGraphics();
  void ChooseFont();
  DrawStyle TextureStyle(bool transparent) const;
  void ApplyDrawColor(Color color);
  void DrawText(int x, int y, std::string_view text, Color color, Color edgeColor);
  // Frames that repeat the last one (see FrameRecall): every draw goes through Submit, which
  // makes it, holds it, or first makes what was held.
  FrameDraw StateDraw(FrameDraw::Kind kind) const;
  // Brightness, blend mode and parameter: the drawing state a draw is made with.
  struct DrawState {
    Uint8 red;
    Uint8 green;
    Uint8 blue;
    BlendMode mode;
    Uint8 parameter;
  };
  static DrawState StateOf(const FrameDraw& draw);
  DrawState SwapDrawState(const DrawState& state);
  void Submit(const FrameDraw& draw, std::string_view text = {});
  void Follow(const FrameRecall::Step& step);
  // Makes what is held, so that the pixels are this frame's so far (before they are read).
  void SettleFrame();
  // Settles the frame and forgets the last one (pictures or the window changed).
  void ForgetFrames();
  // Makes one draw with the drawing state it was recorded with. The Make* parts return the
  // pixels they may have touched.
  void Make(const FrameDraw& draw, std::string_view text);
  SDL_Rect MakeBox(const FrameDraw& draw);
  SDL_Rect MakeCell(const FrameDraw& draw);
  SDL_Rect MakeMirrored(const FrameDraw& draw);
  SDL_Rect MakeText(const FrameDraw& draw, std::string_view text);
  // The default font's layers for a text draw, in the font it was recorded with.
  std::size_t TextLayers(const FrameDraw& draw, std::string_view text,
                         std::span<SdlDrawCache::Draw, SdlDrawCache::MaxLayers> layers);
  // The pixels a draw may touch, without drawing it (what its Make* part would return).
  SDL_Rect Measure(const FrameDraw& draw, std::string_view text);
  void ShowChangedPixels();
  bool FadeKeptPixels(const FrameDraw& draw);
  bool FadeFrom(const std::uint32_t* from, const FrameDraw& draw);
  void WaitForRefresh();
  bool KeepWindowPixels();
  void RestoreWindowPixels();
  // A frame made only where it differs from the last (FrameRecall's sparse step).
  void MakeWhereDiffers(const FrameRecall::Step& step);
  void FadeOverUnfaded(const FrameDraw& fade, const PixelRegion* region);
  SDL_Surface* FlushedWindowPixels();
  bool FillBoxInWindowPixels(const SDL_Rect& box);
  bool BlendPictureInWindowPixels(const SdlDrawCache::Draw& draw);
  bool CopySharpInWindowPixels(const SdlDrawCache::Draw& draw);
  int DrawCell(int handle, const SDL_FRect& target, const SDL_FPoint* pivot, double angle,
               bool transparent, bool mirror);
  void HandleKey(const SDL_KeyboardEvent& key);
  void WaitForErrorDismissed();
  void OpenLogFile();
  void LogError(std::string_view line);
  // Sees every event as SDL queues it and notes the keys and buttons that go down.
  static int SDLCALL WatchPresses(void* platform, SDL_Event* event);

  // Set-up recorded before Start.
  std::string caption_ = "Lumivesk";
  bool vsync_ = false;
  bool logOutput_ = false;
  bool logToStderr_ = false;
  std::string logPath_ = "Log.txt";
  bool logFileChosen_ = false;  // SetLogFile named the file: errors are written there
  // Log.txt could not be opened (named on standard error once); the log goes there instead.
  bool logRefused_ = false;
  // While paused, how long a wait for events lasts before signals to end are looked at again.
  static constexpr int PausedWaitSliceMilliseconds = 200;
  bool defaultPosition_ = true;
  int windowX_ = 0;
  int windowY_ = 0;
  int displayIndex_ = 0;
  Scaling scaling_ = Scaling::Fit;
  int firstWidth_ = 0;  // 0: fit the desktop
  int firstHeight_ = 0;
  SDL_Point portraitSize_{0, 0};  // none offered: the landscape picture everywhere
  // The back buffer's size, decided at Start.
  int bufferWidth_ = BackBufferWidth;
  int bufferHeight_ = BackBufferHeight;

  // Running state.
  bool started_ = false;
  bool sdlInitialised_ = false;
  bool softwareRenderer_ = false;
  // Whether OpenGL is drawn by the processor, asked of a child process (see SoftwareOpenGl);
  // the answer holds for the rest of the process.
  std::optional<Os::ChildAnswer> openGlProbe_;
  static inline std::optional<std::string> openGlAnswer_;
  static constexpr int OpenGlProbeMilliseconds = 5000;
  bool closed_ = false;
  bool pauseWhenInactive_ = true;
  bool focusLost_ = false;
  bool waitForMessages_ = false;
  // Full screen made by the game itself (no window manager): the window covers the display,
  // and goes back to where it was and its size.
  bool coversDisplay_ = false;
  SDL_Rect windowedRect_{};
  Bindings bindings_ = DefaultBindings();
  std::optional<Control> lastPressed_;  // the latest key or button down, for binding it  // paused
                                        // by the player: wait as without the focus
  bool pointerPressed_ = false;         // a left click or a tap not yet taken
  int pointerX_ = 0;                    // where, in back-buffer pixels
  int pointerY_ = 0;
  unsigned requests_ = 0;
  bool enterSwallowed_ = false;
  bool watchingPresses_ = false;
  // Pad bits of keys that went down since the keyboard was last read.
  std::atomic<int> keysPressedSinceRead_{0};
  SdlPtr<SDL_Window> window_;
  WindowWatch windowWatch_;  // a window destroyed from outside closes the game
  SdlPtr<SDL_Renderer> renderer_;
  SdlPtr<SDL_Texture> backBuffer_;
  // Software drawing into a window of exactly the back buffer's size goes straight into the
  // window's pixels: nothing to copy at present, and no back buffer.
  bool drawStraight_ = false;
  bool machinery_ = true;  // see SetFrameMachinery
  FrameRecall recall_;
  // The window's pixels as they stood part-way through a frame (FrameRecall's kept pixels),
  // row after row; allocated at start, filled only when first kept.
  struct FreeDeleter {
    void operator()(void* block) const { std::free(block); }
  };
  std::unique_ptr<std::uint32_t[], FreeDeleter> keptPixels_;
  // The window's pixels under the last frame's closing fade, while fades over a changing frame
  // go on: freed by a frame drawn without them, or after a few frames shown again.
  std::unique_ptr<std::uint32_t[], FreeDeleter> unfadedPixels_;
  static constexpr int UnfadedIdleFrames = 8;
  static constexpr long long MaxLargeCopiesAreaBesideUnfaded =
      3LL * BackBufferWidth * BackBufferHeight / 2;
  bool unfadedUsed_ = false;
  int unfadedIdleFrames_ = 0;
  bool exposed_ = false;        // the window must be shown again even if the frame is unchanged
  bool pacesPresents_ = false;  // vertical sync imitated here rather than by SDL
  Uint64 lastShown_ = 0;        // when the last frame was shown (performance counter)
  Uint64 waitedTicks_ = 0;      // time spent asleep: the loop's pacing and the display's refresh
  // Where the window's pixels may differ from the kept ones, and where they changed since they
  // were last shown.
  PixelRegion keptDiffers_{BackBufferWidth, BackBufferHeight};
  PixelRegion unshown_{BackBufferWidth, BackBufferHeight};
  SdlImages images_;
  SdlDrawCache drawCache_;
  // Frames shown since the last picture, sound or music was loaded; -1 once the memory that
  // loading freed has been handed back.
  static constexpr int LoadSettleFrames = 30;
  int framesSinceLoad_ = -1;
  SdlFont font_;
  SdlControllers controllers_;
  std::unique_ptr<SdlAudio> audio_;
  GraphicsRestoreCallback restoreCallback_ = nullptr;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> logFile_{nullptr, &std::fclose};

  // Drawing state.
  Uint32 transparentRgb_ = 0xFF00FF;
  Uint8 brightRed_ = 255;
  Uint8 brightGreen_ = 255;
  Uint8 brightBlue_ = 255;
  BlendMode blendMode_ = BlendMode::None;
  Uint8 blendParameter_ = 255;

  std::mt19937 random_;
};

}  // namespace Platform
