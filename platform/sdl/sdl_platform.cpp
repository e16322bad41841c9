// The SDL platform's life cycle, message processing, input, clock, randomness, log file,
// message boxes and the forwarding of sound and music to SdlAudio.
#include "platform/sdl/sdl_platform.h"

#include <SDL_image.h>
#include <SDL_opengl.h>
#include <SDL_ttf.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "platform/audio/sdl_audio.h"
#include "platform/os/os.h"
#include "platform/os/os_folders.h"
#include "platform/os/regular_file.h"
#ifdef _WIN32
#include "platform/os/win32_text.h"
#endif

namespace Platform {
namespace {

// The game's folder name in the player's own data folder.
constexpr const char* UserFolderName = "lumivesk";

// The font chosen for this process (looked up once: fontconfig's listing takes a while).
const std::optional<FontChoice>& DefaultFont() {
  static const std::optional<FontChoice> choice = FindDefaultFont();
  return choice;
}

bool IsHeadlessDriver(const char* driver) {
  return driver != nullptr &&
         (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}

// Whether a message box can be shown: a display server is there and SDL is not headless.
bool HasDisplay() {
  const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
  if (driver == nullptr) driver = SDL_getenv("SDL_VIDEODRIVER");
  if (IsHeadlessDriver(driver)) return false;
#ifdef _WIN32
  return true;  // a Windows session always has a desktop to show the box on
#else
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
#endif
}

// One line broken into pieces of at most `columns` characters: at the last space that fits
// (the space itself dropped), else after the last '/' that fits, else at the limit.
void WrapLine(std::string_view line, std::size_t columns, std::string* out) {
  while (line.size() > columns) {
    std::size_t cut = line.rfind(' ', columns);
    std::size_t next = cut + 1;
    if (cut == std::string_view::npos || cut == 0) {
      cut = line.rfind('/', columns - 1);
      cut = (cut == std::string_view::npos || cut == 0) ? columns : cut + 1;
      next = cut;
    }
    out->append(line.substr(0, cut));
    out->push_back('\n');
    line.remove_prefix(next);
  }
  out->append(line);
}

std::string WrapLines(std::string_view text, std::size_t columns) {
  std::string wrapped;
  while (true) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    const bool cr = !line.empty() && line.back() == '\r';
    if (cr) line.remove_suffix(1);
    WrapLine(line, columns, &wrapped);
    if (cr) wrapped.push_back('\r');
    if (end == std::string_view::npos) break;
    wrapped.push_back('\n');
    text.remove_prefix(end + 1);
  }
  return wrapped;
}

}  // namespace

std::string LatinErrorText(std::string_view text) {
  struct Gloss {
    std::string_view original;
    std::string_view english;
  };
  static constexpr Gloss Glosses[] = {
      {"フレームワークの初期化に失敗しました(PreInitLibrary)",
       "The game could not prepare its start (PreInitLibrary)."},
      {"DirectXの初期化に失敗しました", "The graphics could not be started."},
      {"以下のファイルを開けませんでした。", "The following file could not be opened:"},
  };
  std::string result(text);
  for (const Gloss& gloss : Glosses) {
    for (std::size_t at = result.find(gloss.original); at != std::string::npos;
         at = result.find(gloss.original, at + gloss.english.size())) {
      result.replace(at, gloss.original.size(), gloss.english);
    }
  }
  // Anything else beyond ASCII cannot be relied on: it is left out, and the full text is on
  // standard error.
  std::string latin;
  bool dropped = false;
  for (const char c : result) {
    if (static_cast<unsigned char>(c) < 0x80) {
      latin += c;
    } else {
      dropped = true;
    }
  }
  if (dropped) latin += "\n(The full message is on standard error.)";
  return WrapLines(latin, MessageBoxColumns);
}

SdlPlatform::SdlPlatform()
    : audio_(std::make_unique<SdlAudio>()),
      random_(
          static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count())) {
  // Composites of a string must not outlive its textures (a new one could take the address).
  font_.SetOnDestroy([this](const SDL_Texture* texture) { drawCache_.Forget(texture); });
  drawCache_.SetScaledBlender(
      [this](const SdlDrawCache::Draw& draw) { return BlendPictureInWindowPixels(draw); });
  drawCache_.SetSharpCopier(
      [this](const SdlDrawCache::Draw& draw) { return CopySharpInWindowPixels(draw); });
  recall_.SetMeasure(
      [this](const FrameDraw& draw, std::string_view text) { return Measure(draw, text); },
      BackBufferWidth, BackBufferHeight);
}

SdlPlatform::~SdlPlatform() { Shutdown(); }

void SdlPlatform::EnterGameFolder() {
#ifdef _WIN32
  std::unique_ptr<char, void (*)(void*)> base(SDL_GetBasePath(), SDL_free);
  if (base) SetCurrentDirectoryW(Win32::Widen(base.get()).c_str());
#endif
}

// ---- Set-up ----

void SdlPlatform::SetWindowCaption(std::string_view caption) {
  caption_ = caption;
  if (window_) SDL_SetWindowTitle(window_.get(), caption_.c_str());
}

