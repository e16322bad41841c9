// The recording platform: one text line per call, stand-in behaviour or forwarding.
#include "platform/stand_in/recording_platform.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace Platform {

RecordingPlatform::RecordingPlatform(Platform* inner, LineSink sink)
    : inner_(inner), sink_(std::move(sink)) {}

int RecordingPlatform::Count(const RecordedCall& call) const {
  // Counts calls equal to the given one: the same name, and every argument equal and of the same
  // alternative. An int 1 never matches a double 1.0 or a colour 1. With a sink, nothing is kept,
  // so this and CountNamed are always zero.
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

int RecordingPlatform::CountNamed(std::string_view name) const {
  return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                        [name](const RecordedCall& c) { return c.name == name; }));
}

// Returns copies, in the order the calls were made.
std::vector<RecordedCall> RecordingPlatform::CallsNamed(std::string_view name) const {
  std::vector<RecordedCall> result;
  for (const auto& call : calls) {
    if (call.name == name) result.push_back(call);
  }
  return result;
}

// With a sink the line is written straight from the arguments into a reused buffer; without
// one the call is kept as values.
template <typename... Args>
void RecordingPlatform::Record(std::string_view name, const Args&... args) {
  if (!recording) return;
  if (sink_) {
    // line_ is reused across calls, and the fold appends the arguments left to right. Lines sent
    // to the sink are not kept in calls, so Count, CountNamed and CallsNamed see none of them.
    line_.assign(name);
    (AppendCallArg(line_, args), ...);
    sink_(line_);
  } else {
    calls.push_back(MakeCall(name, args...));
  }
}

void RecordingPlatform::AddImageFile(const std::string& path, int width, int height) {
  // LoadDividedImage checks the cell grid against the size given here. The lookup uses the exact
  // path text, not a normal path, and is separate from files.
  imageFiles_[path] = {width, height};
}
void RecordingPlatform::AddSoundFile(const std::string& path) { soundFiles_.insert(path); }
void RecordingPlatform::AddMusicFile(const std::string& path) { musicFiles_.insert(path); }

bool RecordingPlatform::IsValidImage(int handle) const {
  // Image handles are indices into images_ offset by FirstImageHandle. A handle below the first
  // one or past the last one made gives an index out of range and is invalid.
  const int index = handle - FirstImageHandle;
  return index >= 0 && index < static_cast<int>(images_.size()) && images_[index].valid;
}

void RecordingPlatform::TriggerGraphicsRestore() {
  // Every image made so far becomes invalid before the callback runs, so drawing with an old
  // handle fails. New loads get new handles, because images_ only grows.
  for (auto& image : images_) image.valid = false;
  if (restoreCallback) restoreCallback();
}

namespace {
int BigEndian32(const unsigned char* p) {
  return static_cast<int>((std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                          (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]});
}
int LittleEndian32(const unsigned char* p) {
  return static_cast<int>(std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) |
                          (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24));
}
int LittleEndian16(const unsigned char* p) { return p[0] | (p[1] << 8); }
int BigEndian16(const unsigned char* p) { return (p[0] << 8) | p[1]; }

bool ReadJpegSize(const unsigned char* data, std::size_t size, int* width, int* height) {
  std::size_t at = 2;
  // at points at a segment's 0xFF, and reading up to data[at + 8] needs at + 9 < size. The scan
  // starts at 2, just after the FF D8 start bytes.
  while (at + 9 < size) {
    // A byte other than 0xFF where a segment should begin ends the search with no size.
    if (data[at] != 0xFF) return false;
    const int marker = data[at + 1];
    // A segment's length counts its own two length bytes but not the marker, so the next segment
    // starts at at + 2 + length. A segment at 2 with length 16 is followed by one at 20.
    const int length = BigEndian16(data + at + 2);
    // Markers C0 to CF start a frame, except C4, C8 and CC. A frame header holds one precision
    // byte, then the height and the width as big-endian 16-bit values.
    const bool startOfFrame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (startOfFrame) {
      *height = BigEndian16(data + at + 5);
      *width = BigEndian16(data + at + 7);
      return true;
    }
    at += 2 + static_cast<std::size_t>(length);
  }
  return false;
}
}  // namespace

