// The Windows file operations: UTF-8 paths through the wide functions (a folder with a
// Japanese name), raw bytes both ways, whole-file replacement that leaves no temporary file,
// a read-only file left as it was, the folder queries, the lock copies of the game take turns
// on, and the clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/os.h"
#include "platform/os/os_folders.h"
#include "platform/os/regular_file.h"
#include "platform/os/win32_text.h"
#include "platform/sdl/sdl_platform.h"

namespace {

namespace fs = std::filesystem;

class Win32Files : public ::testing::Test {
 protected:
  void SetUp() override {
    // "魔法修行" in UTF-8: the folder name must survive the way to the wide functions.
    folderUtf8 = fs::temp_directory_path().string() + "\\lumivesk-\xE9\xAD\x94\xE6\xB3\x95" +
                 "\xE4\xBF\xAE\xE8\xA1\x8C-" + std::to_string(GetCurrentProcessId());
    folder = fs::path(Platform::Win32::Widen(folderUtf8));
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
      fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ignored);
    }
    fs::remove_all(folder, ignored);
  }
  std::string File(const char* name) const { return folderUtf8 + "\\" + name; }
  std::size_t EntryCount() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
  }

  std::string folderUtf8;
  fs::path folder;
};

TEST_F(Win32Files, BytesGoAndComeBackUnchangedUnderAJapaneseFolderName) {
  // Line endings of both kinds, a NUL and the old end-of-file mark (Ctrl-Z) all stay bytes.
  const std::string bytes("[Game]\r\nHighScore=4200\nA=1\x1A\0tail\r", 29);
  const Platform::FileWrite write = Platform::Os::ReplaceFileContents(File("Game.ini"), bytes);
  ASSERT_TRUE(write.written) << write.problem;
  const Platform::FileContents read = Platform::Os::ReadFileContents(File("Game.ini"), 1024);
  ASSERT_EQ(read.status, Platform::ReadStatus::Ok) << read.problem;
  EXPECT_EQ(read.bytes, bytes);
  EXPECT_EQ(fs::file_size(folder / L"Game.ini"), bytes.size());
}

// Pictures, sounds, music and the log are opened through these, not through the settings'
// operations: they must take the Japanese folder name as well.
TEST_F(Win32Files, ResourceFilesOpenUnderAJapaneseFolderName) {
  const std::string bytes("PNG\r\n\x1A\n\0rest", 12);
  ASSERT_TRUE(Platform::Os::ReplaceFileContents(File("card.png"), bytes).written);
  const Platform::FileContents read = Platform::Os::ReadFileContents(File("card.png"), 64);
  ASSERT_EQ(read.status, Platform::ReadStatus::Ok) << read.problem;
  EXPECT_EQ(read.bytes, bytes);
  EXPECT_EQ(Platform::Os::ReadFileContents(File("card.png"), 11).status,
            Platform::ReadStatus::Unreadable);
  EXPECT_EQ(Platform::Os::ReadFileContents(folderUtf8, 64).status,
            Platform::ReadStatus::Unreadable);
  EXPECT_EQ(Platform::Os::ReadFileContents(File("none.png"), 64).status,
            Platform::ReadStatus::Missing);

  {
    const Platform::FilePtr log = Platform::OpenFile(File("Log.txt"), "w");
    ASSERT_TRUE(log);
    std::fputs("line", log.get());
  }
  EXPECT_EQ(Platform::Os::ReadFileContents(File("Log.txt"), 64).bytes, "line");
}