void SdlPlatform::SetWindowed(bool windowed) {
  windowed_ = windowed;
  if (window_) ApplyScreenMode();
}

// Full screen is the system's full-screen desktop where a window manager gives the window the
// whole display. Without one, nobody would: SDL would draw for a display-sized window into the
// window as it stands (a zoomed, cropped picture). There the window itself is moved onto the
// display's top-left corner and sized to cover it, and later put back as it was.
void SdlPlatform::ApplyScreenMode() {
  SDL_Window* window = window_.get();
  if (window == nullptr) return;
  if (!windowed_ && !HasWindowManager(window)) {
    if (!coversDisplay_) {
      if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) {
        SDL_SetWindowFullscreen(window, 0);
      }
      SDL_GetWindowPosition(window, &windowedRect_.x, &windowedRect_.y);
      SDL_GetWindowSize(window, &windowedRect_.w, &windowedRect_.h);
    }
    const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display, &bounds) != 0) return;
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
    SDL_RaiseWindow(window);
    if (!coversDisplay_) Log("full screen: no window manager, the window covers the display");
    coversDisplay_ = true;
    return;
  }
  if (coversDisplay_) {
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, windowedRect_.w, windowedRect_.h);
    SDL_SetWindowPosition(window, windowedRect_.x, windowedRect_.y);
    coversDisplay_ = false;
    if (windowed_) return;
  }
  SDL_SetWindowFullscreen(window, windowed_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Takes effect at start-up only; the renderer is not replaced while running.
void SdlPlatform::SetHardwareDrawing(bool hardware) {
  if (!started_) hardware_ = hardware;
}

void SdlPlatform::SetVSyncWait(bool wait) {
  vsync_ = wait;
  if (renderer_) SDL_RenderSetVSync(renderer_.get(), wait && !pacesPresents_ ? 1 : 0);
}

// The back buffer is always 1024 x 768 x 32 (or the portrait size, see
// SetPortraitScreenSize); the requested mode is accepted and not used.
int SdlPlatform::SetScreenMode(int, int, int, int) { return 0; }

void SdlPlatform::SetPortraitScreenSize(int width, int height) {
  if (started_) return;
  portraitSize_ = width > 0 && height > 0 ? SDL_Point{width, height} : SDL_Point{0, 0};
}

void SdlPlatform::SetLogOutput(bool enabled) {
  logOutput_ = enabled;
  if (!enabled) logFile_.reset();
}

void SdlPlatform::SetWindowPosition(int x, int y) {
  defaultPosition_ = false;
  windowX_ = x;
  windowY_ = y;
  if (window_) SDL_SetWindowPosition(window_.get(), x, y);
}

void SdlPlatform::SelectDisplay(int index) {
  if (!started_) displayIndex_ = index;
}

void SdlPlatform::SetScaling(Scaling scaling) { scaling_ = scaling; }

// ---- Life cycle ----

int SdlPlatform::Start() {
  if (started_) return 0;
  if (logOutput_) OpenLogFile();
  Os::ReturnLargeBlocksWhenFreed();
  // First: the probe's child is a copy of this process, made while it has one thread.
  StartOpenGlProbe();
  audio_->StartSynthesizer();
  // Windows: the real pixels of a high-density display, with window sizes given in points as
  // elsewhere (the other systems ignore these hints).
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log(std::string("SDL_Init failed: ") + SDL_GetError());
    return -1;
  }
  sdlInitialised_ = true;
  // SDL starts text input on desktop systems, and an input method (a Japanese one in kana
  // mode, say) would then take Z, X and P before the game sees them as keys. The game reads
  // keys only.
  SDL_StopTextInput();
  SetAudioLog([this](std::string_view line) { Log(line); });
  // After SDL_Init, which takes SIGINT and SIGTERM as a quit request itself.
  Os::CatchCloseSignals();
  SDL_AddEventWatch(&SdlPlatform::WatchPresses, this);
  watchingPresses_ = true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log(std::string("game controllers unavailable: ") + SDL_GetError());
  }
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  if (TTF_Init() != 0) {
    Log(std::string("TTF_Init failed: ") + TTF_GetError());
    Shutdown();
    return -1;
  }
  if (!CreateWindowAndRenderer() || !CreateBackBuffer()) {
    Shutdown();
    return -1;
  }
  if (audio_->Open() != 0) Log("sound unavailable: the game runs silently");
  ChooseFont();
  started_ = true;
  closed_ = false;
  focusLost_ = false;
  ChooseDrawTarget();
  SetDrawTargetBackBuffer();
  ClearDrawTarget();
  Log(std::string("started: video driver ") + SDL_GetCurrentVideoDriver() +
      (softwareRenderer_ ? ", software drawing" : ", hardware drawing") +
      (drawStraight_ ? " into the window's pixels" : "") +
      (windowed_ ? ", window" : ", full screen"));
  return 0;
}