bool RecordingPlatform::ReadPictureSize(const unsigned char* data, std::size_t size, int* width,
                                        int* height) {
  static constexpr unsigned char png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // A PNG starts with its eight-byte signature, and its first chunk holds the width and height
  // big-endian at offsets 16 and 20, so 24 bytes are needed.
  if (size >= 24 && std::equal(png, png + 8, data)) {
    *width = BigEndian32(data + 16);
    *height = BigEndian32(data + 20);
    return true;
  }
  // For BMP, the width and height are little-endian at offsets 18 and 22. A negative height marks
  // a top-down picture, so its absolute value is the height.
  if (size >= 26 && data[0] == 'B' && data[1] == 'M') {
    *width = LittleEndian32(data + 18);
    *height = LittleEndian32(data + 22);
    if (*height < 0) *height = -*height;
    return true;
  }
  // For GIF, "GIF8" is followed by the screen width and height as little-endian 16-bit values at
  // offsets 6 and 8.
  if (size >= 10 && data[0] == 'G' && data[1] == 'I' && data[2] == 'F' && data[3] == '8') {
    *width = LittleEndian16(data + 6);
    *height = LittleEndian16(data + 8);
    return true;
  }
  // JPEG data starts with FF D8, and its size comes from the first frame segment. Any other data
  // gives false and leaves width and height as they were.
  if (size >= 4 && data[0] == 0xFF && data[1] == 0xD8)
    return ReadJpegSize(data, size, width, height);
  return false;
}

int RecordingPlatform::MakeCells(int pictureWidth, int pictureHeight, int totalCells, int across,
                                 int down, int cellWidth, int cellHeight, int* handles) {
  // The grid must hold every cell, and the picture must be wide and tall enough for the grid.
  // Example: a 256×64 picture split 8 across and 2 down into 32×32 cells passes, since 8×32 = 256
  // and 2×32 = 64. On failure, nothing is written to handles.
  if (totalCells <= 0 || across <= 0 || down <= 0 || across * down < totalCells) return -1;
  if (pictureWidth < across * cellWidth || pictureHeight < down * cellHeight) return -1;
  for (int i = 0; i < totalCells; ++i) {
    // handles must have room for totalCells entries. Numbers come from images_.size(), so each
    // load takes fresh, consecutive handles after all earlier ones.
    handles[i] = FirstImageHandle + static_cast<int>(images_.size());
    images_.push_back({cellWidth, cellHeight, true});
  }
  return 0;
}

// ---- Set-up and life cycle ----

