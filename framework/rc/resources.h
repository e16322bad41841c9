// The resource catalogue: the tables of pictures, sound effects and music, the global cell
// arrays and sound slots the game draws and plays by name, and the step-wise loader.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

struct ImageCell {
  std::int32_t handle = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

enum class SoundKind : std::int32_t { None = 0, Sound = 1, Music = 2 };

struct SoundSlot {
  std::int32_t handle = 0;
  SoundKind kind = SoundKind::None;
};

// Pictures (cells row-major) and sounds, named after their files under Resource/.
extern std::array<ImageCell, 1> background;
extern std::array<ImageCell, 1> titleBg;
extern std::array<ImageCell, 128> ascii8;
extern std::array<ImageCell, 16> card;
extern std::array<ImageCell, 4> card2;
extern std::array<ImageCell, 12> cardTarget;
extern std::array<ImageCell, 2> player;
extern SoundSlot cursor18;
extern SoundSlot cursor33;
extern SoundSlot swing32;
extern SoundSlot bom27_a;
extern SoundSlot hana;
extern SoundSlot peterwolf;

namespace Framework::Rc {

struct ImageEntry {
  ImageCell* cells;
  const char* name;
  std::int32_t cellsAcross;
  std::int32_t cellsDown;
  std::int32_t cellWidth;
  std::int32_t cellHeight;
};

struct SoundEntry {
  SoundSlot* slot;
  const char* name;
};

extern const std::array<ImageEntry, 7> ImageTable;
extern const std::array<SoundEntry, 4> SeTable;
extern const std::array<SoundEntry, 2> BgmTable;

// Clears every cell array and sound slot back to zero (the state before loading).
void ResetResourceGlobals();

// What one loading step did: loaded an entry, found its table finished, or failed to load an
// entry's file in any form.
struct StepResult {
  enum class Outcome { Loaded, Finished, Failed };

  static StepResult Loaded(std::int32_t next) { return {Outcome::Loaded, next, {}}; }
  static StepResult Finished() { return {Outcome::Finished, -1, {}}; }
  static StepResult Failed(std::string file) { return {Outcome::Failed, -1, std::move(file)}; }

  // Whether the table needs no more steps (finished, or stopped by a failure).
  bool Done() const { return outcome != Outcome::Loaded; }
  // The classic form: the next entry's index after a load, -1 once finished or failed.
  std::int32_t AsInt() const { return outcome == Outcome::Loaded ? next : -1; }

  Outcome outcome = Outcome::Finished;
  std::int32_t next = -1;  // Loaded: the index of the next entry (the loaded one's plus one)
  std::string file;        // Failed: the file to name, "card.img" for a picture, "hana" for a sound
};
// The folder the pictures (image/) and sounds (sound/) are read from, ending with a
// separator: "Resource/" in the current folder unless the start-up found another.
const std::string& DataFolder();
void SetDataFolder(std::string folder);

class RcLoader {
 public:
  virtual ~RcLoader() = default;
  RcLoader(const RcLoader&) = delete;
  RcLoader& operator=(const RcLoader&) = delete;

  // Creates the loader on first use and registers RestoreImages with the platform.
  static RcLoader& GetInstance();
  // Clears every field and registers RestoreImages again (tests, a fresh platform).
  void Reset();

  // One entry of a table. Each also records a failure in hasError and errorName, where the
  // picture reload after a lost device leaves it.
  StepResult LoadImage(int index);
  StepResult LoadSound();
  StepResult LoadMusic();
  // The same steps as numbers: the next entry's index, or -1 when the table is finished or the
  // step failed (hasError tells which).
  int LoadImageStep(int index) { return LoadImage(index).AsInt(); }
  int LoadSoundStep() { return LoadSound().AsInt(); }
  int LoadMusicStep() { return LoadMusic().AsInt(); }
  bool LoadImageCells(const char* name, ImageCell* cells, int cellsAcross, int cellsDown,
                      int cellWidth, int cellHeight);
  bool LoadScrambledImage(const char* name, ImageCell* cells, int cellsAcross, int cellsDown,
                          int cellWidth, int cellHeight);
  void LoadSoundFile(const char* name, SoundSlot& slot);
  static void RestoreImages();

  const ImageEntry* imageList = nullptr;
  const SoundEntry* soundList = nullptr;
  const SoundEntry* musicList = nullptr;
  std::int32_t imageCount = 0;
  std::int32_t soundCount = 0;
  std::int32_t musicCount = 0;
  std::int32_t imageCursor = 0;
  std::int32_t soundCursor = 0;
  std::int32_t musicCursor = 0;
  bool imageStarted = false;
  bool soundStarted = false;
  bool musicStarted = false;
  bool hasError = false;
  std::array<char, 260> errorName{};

 private:
  RcLoader();
};

}  // namespace Framework::Rc