namespace {

// Whether SDL's first choice for hardware drawing is its OpenGL renderer.
bool HardwareDrawingIsOpenGl() {
  SDL_RendererInfo first{};
  return SDL_GetRenderDriverInfo(0, &first) == 0 && first.name != nullptr &&
         std::strcmp(first.name, "opengl") == 0;
}

// What OpenGL says of itself: "renderer NAME" with the name of the implementation it would
// draw with, or "none" where no OpenGL context could be made. It is asked of a hidden,
// untitled window of its own: an OpenGL renderer made on the game's window and dropped again
// would give that window a new system window first, and Mesa's software drivers make buffers
// of nonsense sizes (gigabytes) for a window another program destroyed meanwhile, so the game
// would not end.
std::string DescribeOpenGl() {
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_Init(SDL_INIT_VIDEO) != 0) return "none";
  const SdlPtr<SDL_Window> probe(
      SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN));
  if (!probe) return "none";
  const SDL_GLContext context = SDL_GL_CreateContext(probe.get());
  if (context == nullptr) return "none";
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* name = getString != nullptr ? getString(GL_RENDERER) : nullptr;
  std::string text = "renderer ";
  if (name != nullptr) text += reinterpret_cast<const char*>(name);
  SDL_GL_DeleteContext(context);
  return text;
}

}  // namespace

// The OpenGL implementation's name when the processor draws it (llvmpipe, softpipe, swrast),
// or empty for a real GPU. OpenGL drawn by the processor costs several times what SDL's own
// software renderer does for the same picture, and it gains nothing; asked in this process,
// the question alone would load the OpenGL driver and its compiler (about 50 MB) for good. A
// child process asks it once, started as the platform starts, and the answer is kept for the
// rest of the process.
std::string SdlPlatform::SoftwareOpenGl() {
  if (openGlAnswer_) return *openGlAnswer_;
  // Without a child (SDL's video was running before the platform started, so a child would
  // share its display connection), asked here after all.
  const std::optional<std::string> answer =
      openGlProbe_ ? openGlProbe_->Take(OpenGlProbeMilliseconds) : DescribeOpenGl();
  openGlProbe_.reset();
  if (!answer) {
    // Software drawing works everywhere; hardware drawing on a driver that hangs or crashes
    // would not.
    openGlAnswer_ = "an OpenGL that did not answer";
  } else if (answer->starts_with("renderer ")) {
    const std::string name = answer->substr(9);
    openGlAnswer_ = std::string();
    for (const char* rasterizer : {"llvmpipe", "softpipe", "swrast"}) {
      if (name.find(rasterizer) != std::string::npos) openGlAnswer_ = name;
    }
  } else {
    openGlAnswer_ = std::string();  // no OpenGL: the renderer falls back by itself
  }
  return *openGlAnswer_;
}

void SdlPlatform::StartOpenGlProbe() {
  if (!hardware_ || openGlAnswer_ || openGlProbe_ || !HardwareDrawingIsOpenGl()) return;
  if (!Os::GraphicsDeviceMayExist()) {
    // Nothing but the processor could draw OpenGL here: no need to ask, nor to wait for it.
    openGlAnswer_ = "the processor (the system shows no graphics device)";
  } else if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    openGlProbe_.emplace(DescribeOpenGl);
  }
}