void RecordingPlatform::SetWindowCaption(std::string_view caption) {
  Record("SetWindowCaption", caption);
  if (inner_) inner_->SetWindowCaption(caption);
}
void RecordingPlatform::SetWindowed(bool windowed) {
  Record("SetWindowed", windowed);
  if (inner_) inner_->SetWindowed(windowed);
}
void RecordingPlatform::SetHardwareDrawing(bool hardware) {
  Record("SetHardwareDrawing", hardware);
  if (inner_) inner_->SetHardwareDrawing(hardware);
}
void RecordingPlatform::SetVSyncWait(bool wait) {
  Record("SetVSyncWait", wait);
  if (inner_) inner_->SetVSyncWait(wait);
}
int RecordingPlatform::SetScreenMode(int width, int height, int bitsPerPixel, int refreshRate) {
  Record("SetScreenMode", width, height, bitsPerPixel, refreshRate);
  return inner_ ? inner_->SetScreenMode(width, height, bitsPerPixel, refreshRate) : 0;
}
void RecordingPlatform::SetLogOutput(bool enabled) {
  Record("SetLogOutput", enabled);
  if (inner_) inner_->SetLogOutput(enabled);
}
void RecordingPlatform::SetWindowPosition(int x, int y) {
  Record("SetWindowPosition", x, y);
  if (inner_) inner_->SetWindowPosition(x, y);
}
void RecordingPlatform::SelectDisplay(int index) {
  Record("SelectDisplay", index);
  if (inner_) inner_->SelectDisplay(index);
}
void RecordingPlatform::SetScaling(Scaling scaling) {
  Record("SetScaling", scaling);
  if (inner_) inner_->SetScaling(scaling);
}
int RecordingPlatform::Start() {
  Record("Start");
  return inner_ ? inner_->Start() : startResult;
}
void RecordingPlatform::Shutdown() {
  Record("Shutdown");
  if (inner_) inner_->Shutdown();
}
int RecordingPlatform::ProcessMessages() {
  Record("ProcessMessages");
  return inner_ ? inner_->ProcessMessages() : processMessagesResult;
}
// A query, not recorded.
bool RecordingPlatform::HasFocus() { return inner_ ? inner_->HasFocus() : focus; }

void RecordingPlatform::SetWaitForMessages(bool wait) {
  Record("SetWaitForMessages", wait);
  // The flag is kept for tests to read, also when forwarding.
  waitForMessages = wait;
  if (inner_) inner_->SetWaitForMessages(wait);
}

void RecordingPlatform::Log(std::string_view line) {
  Record("Log", line);
  if (inner_) {
    inner_->Log(line);
  } else {
    // Without an inner platform the line is kept in logLines; with one, only the inner platform
    // receives it.
    logLines.emplace_back(line);
  }
}

// ---- Screen ----

