// Files and folders in memory, answering as the operating system's part of the platform does.
#include "platform/stand_in/memory_files.h"

#include <utility>

namespace Platform {
namespace {

constexpr const char* NoSuchFile = "No such file or directory";
constexpr const char* PermissionDenied = "Permission denied";

// The part of a normal path after its folder.
std::string_view NameOf(std::string_view normal) { return normal.substr(normal.rfind('/') + 1); }

// Whether `normal` lies inside the folder `folder` (both normal), at any depth.
bool IsInside(std::string_view normal, std::string_view folder) {
  // Every normal path other than "/" itself lies inside the root; the general test below cannot
  // handle the root, because the character after "/" is not a second '/'.
  if (folder == "/") return normal.size() > 1;
  // The separator check keeps siblings that share a prefix apart: "/ab" is not inside "/a",
  // because the character at index 2 is 'b'. "/a/b" is inside "/a".
  return normal.size() > folder.size() && normal.starts_with(folder) &&
         normal[folder.size()] == '/';
}

}  // namespace

// currentFolder_ is set to "/" first because Normal reads it to resolve relative paths. A relative
// argument such as "play" is therefore taken from the root and becomes "/play". MakeFolder then
// makes sure the current folder exists.
MemoryFiles::MemoryFiles(std::string currentFolder) : currentFolder_("/") {
  currentFolder_ = Normal(currentFolder);
  MakeFolder(currentFolder_);
}

std::string MemoryFiles::Normal(const std::string& path) const {
  if (path.empty()) return {};
  std::vector<std::string_view> parts;
  // Splits the text on '/' and folds each part into the stack. Empty parts and "." are dropped,
  // and ".." pops the last part, doing nothing at the root. Example with current folder "/play"
  // and path "../a/./b//c/..": "/play" gives [play], ".." empties it, then [a, b, c] follow, and
  // the final ".." leaves [a, b], so the result is "/a/b".
  const auto addParts = [&parts](std::string_view text) {
    while (!text.empty()) {
      const std::size_t slash = text.find('/');
      const std::string_view part = text.substr(0, slash);
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      if (slash == std::string_view::npos) break;
      text.remove_prefix(slash + 1);
    }
  };
  // Only a path that does not start with '/' is prefixed by the current folder's parts, which are
  // already normal.
  if (path.front() != '/') addParts(currentFolder_);
  addParts(path);
  std::string normal;
  for (const std::string_view part : parts) {
    normal += '/';
    normal += part;
  }
  // When every part is popped or none is given, as for "/" or "/..", the result is the root.
  return normal.empty() ? "/" : normal;
}

// Expects a normal path. "/a/b" gives "/a", while "/a" and "/" both give "/" because their last
// slash is at index 0.
std::string MemoryFiles::Parent(const std::string& normal) {
  const std::size_t slash = normal.rfind('/');
  return slash == 0 ? "/" : normal.substr(0, slash);
}

void MemoryFiles::Write(const std::string& path, std::string_view bytes) {
  const std::string normal = Normal(path);
  // Set-up does not look at read-only marks. The root and an empty path cannot hold bytes, so a
  // write to them is ignored.
  if (normal.empty() || normal == "/") return;
  MakeFolder(Parent(normal));
  files_[normal] = std::string(bytes);
}

std::optional<std::string> MemoryFiles::Read(const std::string& path) const {
  const auto file = files_.find(Normal(path));
  if (file == files_.end()) return std::nullopt;
  return file->second;
}

std::string MemoryFiles::Text(const std::string& path) const { return Read(path).value_or(""); }

void MemoryFiles::MakeFolder(const std::string& path) {
  std::string normal = Normal(path);
  // Walks from the path up to the root, adding each ancestor as a folder. The walk stops at a path
  // stored as a file, so that path and everything above it are not made folders.
  while (!normal.empty() && normal != "/" && !files_.contains(normal)) {
    folders_.insert(normal);
    normal = Parent(normal);
  }
}

void MemoryFiles::Remove(const std::string& path) {
  const std::string normal = Normal(path);
  // Removing the root or an empty path does nothing, so the root always stays.
  if (normal.empty() || normal == "/") return;
  files_.erase(normal);
  folders_.erase(normal);
  readOnly_.erase(normal);
  // Descendants at any depth go with the folder, from all three sets, so no file, folder or
  // read-only mark is left under a removed path.
  std::erase_if(files_, [&normal](const auto& file) { return IsInside(file.first, normal); });
  std::erase_if(folders_,
                [&normal](const std::string& folder) { return IsInside(folder, normal); });
  std::erase_if(readOnly_, [&normal](const std::string& mark) { return IsInside(mark, normal); });
  // The current folder must keep existing. If it was the removed path or lay inside it, it and its
  // parents are made again, empty.
  if (normal == currentFolder_ || IsInside(currentFolder_, normal)) MakeFolder(currentFolder_);
}

bool MemoryFiles::IsFile(const std::string& path) const { return files_.contains(Normal(path)); }

bool MemoryFiles::IsFolder(const std::string& path) const {
  const std::string normal = Normal(path);
  // The root counts as a folder without being stored in folders_.
  return normal == "/" || folders_.contains(normal);
}

void MemoryFiles::SetReadOnly(const std::string& path, bool readOnly) {
  if (readOnly) {
    // Marks are kept by normal path and may name a path that does not exist yet. Clearing an
    // unmarked path does nothing.
    readOnly_.insert(Normal(path));
  } else {
    readOnly_.erase(Normal(path));
  }
}

std::vector<std::string> MemoryFiles::Entries(const std::string& folder) const {
  const std::string normal = Normal(folder);
  std::set<std::string> names;
  const auto add = [&](const std::string& entry) {
    // Only direct children count. "/a/b/c" is inside "/a", but its parent is "/a/b", so it is
    // listed only for "/a/b". The set sorts the names and merges a name that appears twice.
    if (IsInside(entry, normal) && Parent(entry) == normal) names.emplace(NameOf(entry));
  };
  for (const auto& file : files_) add(file.first);
  for (const std::string& inner : folders_) add(inner);
  return {names.begin(), names.end()};
}

bool MemoryFiles::PathExists(const std::string& path) const {
  // The empty path is refused here, before Normal could turn it into an empty string.
  return !path.empty() && (IsFile(path) || IsFolder(path));
}

bool MemoryFiles::IsDirectory(const std::string& path) const {
  return !path.empty() && IsFolder(path);
}

bool MemoryFiles::MayWrite(const std::string& path) const {
  // Only a mark on the path itself refuses the write; a mark on its folder does not.
  return PathExists(path) && !IsReadOnly(Normal(path));
}

bool MemoryFiles::MakeDirectories(const std::string& path, std::string* problem) {
  const std::string normal = Normal(path);
  if (normal.empty()) {
    *problem = NoSuchFile;
    return false;
  }
  // The folders to make, nearest the root first.
  std::vector<std::string> missing;
  std::string at = normal;
  // Walks upward, collecting each missing folder, until an existing folder is met; the root always
  // ends the walk. Example with only "/play" made: "/play/a/b" collects "/play/a/b" and "/play/a",
  // then stops at "/play".
  while (!IsFolder(at)) {
    // A file anywhere on the way refuses the whole request, and nothing is made.
    if (files_.contains(at)) {
      *problem = "not a folder";
      return false;
    }
    missing.push_back(at);
    at = Parent(at);
  }
  // The read-only mark matters only on the nearest existing folder, and only when something would
  // be made. Asking for a folder that already exists succeeds even inside a read-only folder.
  if (!missing.empty() && IsReadOnly(at)) {
    *problem = PermissionDenied;
    return false;
  }
  folders_.insert(missing.begin(), missing.end());
  return true;
}

FileContents MemoryFiles::ReadFileContents(const std::string& path, std::size_t maxSize) const {
  FileContents result;
  const auto file = files_.find(Normal(path));
  if (file == files_.end()) {
    // A path with no file may be a folder. The raw path is tested for emptiness because Normal("")
    // is empty and is never a folder.
    const bool folder = !path.empty() && IsFolder(path);
    result.status = folder ? ReadStatus::Unreadable : ReadStatus::Missing;
    result.problem = folder ? "not a regular file" : NoSuchFile;
    return result;
  }
  // The limit is inclusive: with maxSize 10, a 10-byte file is read, and an 11-byte one fails with
  // "larger than 10 bytes".
  if (file->second.size() > maxSize) {
    result.status = ReadStatus::Unreadable;
    result.problem = "larger than " + std::to_string(maxSize) + " bytes";
    return result;
  }
  result.status = ReadStatus::Ok;
  result.bytes = file->second;
  return result;
}

// As the operating system's part does it: a read-only file or anything but a file is refused;
// where nothing can be created beside the file (a missing or read-only folder), a writable
// file that is there is rewritten in place and a missing one cannot be made.
FileWrite MemoryFiles::ReplaceFileContents(const std::string& path, std::string_view contents) {
  const std::string normal = Normal(path);
  if (normal.empty()) return FileWrite{false, "cannot write a file without a name"};
  if (IsFolder(normal)) return FileWrite{false, path + " is not a regular file"};
  const auto file = files_.find(normal);
  // A read-only mark on a path that holds no file does not stop a new file from being made there.
  if (file != files_.end() && IsReadOnly(normal)) return FileWrite{false, path + " is read-only"};
  const std::string folder = Parent(normal);
  // Only a new file needs its folder to exist and be writable; an existing writable file is
  // rewritten even in a read-only folder. Unlike Write, this never makes folders.
  if (file == files_.end()) {
    if (!IsFolder(folder)) {
      return FileWrite{false, "cannot create a temporary file beside " + path + ": " + NoSuchFile};
    }
    if (IsReadOnly(folder)) {
      return FileWrite{false,
                       "cannot create a temporary file beside " + path + ": " + PermissionDenied};
    }
  }
  files_[normal] = std::string(contents);
  return FileWrite{true, {}};
}

namespace {

// A held lock. Constructing it adds the path to the shared set, and destroying it removes the
// path, so the lock is released when the object goes away. The shared_ptr keeps the set alive for
// a lock that outlives the MemoryFiles it came from.
class MemoryFileLock final : public FileLock {
 public:
  MemoryFileLock(std::shared_ptr<std::set<std::string>> locked, std::string path)
      : locked_(std::move(locked)), path_(std::move(path)) {
    locked_->insert(path_);
  }
  ~MemoryFileLock() override { locked_->erase(path_); }

 private:
  std::shared_ptr<std::set<std::string>> locked_;
  std::string path_;
};

}  // namespace

LockAttempt MemoryFiles::LockFile(const std::string& path) {
  LockAttempt attempt;
  const std::string normal = Normal(path);
  if (normal.empty() || IsFolder(normal)) {
    attempt.problem = path + " is not a regular file";
    return attempt;
  }
  // A missing lock file is made empty, under the same folder rules as a new file in
  // ReplaceFileContents. An existing file keeps its bytes, and the file stays after the lock is
  // released.
  if (!files_.contains(normal)) {
    const std::string folder = Parent(normal);
    if (!IsFolder(folder) || IsReadOnly(folder)) {
      attempt.problem =
          "cannot open " + path + ": " + (IsFolder(folder) ? PermissionDenied : NoSuchFile);
      return attempt;
    }
    files_[normal] = std::string();
  }
  // A path already in the set is busy: the attempt returns no lock with busy set, and the lock
  // already held is left untouched.
  if (locked_->contains(normal)) {
    attempt.busy = true;
    attempt.problem = path + " is still locked by another process";
    return attempt;
  }
  attempt.lock = std::make_unique<MemoryFileLock>(locked_, normal);
  return attempt;
}

}  // namespace Platform