bool SdlPlatform::CreateWindowAndRenderer() {
  const int displays = SDL_GetNumVideoDisplays();
  const int display = displayIndex_ >= 0 && displayIndex_ < displays ? displayIndex_ : 0;
  const SDL_Point size = ChooseFirstWindowSize(display);
  const SDL_Point position = ChooseWindowPosition(display, size);
  int x = position.x;
  int y = position.y;
  // The window can be resized (the picture is scaled to it) and gets all the pixels of a
  // high-density display.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  // Without a window manager the window is made as a window and then covers the display.
  const bool ownFullScreen = !windowed_ && !HasWindowManager(nullptr);
  if (!windowed_ && !ownFullScreen) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    x = y = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  }
  softwareRenderer_ = !hardware_;
  if (hardware_ && HardwareDrawingIsOpenGl()) {
    if (const std::string rasterizer = SoftwareOpenGl(); !rasterizer.empty()) {
      Log("hardware drawing would run on " + rasterizer + ", drawing in software");
      softwareRenderer_ = true;
    } else {
      flags |= SDL_WINDOW_OPENGL;  // made for OpenGL at once, not remade by the renderer
    }
  }
  // X errors of a window destroyed from outside are taken as its end from before it exists.
  // It gets its title once it is shown: until then no other program can find it by name, and
  // SDL's wait for the window to be shown would wait for good on a window destroyed before.
  windowWatch_.Start();
  window_.reset(SDL_CreateWindow("", x, y, size.x, size.y, flags));
  if (!window_) {
    Log(std::string("cannot create the window: ") + SDL_GetError());
    return false;
  }
  windowWatch_.Watch(window_.get());
  coversDisplay_ = false;
  if (ownFullScreen) ApplyScreenMode();
  SDL_SetWindowTitle(window_.get(), caption_.c_str());
  SDL_SetWindowMinimumSize(window_.get(), bufferWidth_ / 4, bufferHeight_ / 4);
  const Uint32 common =
      SDL_RENDERER_TARGETTEXTURE | (vsync_ ? Uint32{SDL_RENDERER_PRESENTVSYNC} : Uint32{0});
  if (!softwareRenderer_) {
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, common | SDL_RENDERER_ACCELERATED));
    if (!renderer_) {
      Log(std::string("hardware drawing unavailable, drawing in software: ") + SDL_GetError());
      softwareRenderer_ = true;
    }
  }
  if (!renderer_) {
    // Software drawing presents the window's own pixels instead of going through an OpenGL
    // texture, which on a machine without a GPU the processor draws as well (several times
    // the cost of the frame itself). A value set in the environment still wins.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, common | SDL_RENDERER_SOFTWARE));
  }
  if (!renderer_) {
    Log(std::string("cannot create the renderer: ") + SDL_GetError());
    return false;
  }
  // Making the renderer may have given the window a new system window.
  windowWatch_.Watch(window_.get());
  SDL_RendererInfo info{};
  const bool named = SDL_GetRendererInfo(renderer_.get(), &info) == 0 && info.name != nullptr;
  if (named) Log(std::string("renderer: ") + info.name);
  // Only SDL's software renderer has the slow blending paths the draw cache spares.
  const bool sdlSoftware = named && std::strcmp(info.name, "software") == 0;
  drawCache_.SetEnabled(sdlSoftware && machinery_);
  // The software renderer leaves vertical sync to the window's framebuffer, which without
  // OpenGL never waits, so that the loop would present as fast as it can. SDL can imitate it
  // by waiting after each SDL_RenderPresent; but frames here are also shown without it (only
  // what changed, or nothing when a frame repeats), so the platform does that waiting itself,
  // on one timeline for every frame shown (WaitForRefresh).
  pacesPresents_ = sdlSoftware;
  SDL_RenderSetVSync(renderer_.get(), vsync_ && !pacesPresents_ ? 1 : 0);
  return true;
}

void SdlPlatform::ChoosePictureSize(SDL_Point area) {
  const bool portrait = portraitSize_.x > 0 && portraitSize_.y > 0 && area.y > area.x;
  const SDL_Point picture = portrait ? portraitSize_ : LandscapePicture;
  bufferWidth_ = picture.x;
  bufferHeight_ = picture.y;
  keptDiffers_ = PixelRegion(bufferWidth_, bufferHeight_);
  unshown_ = PixelRegion(bufferWidth_, bufferHeight_);
  keptPixels_.reset();
  recall_.SetMeasure(
      [this](const FrameDraw& draw, std::string_view text) { return Measure(draw, text); },
      bufferWidth_, bufferHeight_);
  if (portrait) {
    Log("picture: " + std::to_string(bufferWidth_) + " x " + std::to_string(bufferHeight_) +
        " for a window taller than wide");
  }
}

SDL_Point SdlPlatform::ChooseFirstWindowSize(int display) {
  if (firstWidth_ > 0 && firstHeight_ > 0) {
    ChoosePictureSize(SDL_Point{firstWidth_, firstHeight_});
    return SDL_Point{firstWidth_, firstHeight_};
  }
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) usable = SDL_Rect{};
  // Full screen takes the display's shape; a window the desktop's.
  SDL_Rect bounds = usable;
  if (!windowed_ && SDL_GetDisplayBounds(display, &bounds) != 0) bounds = usable;
  ChoosePictureSize(SDL_Point{bounds.w, bounds.h});
  const SDL_Point size = FirstWindowSize(usable, PictureSize());
  if (size.x != bufferWidth_) {
    Log("window: " + std::to_string(size.x) + " x " + std::to_string(size.y) + " to fit the " +
        std::to_string(usable.w) + " x " + std::to_string(usable.h) + " desktop");
  }
  return size;
}

std::optional<SDL_Point> StoredWindowPosition(std::span<const SDL_Rect> usableAreas,
                                              SDL_Point stored, SDL_Point size) {
  if (usableAreas.empty()) return stored;  // nothing to judge by
  // In 64 bits: a position written by hand may be near the ends of the int range.
  const auto overlap = [](std::int64_t start, std::int64_t length, std::int64_t areaStart,
                          std::int64_t areaLength) {
    return std::min(start + length, areaStart + areaLength) - std::max(start, areaStart);
  };
  const std::int64_t width = std::min(TitleBarGrabWidth, size.x);
  for (const SDL_Rect& area : usableAreas) {
    if (overlap(stored.x, size.x, area.x, area.w) >= width &&
        overlap(stored.y, TitleBarGrabHeight, area.y, area.h) >= TitleBarGrabHeight / 2) {
      return stored;
    }
  }
  return std::nullopt;
}