void RecordingPlatform::SetDrawTargetBackBuffer() {
  Record("SetDrawTargetBackBuffer");
  if (inner_) inner_->SetDrawTargetBackBuffer();
}
void RecordingPlatform::SetTransparentColor(int r, int g, int b) {
  Record("SetTransparentColor", r, g, b);
  if (inner_) inner_->SetTransparentColor(r, g, b);
}
void RecordingPlatform::ClearDrawTarget() {
  Record("ClearDrawTarget");
  if (inner_) inner_->ClearDrawTarget();
}
void RecordingPlatform::Present() {
  Record("Present");
  if (inner_) inner_->Present();
  if (!inner_ && display) {
    clock = static_cast<std::int32_t>(display->FrameShown(clock) & 0x7FFFFFFF);
  }
}
void RecordingPlatform::SetDrawBrightness(int r, int g, int b) {
  Record("SetDrawBrightness", r, g, b);
  if (inner_) inner_->SetDrawBrightness(r, g, b);
}
void RecordingPlatform::SetBlendMode(BlendMode mode, int parameter) {
  Record("SetBlendMode", mode, parameter);
  if (inner_) inner_->SetBlendMode(mode, parameter);
}
Color RecordingPlatform::GetColor(int r, int g, int b) {
  if (inner_) return inner_->GetColor(r, g, b);
  const auto clamp = [](int v) { return static_cast<Color>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
  return (clamp(r) << 16) | (clamp(g) << 8) | clamp(b);
}
void RecordingPlatform::DrawBox(int x1, int y1, int x2, int y2, Color color, bool filled) {
  Record("DrawBox", x1, y1, x2, y2, color, filled);
  if (inner_) inner_->DrawBox(x1, y1, x2, y2, color, filled);
}
void RecordingPlatform::DrawString(int x, int y, std::string_view text, Color color) {
  Record("DrawString", x, y, text, color);
  if (inner_) inner_->DrawString(x, y, text, color);
}

// ---- Font ----

int RecordingPlatform::SetFontSize(int size) {
  Record("SetFontSize", size);
  if (inner_) return inner_->SetFontSize(size);
  fontSize = size == -1 ? 16 : size;
  return 0;
}
int RecordingPlatform::SetFontType(int type) {
  Record("SetFontType", type);
  if (inner_) return inner_->SetFontType(type);
  // -1 chooses type 0; any other value is kept.
  fontType = type == -1 ? 0 : type;
  return 0;
}
int RecordingPlatform::GetFontSize() { return inner_ ? inner_->GetFontSize() : fontSize; }
int RecordingPlatform::GetFontType() { return inner_ ? inner_->GetFontType() : fontType; }
// Stand-in: half the size per byte, about what a font gives for ASCII.
int RecordingPlatform::GetStringWidth(std::string_view text) {
  // Counts bytes, so a character that takes several UTF-8 bytes is counted several times. Example:
  // "abc" at size 16 gives 3 × 16 / 2 = 24.
  return inner_ ? inner_->GetStringWidth(text) : static_cast<int>(text.size()) * fontSize / 2;
}
void RecordingPlatform::DrawEdgedString(int x, int y, std::string_view text, Color color,
                                        Color edgeColor) {
  Record("DrawEdgedString", x, y, text, color, edgeColor);
  if (inner_) inner_->DrawEdgedString(x, y, text, color, edgeColor);
}

// ---- Images ----

int RecordingPlatform::LoadDividedImage(const std::string& path, int totalCells, int across,
                                        int down, int cellWidth, int cellHeight, int* handles) {
  // The path is recorded as text, and the handles pointer is left out, so recorded calls compare
  // by value alone.
  Record("LoadDividedImage", std::string_view(path), totalCells, across, down, cellWidth,
         cellHeight);
  if (inner_) {
    return inner_->LoadDividedImage(path, totalCells, across, down, cellWidth, cellHeight, handles);
  }
  const auto file = imageFiles_.find(path);
  // Only paths registered with AddImageFile load. Any other path fails with -1 and makes no
  // handles.
  if (file == imageFiles_.end()) return -1;
  return MakeCells(file->second.first, file->second.second, totalCells, across, down, cellWidth,
                   cellHeight, handles);
}

int RecordingPlatform::CreateDividedImageFromMemory(const void* data, std::size_t size,
                                                    int totalCells, int across, int down,
                                                    int cellWidth, int cellHeight, int* handles) {
  // Only the data's size is recorded, not its bytes.
  Record("CreateDividedImageFromMemory", static_cast<int>(size), totalCells, across, down,
         cellWidth, cellHeight);
  if (inner_) {
    return inner_->CreateDividedImageFromMemory(data, size, totalCells, across, down, cellWidth,
                                                cellHeight, handles);
  }
  int width = 0;
  int height = 0;
  // The cells are checked against the size read from the picture's header. Data in no known format
  // fails with -1.
  if (!ReadPictureSize(static_cast<const unsigned char*>(data), size, &width, &height)) return -1;
  return MakeCells(width, height, totalCells, across, down, cellWidth, cellHeight, handles);
}

void RecordingPlatform::DeleteAllImages() {
  Record("DeleteAllImages");
  if (inner_) {
    inner_->DeleteAllImages();
    return;
  }
  // Handles are not freed or reused: these stay invalid, and later loads still get numbers after
  // them.
  for (auto& image : images_) image.valid = false;
}

void RecordingPlatform::SetGraphicsRestoreCallback(GraphicsRestoreCallback callback) {
  Record("SetGraphicsRestoreCallback");
  // The callback is kept also when forwarding, so TriggerGraphicsRestore can call it in either
  // mode.
  restoreCallback = callback;
  if (inner_) inner_->SetGraphicsRestoreCallback(callback);
}

int RecordingPlatform::GetImageSize(int handle, int* width, int* height) {
  if (inner_) return inner_->GetImageSize(handle, width, height);
  // When the result is -1, width and height are left untouched.
  if (!IsValidImage(handle)) return -1;
  const auto& image = images_[static_cast<std::size_t>(handle - FirstImageHandle)];
  *width = image.width;
  *height = image.height;
  return 0;
}

int RecordingPlatform::DrawRotated(int x, int y, double scale, double angle, int handle,
                                   bool transparent, bool mirror) {
  Record("DrawRotated", x, y, scale, angle, handle, transparent, mirror);
  if (inner_) return inner_->DrawRotated(x, y, scale, angle, handle, transparent, mirror);
  return IsValidImage(handle) ? 0 : -1;
}

int RecordingPlatform::DrawRotatedAbout(int x, int y, int cx, int cy, double scale, double angle,
                                        int handle, bool transparent, bool mirror) {
  Record("DrawRotatedAbout", x, y, cx, cy, scale, angle, handle, transparent, mirror);
  if (inner_) {
    return inner_->DrawRotatedAbout(x, y, cx, cy, scale, angle, handle, transparent, mirror);
  }
  return IsValidImage(handle) ? 0 : -1;
}

int RecordingPlatform::DrawStretched(int x1, int y1, int x2, int y2, int handle, bool transparent) {
  Record("DrawStretched", x1, y1, x2, y2, handle, transparent);
  if (inner_) return inner_->DrawStretched(x1, y1, x2, y2, handle, transparent);
  return IsValidImage(handle) ? 0 : -1;
}

// ---- Sound ----

int RecordingPlatform::LoadSound(const std::string& path, int bufferCount) {
  Record("LoadSound", std::string_view(path), bufferCount);
  if (inner_) return inner_->LoadSound(path, bufferCount);
  if (!soundFiles_.contains(path)) return -1;
  // The counter moves only on success. Each successful load, even of the same path again, gets the
  // next handle: FirstSoundHandle, then FirstSoundHandle + 1.
  return FirstSoundHandle + soundCount_++;
}
int RecordingPlatform::LoadMusic(const std::string& path) {
  Record("LoadMusic", std::string_view(path));
  if (inner_) return inner_->LoadMusic(path);
  if (!musicFiles_.contains(path)) return -1;
  return FirstMusicHandle + musicCount_++;
}
int RecordingPlatform::SetSoundVolume(int level, int handle) {
  Record("SetSoundVolume", level, handle);
  return inner_ ? inner_->SetSoundVolume(level, handle) : 0;
}
int RecordingPlatform::PlaySound(int handle, int playType, bool fromTop) {
  Record("PlaySound", handle, playType, fromTop);
  return inner_ ? inner_->PlaySound(handle, playType, fromTop) : 0;
}
int RecordingPlatform::StopSound(int handle) {
  Record("StopSound", handle);
  return inner_ ? inner_->StopSound(handle) : 0;
}
void RecordingPlatform::SelectMidiMode(int mode) {
  Record("SelectMidiMode", mode);
  if (inner_) inner_->SelectMidiMode(mode);
}
int RecordingPlatform::SetMusicVolume(int level) {
  Record("SetMusicVolume", level);
  return inner_ ? inner_->SetMusicVolume(level) : 0;
}
int RecordingPlatform::PlayMusic(int handle, int playType) {
  Record("PlayMusic", handle, playType);
  return inner_ ? inner_->PlayMusic(handle, playType) : 0;
}
int RecordingPlatform::StopMusic(int handle) {
  Record("StopMusic", handle);
  return inner_ ? inner_->StopMusic(handle) : 0;
}

// ---- Input, time, randomness, system ----

int RecordingPlatform::GetPadState(int code) {
  Record("GetPadState", code);
  if (inner_) return inner_->GetPadState(code);
  // The low 12 bits choose the pad. Pad 2 reads padWord2 and pad 1 reads padWord. Pad 0 reads
  // padWord only when KeyboardBit is set, and every other code reads 0.
  const int pad = code & 0xFFF;
  if (pad == 2) return padWord2;
  if (pad == 1 || (pad == 0 && (code & KeyboardBit) != 0)) return padWord;
  return 0;
}
bool RecordingPlatform::IsEscapeDown() {
  Record("IsEscapeDown");
  return inner_ ? inner_->IsEscapeDown() : escapeDown;
}
int RecordingPlatform::AddControllerMappings(const std::string& path) {
  Record("AddControllerMappings", std::string_view(path));
  return inner_ ? inner_->AddControllerMappings(path) : controllerMappings;
}

// Asked every frame; recorded only when a request came, so traces show the requests alone.
void RecordingPlatform::SetBindings(const Bindings& newBindings) {
  // Kept even when forwarding, so tests can read the last bindings.
  bindings = newBindings;
  if (inner_) inner_->SetBindings(newBindings);
}

std::optional<Control> RecordingPlatform::TakePressedControl() {
  if (inner_) return inner_->TakePressedControl();
  // std::exchange clears the pending control, so each press is taken only once.
  return std::exchange(pressedControl, std::nullopt);
}

unsigned RecordingPlatform::TakeRequests() {
  // Requests are cleared when taken. A zero result is not recorded, in either mode.
  const unsigned taken = inner_ ? inner_->TakeRequests() : std::exchange(requests, 0u);
  if (taken != 0) Record("TakeRequests", static_cast<int>(taken));
  return taken;
}
std::int32_t RecordingPlatform::GetMilliseconds() {
  const std::int32_t now = inner_ ? inner_->GetMilliseconds() : clock;
  // Recorded with the value returned, so a trace shows the time each read saw.
  Record("GetMilliseconds", static_cast<int>(now));
  return now;
}
void RecordingPlatform::SleepMilliseconds(int ms) {
  Record("SleepMilliseconds", ms);
  if (inner_) {
    inner_->SleepMilliseconds(ms);
    return;
  }
  // The sum is computed in 64 bits so it cannot overflow, then wrapped to 31 bits. A clock of
  // 0x7FFFFFF0 after sleeping 32 ms becomes 16.
  clock = static_cast<std::int32_t>((static_cast<std::int64_t>(clock) + ms) & 0x7FFFFFFF);
}
int RecordingPlatform::Random(int n) {
  int value = 0;
  if (inner_) {
    value = inner_->Random(n);
  } else if (n > 0) {
    if (!randomValues.empty()) {
      // Set values are used in turn, starting again after the last, and reduced modulo n + 1. With
      // values {7, 2}, n = 3 and randomIndex at 0, the calls give 3, then 2.
      value = randomValues[randomIndex++ % randomValues.size()] % (n + 1);
    } else {
      // Otherwise, a linear congruential step updates the 32-bit unsigned state, wrapping modulo
      // 2^32. The bits from 16 up are reduced modulo n + 1, so the same starting state always
      // gives the same sequence.
      randomState_ = randomState_ * 1103515245u + 12345u;
      value = static_cast<int>((randomState_ >> 16) % static_cast<std::uint32_t>(n + 1));
    }
  }
  // Recorded after the value is chosen, so the trace holds both the bound and the result.
  Record("Random", n, value);
  return value;
}
// Not recorded: reading a file is not something a test of the game's calls looks at. Alone,
// the stand-in reads the files in memory.
void RecordingPlatform::ShowErrorBox(std::string_view title, std::string_view text) {
  Record("ShowErrorBox", title, text);
  if (inner_) {
    inner_->ShowErrorBox(title, text);
    return;
  }
  // The box is kept as "title: text" for tests to read.
  errorBoxes.push_back(std::string(title) + ": " + std::string(text));
}
// A query, not recorded (like the clock).
std::string RecordingPlatform::SystemLocale() {
  return inner_ ? inner_->SystemLocale() : systemLocale;
}

std::string RecordingPlatform::ExecutablePath() {
  return inner_ ? inner_->ExecutablePath() : executablePath;
}
bool RecordingPlatform::PathExists(const std::string& path) {
  return inner_ ? inner_->PathExists(path) : files.PathExists(path);
}
bool RecordingPlatform::IsDirectory(const std::string& path) {
  return inner_ ? inner_->IsDirectory(path) : files.IsDirectory(path);
}
bool RecordingPlatform::MayWrite(const std::string& path) {
  return inner_ ? inner_->MayWrite(path) : files.MayWrite(path);
}
bool RecordingPlatform::MakeDirectories(const std::string& path, std::string* problem) {
  return inner_ ? inner_->MakeDirectories(path, problem) : files.MakeDirectories(path, problem);
}
std::string RecordingPlatform::UserDataFolder(bool create, std::string* problem) {
  if (inner_) return inner_->UserDataFolder(create, problem);
  // An empty userDataFolder means no folder can be found, and the test-set userDataProblem is
  // passed on as the reason.
  if (userDataFolder.empty()) {
    *problem = userDataProblem;
    return {};
  }
  // With create, the folder and its missing parents are made in files. On failure, MakeDirectories
  // has already set problem, and the result is empty.
  if (create && !files.MakeDirectories(userDataFolder, problem)) return {};
  return userDataFolder;
}
void RecordingPlatform::SetLogFile(const std::string& path) {
  Record("SetLogFile", path);
  if (inner_) inner_->SetLogFile(path);
}
void RecordingPlatform::SetLogToStderr(bool copy) {
  Record("SetLogToStderr", copy);
  if (inner_) inner_->SetLogToStderr(copy);
}

// File operations are not recorded as calls: the trace shows what the player sees and hears.
std::string RecordingPlatform::ExecutableDirectory() {
  if (inner_) return inner_->ExecutableDirectory();
  const std::size_t slash = executablePath.rfind('/');
  // Keeps the trailing slash, so "/games/run" gives "/games/". A path without a slash gives an
  // empty string.
  return executablePath.substr(0, slash == std::string::npos ? 0 : slash + 1);
}

FileContents RecordingPlatform::ReadFileContents(const std::string& path, std::size_t maxSize) {
  return inner_ ? inner_->ReadFileContents(path, maxSize) : files.ReadFileContents(path, maxSize);
}

FileWrite RecordingPlatform::ReplaceFileContents(const std::string& path,
                                                 std::string_view contents) {
  if (inner_) return inner_->ReplaceFileContents(path, contents);
  // A non-empty replaceFault makes every write fail with that text before files is touched.
  if (!replaceFault.empty()) return FileWrite{false, replaceFault};
  FileWrite result = files.ReplaceFileContents(path, contents);
  // Counts only the writes that succeeded.
  filesReplaced += result.written ? 1 : 0;
  return result;
}

LockAttempt RecordingPlatform::LockFile(const std::string& lockPath) {
  if (inner_) return inner_->LockFile(lockPath);
  // locksBusy reports every lock as busy without making the lock file.
  if (locksBusy) {
    LockAttempt attempt;
    attempt.busy = true;
    attempt.problem = lockPath + " is still locked by another process";
    return attempt;
  }
  return files.LockFile(lockPath);
}

bool RecordingPlatform::CanQuit() const { return inner_ ? inner_->CanQuit() : canQuit; }

bool RecordingPlatform::DisplaySettingsFixed() const {
  return inner_ ? inner_->DisplaySettingsFixed() : displaySettingsFixed;
}

void RecordingPlatform::SettingsWritten() {
  // Counted in both modes.
  ++settingsWrites;
  if (inner_) inner_->SettingsWritten();
}

bool RecordingPlatform::TakePointerPress(int* x, int* y) {
  if (inner_) return inner_->TakePointerPress(x, y);
  // Taps are taken first in, first out. With none left, false is returned and x and y are
  // untouched.
  if (taps.empty()) return false;
  *x = taps.front().first;
  *y = taps.front().second;
  taps.erase(taps.begin());
  return true;
}

}  // namespace Platform