TEST_F(Win32Files, ReplacingLeavesOnlyTheNewContentsAndNoTemporaryFile) {
  ASSERT_TRUE(Platform::Os::ReplaceFileContents(File("Game.ini"), "old old old old\r\n").written);
  ASSERT_TRUE(Platform::Os::ReplaceFileContents(File("Game.ini"), "new\r\n").written);
  EXPECT_EQ(Platform::Os::ReadFileContents(File("Game.ini"), 1024).bytes, "new\r\n");
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(Win32Files, AReadOnlyFileIsRefusedAndKept) {
  ASSERT_TRUE(Platform::Os::ReplaceFileContents(File("Game.ini"), "kept\r\n").written);
  fs::permissions(folder / L"Game.ini",
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const Platform::FileWrite write = Platform::Os::ReplaceFileContents(File("Game.ini"), "lost");
  EXPECT_FALSE(write.written);
  EXPECT_FALSE(write.problem.empty());
  EXPECT_EQ(Platform::Os::ReadFileContents(File("Game.ini"), 1024).bytes, "kept\r\n");
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(Win32Files, MissingLargeAndFolderReadsAreTold) {
  EXPECT_EQ(Platform::Os::ReadFileContents(File("none.ini"), 1024).status,
            Platform::ReadStatus::Missing);
  EXPECT_EQ(Platform::Os::ReadFileContents(File("no-folder\\none.ini"), 1024).status,
            Platform::ReadStatus::Missing);
  ASSERT_TRUE(Platform::Os::ReplaceFileContents(File("big.ini"), std::string(100, 'x')).written);
  EXPECT_EQ(Platform::Os::ReadFileContents(File("big.ini"), 99).status,
            Platform::ReadStatus::Unreadable);
  EXPECT_EQ(Platform::Os::ReadFileContents(File("big.ini"), 100).status, Platform::ReadStatus::Ok);
  EXPECT_EQ(Platform::Os::ReadFileContents(folderUtf8, 1024).status,
            Platform::ReadStatus::Unreadable);
}

TEST_F(Win32Files, TheExecutableIsFoundInItsFolder) {
  const std::string path = Platform::Os::ExecutablePath();
  const std::string folderOfIt = Platform::Os::ExecutableDirectory();
  ASSERT_FALSE(path.empty());
  ASSERT_FALSE(folderOfIt.empty());
  EXPECT_EQ(path.rfind(folderOfIt, 0), 0u) << path << " is not in " << folderOfIt;
  EXPECT_EQ(folderOfIt.back(), '/');
  EXPECT_EQ(path.find('\\'), std::string::npos) << path;
}

TEST_F(Win32Files, WritingIsAllowedInAFolderAndRefusedForAReadOnlyFile) {
  EXPECT_TRUE(Platform::Os::IsDirectory(folderUtf8));
  EXPECT_TRUE(Platform::Os::MayWrite(folderUtf8));
  ASSERT_TRUE(Platform::Os::ReplaceFileContents(File("Game.ini"), "x\r\n").written);
  EXPECT_TRUE(Platform::Os::PathExists(File("Game.ini")));
  EXPECT_FALSE(Platform::Os::IsDirectory(File("Game.ini")));
  EXPECT_TRUE(Platform::Os::MayWrite(File("Game.ini")));
  fs::permissions(folder / L"Game.ini",
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_FALSE(Platform::Os::MayWrite(File("Game.ini")));
  EXPECT_FALSE(Platform::Os::MayWrite(File("none.ini")));
  EXPECT_FALSE(Platform::Os::PathExists(File("none.ini")));
  // The probe that asked the folder leaves nothing behind.
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(Win32Files, NestedFoldersAreMadeUnderAJapaneseName) {
  std::string problem;
  const std::string nested = File("\xE8\xA8\xAD\xE5\xAE\x9A/a/b");  // "設定/a/b"
  ASSERT_TRUE(Platform::Os::MakeDirectories(nested, &problem)) << problem;
  EXPECT_TRUE(Platform::Os::IsDirectory(nested));
  EXPECT_TRUE(fs::is_directory(folder / L"\u8a2d\u5b9a" / L"a" / L"b"));
  ASSERT_TRUE(Platform::Os::ReplaceFileContents(File("file"), "x").written);
  EXPECT_FALSE(Platform::Os::MakeDirectories(File("file/sub"), &problem));
  EXPECT_FALSE(problem.empty());
}

TEST(Win32UserFolder, IsTheGamesFolderInApplicationData) {
  std::string problem;
  const std::string folder = Platform::Os::UserDataFolder("lumivesk", &problem);
  ASSERT_FALSE(folder.empty()) << problem;
  const std::string ending = "/lumivesk/";
  ASSERT_GT(folder.size(), ending.size());
  EXPECT_EQ(folder.substr(folder.size() - ending.size()), ending);
  EXPECT_EQ(folder.find('\\'), std::string::npos) << folder;
}

// The game's clock counts from the machine's start, as the system's tick count does.
TEST(Win32Clock, CountsFromTheMachinesStartAsTheTickCount) {
  Platform::SdlPlatform platform;
  const auto expected = static_cast<std::int64_t>(GetTickCount64() & 0x7FFFFFFF);
  EXPECT_NEAR(static_cast<double>(platform.GetMilliseconds()), static_cast<double>(expected), 50.0);
}

// Copies of the game take turns on Game.ini.lock: another handle on the same file (as another
// process holds) finds it locked until the first lets go; a folder cannot be a lock file.
TEST_F(Win32Files, LockFileHasOneHolderAtATime) {
  const std::string lockPath = File("Game.ini.lock");
  Platform::LockAttempt first = Platform::Os::LockFile(lockPath, 0);
  ASSERT_NE(first.lock, nullptr) << first.problem;
  const Platform::LockAttempt second = Platform::Os::LockFile(lockPath, 0);
  EXPECT_EQ(second.lock, nullptr);
  EXPECT_TRUE(second.busy);
  first.lock.reset();
  EXPECT_NE(Platform::Os::LockFile(lockPath, 0).lock, nullptr);
  const Platform::LockAttempt folderLock = Platform::Os::LockFile(folderUtf8, 0);
  EXPECT_EQ(folderLock.lock, nullptr);
  EXPECT_FALSE(folderLock.busy);
  EXPECT_FALSE(folderLock.problem.empty());
}

}  // namespace