SDL_Point SdlPlatform::ChooseWindowPosition(int display, SDL_Point size) {
  const int placed = static_cast<int>(SDL_WINDOWPOS_UNDEFINED_DISPLAY(display));
  if (defaultPosition_ || !windowed_) return SDL_Point{placed, placed};
  std::vector<SDL_Rect> usable;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(i, &area) == 0 || SDL_GetDisplayBounds(i, &area) == 0) {
      usable.push_back(area);
    }
  }
  if (const auto kept = StoredWindowPosition(usable, SDL_Point{windowX_, windowY_}, size)) {
    return *kept;
  }
  Log("window: the stored position " + std::to_string(windowX_) + ", " + std::to_string(windowY_) +
      " is off every display; placed on display " + std::to_string(display) + " instead");
  return SDL_Point{placed, placed};
}

// The software renderer presents by copying the back buffer into the window's own pixels: in
// the window's format that is a plain copy of rows, where converting from another format costs
// about as much as drawing the whole frame. Colours blend the same either way (the back
// buffer's alpha never reaches the screen), so only the two 32-bit formats are taken.
Uint32 SdlPlatform::BackBufferFormat() {
  if (!softwareRenderer_ || !window_) return SDL_PIXELFORMAT_ARGB8888;
  const Uint32 windowFormat = SDL_GetWindowPixelFormat(window_.get());
  if (windowFormat == SDL_PIXELFORMAT_RGB888) return windowFormat;
  return SDL_PIXELFORMAT_ARGB8888;
}

bool SdlPlatform::CreateBackBuffer() {
  const Uint32 format = BackBufferFormat();
  drawCache_.SetTargetFormat(format);
  backBuffer_.reset(SDL_CreateTexture(renderer_.get(), format, SDL_TEXTUREACCESS_TARGET,
                                      bufferWidth_, bufferHeight_));
  if (!backBuffer_) {
    Log(std::string("cannot create the back buffer: ") + SDL_GetError());
    return false;
  }
  SDL_SetTextureBlendMode(backBuffer_.get(), SDL_BLENDMODE_NONE);
  // Full screen scales the picture; smooth scaling looks better than doubled pixels.
  SDL_SetTextureScaleMode(backBuffer_.get(), SDL_ScaleModeLinear);
  return true;
}

// Decided after each present for the next frame, so that a frame is drawn where it is shown.
void SdlPlatform::ChooseDrawTarget() {
  if (!renderer_ || !window_) return;
#ifdef __EMSCRIPTEN__
  const bool straight = false;  // the page's canvas is not a window surface
#else
  int width = 0;
  int height = 0;
  SDL_GetWindowSizeInPixels(window_.get(), &width, &height);
  const bool straight = drawCache_.Enabled() && width == bufferWidth_ && height == bufferHeight_ &&
                        BackBufferFormat() == SDL_PIXELFORMAT_RGB888;
#endif
  if (straight == drawStraight_ && (straight || backBuffer_)) return;
  recall_.Forget();
  keptDiffers_.AddEverything();
  unshown_.AddEverything();
  if (straight) {
    backBuffer_.reset();
    drawStraight_ = true;
    // Room for the pixels kept part-way through a frame; the system provides the pages only
    // once they are written.
    if (!keptPixels_) {
      keptPixels_.reset(static_cast<std::uint32_t*>(
          std::malloc(sizeof(std::uint32_t) * bufferWidth_ * bufferHeight_)));
    }
  } else {
    drawStraight_ = false;
    if (!backBuffer_ && !CreateBackBuffer()) drawStraight_ = true;  // better than nothing
  }
  drawCache_.OnChangedEverywhere();
  SDL_SetRenderTarget(renderer_.get(), DrawTarget());
}

void SdlPlatform::ChooseFont() {
  static bool warned = false;
  const auto& choice = DefaultFont();
  font_.SetFile(choice ? choice->file : std::string());
  if (choice) {
    Log("font: " + choice->family + " (" + choice->file + ")");
    return;
  }
  // A missing font is worth a word to the player as well, once; the font found is the log's.
  const std::string message =
      "font: no Japanese-capable font was found; texts drawn with the font are not shown";
  Log(message);
  if (!warned) {
    std::fprintf(stderr, "lumivesk: %s\n", message.c_str());
    warned = true;
  }
}

void SdlPlatform::Shutdown() {
  drawCache_.Reset();
  images_.DeleteAll();
  font_.Close();
  backBuffer_.reset();
  controllers_.CloseAll();
  renderer_.reset();
  windowWatch_.Release();
  window_.reset();
  windowWatch_.Stop();
  if (started_) audio_->Close();
  SetAudioLog(nullptr);
  if (TTF_WasInit() > 0) TTF_Quit();
  if (watchingPresses_) SDL_DelEventWatch(&SdlPlatform::WatchPresses, this);
  watchingPresses_ = false;
  keysPressedSinceRead_ = 0;
  if (sdlInitialised_) {
    Os::ReleaseCloseSignals();
    IMG_Quit();
    SDL_Quit();
  }
  sdlInitialised_ = false;
  started_ = false;
  logFile_.reset();
}

