// The resource catalogue: the constant tables of pictures, sound effects and music, the
// thirteen globals that receive their handles, and the loader that fills them one table entry
// per step (and reloads every picture after the drawing device was lost).
#include "framework/rc/resources.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

std::array<ImageCell, 1> background{};
std::array<ImageCell, 1> titleBg{};
std::array<ImageCell, 128> ascii8{};
std::array<ImageCell, 16> card{};
std::array<ImageCell, 4> card2{};
std::array<ImageCell, 12> cardTarget{};
std::array<ImageCell, 2> player{};
SoundSlot cursor18{};
SoundSlot cursor33{};
SoundSlot swing32{};
SoundSlot bom27_a{};
SoundSlot hana{};
SoundSlot peterwolf{};

namespace Framework::Rc {

// The order of each table is the loading order.
const std::array<ImageEntry, 7> ImageTable{{
    {background.data(), "background", 1, 1, 512, 384},
    {titleBg.data(), "titleBg", 1, 1, 512, 384},
    {ascii8.data(), "ascii8", 16, 8, 8, 8},
    {card.data(), "card", 4, 4, 64, 64},
    {card2.data(), "card2", 4, 1, 64, 64},
    {cardTarget.data(), "cardTarget", 6, 2, 64, 64},
    {player.data(), "player", 2, 1, 32, 32},
}};

const std::array<SoundEntry, 4> SeTable{{
    {&cursor18, "cursor18"},
    {&cursor33, "cursor33"},
    {&swing32, "swing32"},
    {&bom27_a, "bom27_a"},
}};

const std::array<SoundEntry, 2> BgmTable{{
    {&hana, "hana"},
    {&peterwolf, "peterwolf"},
}};

void ResetResourceGlobals() {
  for (const ImageEntry& entry : ImageTable) {
    const int total = entry.cellsAcross * entry.cellsDown;
    for (int i = 0; i < total; ++i) entry.cells[i] = ImageCell{};
  }
  for (const SoundEntry& entry : SeTable) *entry.slot = SoundSlot{};
  for (const SoundEntry& entry : BgmTable) *entry.slot = SoundSlot{};
}

namespace {

std::string& DataFolderText() {
  static std::string folder = "Resource/";
  return folder;
}

// The picture forms, in the order they are probed. An empty extension names the file with no
// extension at all: on Windows "card." resolves to "card", but Linux keeps the dot as part of
// the name, so the path is then built without the dot ("Resource/image/card").
constexpr std::array<const char*, 7> kImageExtensions{"img", "bmp", "gif", "png",
                                                      "jpg", "",    "jpeg"};

std::string ResourcePath(const char* directory, const char* name, const char* extension) {
  std::string path = DataFolder() + directory + "/" + name;
  if (extension[0] != '\0') path += std::string(".") + extension;
  return path;
}

// The forms the game ships its files in, which a missing file is named by.
constexpr const char* kShippedPicture = "png";
constexpr const char* kShippedSound = "wav";
constexpr const char* kShippedMusic = "mid";

void CopyHandles(const std::vector<int>& handles, ImageCell* cells) {
  for (std::size_t i = 0; i < handles.size(); ++i) cells[i].handle = handles[i];
}

}  // namespace

const std::string& DataFolder() { return DataFolderText(); }

void SetDataFolder(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  DataFolderText() = std::move(folder);
}

RcLoader::RcLoader() { Reset(); }

RcLoader& RcLoader::GetInstance() {
  static RcLoader instance;
  return instance;
}

void RcLoader::Reset() {
  imageList = nullptr;
  soundList = nullptr;
  musicList = nullptr;
  imageCount = soundCount = musicCount = 0;
  imageCursor = soundCursor = musicCursor = 0;
  imageStarted = soundStarted = musicStarted = false;
  hasError = false;
  errorName.fill('\0');
  // The platform forgets the callback when it starts, so this must run after start-up.
  Platform::Get().SetGraphicsRestoreCallback(&RcLoader::RestoreImages);
}

namespace {

// Records a failed step where the loader's fields show it and returns it.
StepResult Fail(RcLoader& loader, std::string file) {
  loader.hasError = true;
  std::snprintf(loader.errorName.data(), loader.errorName.size(), "%s", file.c_str());
  return StepResult::Failed(std::move(file));
}

// One sound step over either table: loads the entry at cursor, advancing it on success.
StepResult SoundStep(RcLoader& loader, const SoundEntry* list, std::int32_t count,
                     std::int32_t& cursor, const char* shippedExtension) {
  loader.hasError = false;
  loader.errorName.fill('\0');
  if (list == nullptr || cursor >= count) return StepResult::Finished();

  const SoundEntry& entry = list[cursor];
  loader.LoadSoundFile(entry.name, *entry.slot);
  if (entry.slot->handle == -1) {
    return Fail(loader, ResourcePath("sound", entry.name, shippedExtension));
  }
  return StepResult::Loaded(++cursor);
}

}  // namespace

StepResult RcLoader::LoadImage(int index) {
  imageStarted = true;
  hasError = false;
  errorName.fill('\0');
  if (index >= 0) imageCursor = index;
  if (imageList == nullptr || imageCursor >= imageCount) return StepResult::Finished();

  const ImageEntry& entry = imageList[imageCursor];
  if (!LoadImageCells(entry.name, entry.cells, entry.cellsAcross, entry.cellsDown, entry.cellWidth,
                      entry.cellHeight)) {
    // Named as the game ships it, with its folder: what a player would look for.
    return Fail(*this, ResourcePath("image", entry.name, kShippedPicture));
  }
  const int total = entry.cellsAcross * entry.cellsDown;
  for (int i = 0; i < total; ++i) {
    entry.cells[i].width = entry.cellWidth;
    entry.cells[i].height = entry.cellHeight;
  }
  return StepResult::Loaded(++imageCursor);
}

StepResult RcLoader::LoadSound() {
  soundStarted = true;
  return SoundStep(*this, soundList, soundCount, soundCursor, kShippedSound);
}

StepResult RcLoader::LoadMusic() {
  musicStarted = true;
  return SoundStep(*this, musicList, musicCount, musicCursor, kShippedMusic);
}

bool RcLoader::LoadImageCells(const char* name, ImageCell* cells, int cellsAcross, int cellsDown,
                              int cellWidth, int cellHeight) {
  if (cellsAcross <= 0 || cellsDown <= 0) return false;
  const int total = cellsAcross * cellsDown;
  {
    std::vector<int> handles(static_cast<std::size_t>(total), -1);
    auto& platform = Platform::Get();
    for (const char* extension : kImageExtensions) {
      if (platform.LoadDividedImage(ResourcePath("image", name, extension), total, cellsAcross,
                                    cellsDown, cellWidth, cellHeight, handles.data()) == 0) {
        CopyHandles(handles, cells);
        return true;
      }
    }
  }
  return LoadScrambledImage(name, cells, cellsAcross, cellsDown, cellWidth, cellHeight);
}

void RcLoader::LoadSoundFile(const char* name, SoundSlot& slot) {
  slot.handle = -1;
  auto& platform = Platform::Get();
  struct Form {
    const char* extension;
    SoundKind kind;
  };
  constexpr std::array<Form, 3> kForms{{
      {"wav", SoundKind::Sound},
      {"mp3", SoundKind::Sound},
      {"mid", SoundKind::Music},
  }};
  constexpr int kSoundBuffers = 3;
  for (const Form& form : kForms) {
    const std::string path = ResourcePath("sound", name, form.extension);
    const int handle = form.kind == SoundKind::Sound ? platform.LoadSound(path, kSoundBuffers)
                                                     : platform.LoadMusic(path);
    if (handle != -1) {
      slot.handle = handle;
      slot.kind = form.kind;
      return;
    }
  }
}

void RcLoader::RestoreImages() {
  RcLoader& loader = GetInstance();
  Platform::Get().DeleteAllImages();
  if (!loader.imageStarted) return;
  for (int i = 0; i < loader.imageCount; ++i) loader.LoadImageStep(i);
}

}  // namespace Framework::Rc