int SdlPlatform::ProcessMessages() {
  if (!sdlInitialised_) return closed_ ? 1 : 0;
  // Without the focus since the last call, or paused by the player, the game has shown its
  // pause: it stands still until something happens (a key, the focus comes back, the window is
  // resized or uncovered, ...).
  const bool waiting = (pauseWhenInactive_ && focusLost_) || waitForMessages_;
  SDL_Event event;
  if (waiting && !closed_) {
    // In slices: a signal to end (the terminal closing) brings no event to wake the wait.
    int got = 0;
    while (got == 0 && !windowWatch_.Destroyed() && Os::CaughtCloseSignal() == nullptr) {
      got = SDL_WaitEventTimeout(&event, PausedWaitSliceMilliseconds);
    }
    if (got != 0) HandleEvent(event);
  }
  while (SDL_PollEvent(&event) != 0) HandleEvent(event);
  if (const char* signal = Os::CaughtCloseSignal(); signal != nullptr && !closed_) {
    Log(std::string("closing on ") + signal + ", as if the window were closed");
    closed_ = true;
  }
  // A window destroyed from outside is closed as if the player had closed it.
  if (windowWatch_.Destroyed() && !closed_) {
    Log("the window was destroyed by another program: closing");
    closed_ = true;
  }
  return closed_ ? 1 : 0;
}

bool SdlPlatform::HasFocus() { return !pauseWhenInactive_ || !focusLost_; }

void SdlPlatform::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focusLost_ = true;
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focusLost_ = false;
      // Uncovered: shown again even when the next frame is unchanged. Resized: the window's
      // pixels may be new.
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) exposed_ = true;
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_RESIZED) {
        ForgetFrames();
        keptDiffers_.AddEverything();
        exposed_ = true;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HandleKey(event.key);
      break;
    case SDL_CONTROLLERBUTTONDOWN: {
      // The pointer is in the way while the game is played with keys or a controller.
      SDL_ShowCursor(SDL_DISABLE);
      const Control button = ButtonControl(event.cbutton.button);
      requests_ |= ControlRequests(bindings_, button);
      lastPressed_ = button;
      break;
    }
    case SDL_MOUSEMOTION:
      SDL_ShowCursor(SDL_ENABLE);
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      controllers_.HandleEvent(event);
      break;
    case SDL_SYSWMEVENT:
      windowWatch_.Destroyed(event);  // noted for the check after the events
      break;
    case SDL_MOUSEBUTTONDOWN:
      // Taps arrive as clicks too (SDL's default); the position is in window coordinates,
      // where the back buffer may stand letterboxed.
      if (event.button.button == SDL_BUTTON_LEFT && window_) {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window_.get(), &width, &height);
        const SDL_Rect shown = LetterboxRect(width, height, PictureSize());
        if (shown.w > 0 && shown.h > 0) {
          pointerX_ = (event.button.x - shown.x) * bufferWidth_ / shown.w;
          pointerY_ = (event.button.y - shown.y) * bufferHeight_ / shown.h;
          pointerPressed_ = pointerX_ >= 0 && pointerX_ < bufferWidth_ && pointerY_ >= 0 &&
                            pointerY_ < bufferHeight_;
        }
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      RestoreGraphics();
      break;
    default:
      break;
  }
}

// Alt+Enter and the keys bound to full screen ask for the other screen mode, those bound to
// pause and help for those; each press once (not its key repeats). The Enter of Alt+Enter is
// swallowed until released, so it does not decide.
void SdlPlatform::HandleKey(const SDL_KeyboardEvent& key) {
  const SDL_Scancode code = key.keysym.scancode;
  const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
  if (key.type == SDL_KEYUP) {
    if (enter) enterSwallowed_ = false;
    return;
  }
  SDL_ShowCursor(SDL_DISABLE);
  if (key.repeat != 0) return;
  if (enter && (key.keysym.mod & KMOD_ALT) != 0) {
    requests_ |= RequestToggleFullScreen;
    enterSwallowed_ = true;
    return;
  }
  requests_ |= ControlRequests(bindings_, KeyControl(code));
  lastPressed_ = KeyControl(code);
}

unsigned SdlPlatform::TakeRequests() { return std::exchange(requests_, 0u); }

void SdlPlatform::SetBindings(const Bindings& bindings) {
  bindings_ = bindings;
  controllers_.SetBindings(bindings);
}

std::optional<Control> SdlPlatform::TakePressedControl() {
  return std::exchange(lastPressed_, std::nullopt);
}

// After a lost drawing device every texture is gone: the images are dropped (their handles
// become invalid), the back buffer is made anew and the game's callback reloads the images.
void SdlPlatform::RestoreGraphics() {
  if (!renderer_) return;
  Log("drawing device reset: restoring graphics");
  recall_.Forget();
  keptDiffers_.AddEverything();
  unshown_.AddEverything();
  drawCache_.Reset();
  images_.DeleteAll();
  font_.ClearCache();
  drawStraight_ = false;
  if (!CreateBackBuffer()) return;
  ChooseDrawTarget();
  SetDrawTargetBackBuffer();
  ClearDrawTarget();
  if (restoreCallback_ != nullptr) restoreCallback_();
}

void SdlPlatform::OpenLogFile() {
  if (logFile_ || logRefused_) return;
  std::string problem;
  logFile_.reset(OpenRegularFileForWriting(logPath_, &problem).release());
  if (!logFile_) {
    logRefused_ = true;
    std::fprintf(stderr, "lumivesk: %s: the log goes to standard error only\n", problem.c_str());
  }
}

// An error goes into the log file even when the log is off: a player asked what went wrong
// finds it in Log.txt, which on Windows is the only place a message is kept.
void SdlPlatform::LogError(std::string_view line) {
  const bool logging = logOutput_;
  logOutput_ = logOutput_ || logFileChosen_;
  Log(line);
  logOutput_ = logging;
}

void SdlPlatform::Log(std::string_view line) {
  if (logOutput_) OpenLogFile();
  if (logToStderr_ || (logOutput_ && !logFile_)) {
    std::fprintf(stderr, "log: %.*s\n", static_cast<int>(line.size()), line.data());
  }
  if (!logOutput_ || !logFile_) return;
  std::fwrite(line.data(), 1, line.size(), logFile_.get());
  std::fputc('\n', logFile_.get());
  std::fflush(logFile_.get());
}

// ---- Sound and music: SdlAudio does the work ----

int SdlPlatform::LoadSound(const std::string& path, int bufferCount) {
  framesSinceLoad_ = 0;
  return audio_->LoadSound(path, bufferCount);
}
int SdlPlatform::LoadMusic(const std::string& path) {
  framesSinceLoad_ = 0;
  return audio_->LoadMusic(path);
}
int SdlPlatform::SetSoundVolume(int level, int handle) {
  return audio_->SetSoundVolume(level, handle);
}
int SdlPlatform::PlaySound(int handle, int playType, bool fromTop) {
  return audio_->PlaySound(handle, playType, fromTop);
}
int SdlPlatform::StopSound(int handle) { return audio_->StopSound(handle); }
// MIDI always plays through SDL2_mixer; the mode has no counterpart.
void SdlPlatform::SelectMidiMode(int) {}
int SdlPlatform::SetMusicVolume(int level) { return audio_->SetMusicVolume(level); }
int SdlPlatform::PlayMusic(int handle, int playType) { return audio_->PlayMusic(handle, playType); }
int SdlPlatform::StopMusic(int handle) { return audio_->StopMusic(handle); }
int SdlPlatform::TakeArrivedMusicPatches() { return audio_->TakeArrivedPatches(); }

// ---- Input, time, randomness ----

// Read as the game reads its other files (a regular file only, never blocking on a pipe, a
// UTF-8 path on every system, a size limit), then handed to SDL from memory.
int SdlPlatform::AddControllerMappings(const std::string& path) {
  if (!sdlInitialised_ || !PathExists(path)) return -1;
  const FileContents file = Os::ReadFileContents(path, MaxControllerMappingsBytes);
  if (file.status != ReadStatus::Ok) {
    Log("cannot read the controller mappings " + path + ": not a readable file of at most " +
        std::to_string(MaxControllerMappingsBytes / (1024 * 1024)) + " MB");
    return -1;
  }
  const std::string& bytes = file.bytes;
  if (bytes.empty()) return 0;
  SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  const int added = memory != nullptr ? SDL_GameControllerAddMappingsFromRW(memory, 1) : -1;
  if (added < 0) Log("cannot read the controller mappings " + path + ": " + SDL_GetError());
  return added;
}

// The state is read afresh: events that arrived since the last pump are taken in first. A key
// or button that went down since the last read counts as down even if it is up again, so a
// quick tap between two logic steps is not lost.
int SdlPlatform::GetPadState(int code) {
  if (sdlInitialised_) SDL_PumpEvents();
  const int joypad = code & 0xFFF;
  int word = controllers_.ReadPadWord(joypad);
  // Only joypad 1 has a keyboard assignment (joypad 0 borrows it).
  if ((code & KeyboardBit) != 0 && joypad <= 1) {
    int keyCount = 0;
    const Uint8* keys = SDL_GetKeyboardState(&keyCount);
    word |= KeyboardPadWord(bindings_, keys, keyCount, enterSwallowed_) |
            keysPressedSinceRead_.exchange(0);
  }
  return word;
}

// SDL queues input events while it pumps, on the thread that pumps (the game's only thread).
int SDLCALL SdlPlatform::WatchPresses(void* platform, SDL_Event* event) {
  auto* self = static_cast<SdlPlatform*>(platform);
  if (event->type == SDL_KEYDOWN && event->key.repeat == 0) {
    // Alt+Enter switches the screen mode and does not decide.
    const SDL_Scancode key = event->key.keysym.scancode;
    const bool enter = key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
    if (enter && (event->key.keysym.mod & KMOD_ALT) != 0) return 1;
    self->keysPressedSinceRead_ |= KeyboardPadBits(self->bindings_, key);
  } else if (event->type == SDL_CONTROLLERBUTTONDOWN) {
    self->controllers_.LatchPress(*event);
  }
  return 1;
}

bool SdlPlatform::IsEscapeDown() {
  if (sdlInitialised_) SDL_PumpEvents();
  int keyCount = 0;
  const Uint8* keys = SDL_GetKeyboardState(&keyCount);
  return keys != nullptr && SDL_SCANCODE_ESCAPE < keyCount && keys[SDL_SCANCODE_ESCAPE] != 0;
}

// Milliseconds since the machine started, as the system's tick count is (not since SDL
// started): the frames-per-second count then closes its first window on the first frame
// instead of showing 0 for a second.
std::int32_t SdlPlatform::GetMilliseconds() {
  std::int64_t milliseconds = 0;
#ifdef CLOCK_BOOTTIME
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  milliseconds = std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
#else
  milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
                     .count();
#endif
  return static_cast<std::int32_t>(milliseconds & 0x7FFFFFFF);
}

void SdlPlatform::SleepMilliseconds(int ms) {
  if (ms <= 0) return;
  const Uint64 before = SDL_GetPerformanceCounter();
  SDL_Delay(static_cast<Uint32>(ms));
  waitedTicks_ += SDL_GetPerformanceCounter() - before;
}

double SdlPlatform::SecondsWaited() const {
  return static_cast<double>(waitedTicks_) / static_cast<double>(SDL_GetPerformanceFrequency());
}

int SdlPlatform::Random(int n) {
  if (n <= 0) return 0;
  std::uniform_int_distribution<int> range(0, n);
  return range(random_);
}

void SdlPlatform::SetRandomSeed(std::uint32_t seed) { random_.seed(seed); }

// ---- System ----

// The message always goes to the log and to standard error. With a display it is shown in the
// game's window with the game's font; only without a window or font does SDL's own box appear.
// X11's box may lack Japanese glyphs, so there it gets a text it can draw.
void SdlPlatform::ShowErrorBox(std::string_view title, std::string_view text) {
  const std::string titleText(title);
  const std::string bodyText(text);
  LogError(titleText + ": " + bodyText);
  std::fprintf(stderr, "%s: %s\n", titleText.c_str(), bodyText.c_str());
  if (!HasDisplay()) return;
  if (DrawErrorScreen(title, text)) {
    WaitForErrorDismissed();
    return;
  }
#ifdef _WIN32
  // Windows' own box draws every script the system has a font for.
  const std::string& boxText = bodyText;
#else
  const std::string boxText = LatinErrorText(bodyText);
#endif
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, titleText.c_str(), boxText.c_str(), nullptr);
}

void SdlPlatform::ShowInformationBox(std::string_view title, std::string_view text) {
  const std::string titleText(title);
  const std::string bodyText(text);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, titleText.c_str(), bodyText.c_str(),
                           nullptr);
}

std::string SdlPlatform::ExecutablePath() {
  std::string path = Os::ExecutablePath();
  if (!path.empty()) return path;
  // SDL gives the directory (with its trailing separator), which is what callers cut to.
  std::unique_ptr<char, void (*)(void*)> base(SDL_GetBasePath(), SDL_free);
  return base ? std::string(base.get()) : std::string();
}

// ---- Folders ----

// SDL's preference folder (which it creates) when asked to create; the same place worked
// out without touching anything otherwise.
std::string SdlPlatform::UserDataFolder(bool create, std::string* problem) {
  if (!create) return Os::UserDataFolder(UserFolderName, problem);
  std::unique_ptr<char, void (*)(void*)> folder(SDL_GetPrefPath("", UserFolderName), SDL_free);
  if (!folder) {
    *problem = SDL_GetError();
    return {};
  }
  std::string path = folder.get();
  // Windows answers with '\\'; the game joins names with '/', which Windows takes as well.
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

void SdlPlatform::SetLogFile(const std::string& path) {
  logFileChosen_ = true;
  if (path == logPath_) return;
  logPath_ = path;
  logFile_.reset();  // the next line opens the new file
  logRefused_ = false;
}

void SdlPlatform::SetLogToStderr(bool copy) { logToStderr_ = copy; }

std::string SdlPlatform::ExecutableDirectory() {
  std::string directory = Os::ExecutableDirectory();
  if (!directory.empty()) return directory;
  std::unique_ptr<char, void (*)(void*)> base(SDL_GetBasePath(), SDL_free);
  return base ? std::string(base.get()) : std::string();
}

bool SdlPlatform::TakePointerPress(int* x, int* y) {
  if (!pointerPressed_) return false;
  pointerPressed_ = false;
  *x = pointerX_;
  *y = pointerY_;
  return true;
}

}  // namespace Platform

namespace Platform {

// SDL asks the system (the LANGUAGE, LC_ALL, LC_MESSAGES and LANG variables on Unix).
std::string SdlPlatform::SystemLocale() {
  std::unique_ptr<SDL_Locale, void (*)(void*)> locales(SDL_GetPreferredLocales(), SDL_free);
  if (!locales || locales->language == nullptr) return {};
  std::string locale = locales->language;
  if (locales->country != nullptr) locale += std::string("_") + locales->country;
  return locale;
}

}  // namespace Platform
