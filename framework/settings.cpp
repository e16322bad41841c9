// Game.ini access: reading integers from INI text and setting single keys, with the file
// replaced atomically so a failed write never loses the old settings.
#include "framework/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/platform.h"

namespace Framework::Ini {
namespace {

// One line of the text: [begin, contentEnd) is its content without the line ending,
// [contentEnd, end) the ending itself ("\n", "\r\n" or nothing on an unterminated last line).
struct Line {
  std::size_t begin = 0;
  std::size_t contentEnd = 0;
  std::size_t end = 0;
};

enum class LineKind { Other, Section, Key };

struct ParsedLine {
  LineKind kind = LineKind::Other;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // value of a key line, trimmed
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) {
      return false;
    }
  }
  return true;
}

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    Line line;
    line.begin = pos;
    const std::size_t newline = text.find('\n', pos);
    if (newline == std::string_view::npos) {
      line.contentEnd = text.size();
      line.end = text.size();
    } else {
      line.end = newline + 1;
      line.contentEnd = (newline > pos && text[newline - 1] == '\r') ? newline - 1 : newline;
    }
    lines.push_back(line);
    pos = line.end;
  }
  return lines;
}

ParsedLine Parse(std::string_view content) {
  const std::string_view trimmed = Trim(content);
  ParsedLine parsed;
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') {
    return parsed;
  }
  if (trimmed.front() == '[') {
    const std::string_view inner = trimmed.substr(1);
    parsed.kind = LineKind::Section;
    parsed.name = Trim(inner.substr(0, inner.find(']')));
    return parsed;
  }
  const std::size_t equals = trimmed.find('=');
  if (equals == std::string_view::npos) {
    return parsed;
  }
  parsed.kind = LineKind::Key;
  parsed.name = Trim(trimmed.substr(0, equals));
  parsed.value = Trim(trimmed.substr(equals + 1));
  return parsed;
}

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// A line's content; a UTF-8 byte order mark that an editor put before the first line is
// not part of it.
std::string_view Content(std::string_view text, const Line& line) {
  std::string_view content = text.substr(line.begin, line.contentEnd - line.begin);
  if (line.begin == 0 && content.starts_with(ByteOrderMark)) {
    content.remove_prefix(ByteOrderMark.size());
  }
  return content;
}

// Where a section was found: its header line and the index just past its last line.
struct SectionSpan {
  std::size_t header = 0;
  std::size_t endLine = 0;
};

std::optional<SectionSpan> FindSection(std::string_view text, const std::vector<Line>& lines,
                                       std::string_view section) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ParsedLine header = Parse(Content(text, lines[i]));
    if (header.kind != LineKind::Section || !EqualsIgnoreCase(header.name, section)) {
      continue;
    }
    std::size_t end = i + 1;
    while (end < lines.size() && Parse(Content(text, lines[end])).kind != LineKind::Section) {
      ++end;
    }
    return SectionSpan{i, end};
  }
  return std::nullopt;
}

void Log(const std::string& message) { Platform::Get().Log(message); }

std::string ErrorText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// Follows symbolic links so that the link itself survives the rename; nothing when the chain
// is too long or cannot be read.
std::optional<std::string> ResolveLinks(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path current = path;
  for (int depth = 0; depth < 40; ++depth) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(current, error);
    if (error || !fs::is_symlink(status)) {
      return current.string();
    }
    const fs::path target = fs::read_symlink(current, error);
    if (error) {
      return std::nullopt;
    }
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  return std::nullopt;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Permissions for the replacement: those of the old file, or what a newly created file
// would get under the current umask.
mode_t ReplacementMode(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    return info.st_mode & 07777;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void SyncDirectory(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);  // best effort: the rename itself already happened
    ::close(fd);
  }
}

// Writes `text` to a fresh temporary file beside `target` and renames it over `target`.
bool ReplaceFile(const std::string& target, std::string_view text) {
  std::string temporary = target + ".tmp-XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    Log("Game.ini: cannot create a temporary file beside " + target + ": " + ErrorText(errno));
    return false;
  }
  const bool written =
      ::fchmod(fd, ReplacementMode(target)) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
  const int writeError = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    ::unlink(temporary.c_str());
    Log("Game.ini: cannot write " + temporary + ": " + ErrorText(written ? errno : writeError));
    return false;
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int renameError = errno;
    ::unlink(temporary.c_str());
    Log("Game.ini: cannot replace " + target + ": " + ErrorText(renameError));
    return false;
  }
  SyncDirectory(target);
  return true;
}

}  // namespace

int ParseInt(std::string_view value, int fallback) {
  value = Trim(value);
  bool negative = false;
  if (!value.empty() && (value.front() == '+' || value.front() == '-')) {
    negative = value.front() == '-';
    value.remove_prefix(1);
  }
  constexpr std::int64_t Limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  std::size_t digits = 0;
  while (digits < value.size() && value[digits] >= '0' && value[digits] <= '9') {
    // Once past the 32-bit range the exact figure no longer matters; stop growing.
    if (magnitude <= Limit) {
      magnitude = magnitude * 10 + (value[digits] - '0');
    }
    ++digits;
  }
  if (digits == 0) {
    return fallback;
  }
  const std::int64_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue > std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (signedValue < std::numeric_limits<std::int32_t>::min()) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<int>(signedValue);
}

std::optional<std::string_view> FindValue(std::string_view text, std::string_view section,
                                          std::string_view key) {
  const std::vector<Line> lines = SplitLines(text);
  const std::optional<SectionSpan> span = FindSection(text, lines, section);
  if (!span) {
    return std::nullopt;
  }
  for (std::size_t i = span->header + 1; i < span->endLine; ++i) {
    const ParsedLine parsed = Parse(Content(text, lines[i]));
    if (parsed.kind == LineKind::Key && EqualsIgnoreCase(parsed.name, key)) {
      return parsed.value;
    }
  }
  return std::nullopt;
}

int GetInt(std::string_view text, std::string_view section, std::string_view key, int fallback) {
  const std::optional<std::string_view> value = FindValue(text, section, key);
  return value ? ParseInt(*value, fallback) : fallback;
}

std::string SetValue(std::string_view text, std::string_view section, std::string_view key,
                     std::string_view value) {
  const std::vector<Line> lines = SplitLines(text);
  // New lines follow the file's own line ending.
  const bool crlf = !lines.empty() && lines.front().end - lines.front().contentEnd == 2;
  const std::string_view newline = crlf ? "\r\n" : "\n";
  const std::string keyLine = std::string(key) + "=" + std::string(value);

  std::string result(text);
  const std::optional<SectionSpan> span = FindSection(text, lines, section);
  if (!span) {
    if (!result.empty() && result.back() != '\n') {
      result += newline;
    }
    result += '[';
    result += section;
    result += ']';
    result += newline;
    result += keyLine;
    result += newline;
    return result;
  }

  std::size_t lastKey = span->header;
  for (std::size_t i = span->header + 1; i < span->endLine; ++i) {
    const std::string_view content = Content(text, lines[i]);
    const ParsedLine parsed = Parse(content);
    if (parsed.kind != LineKind::Key) {
      continue;
    }
    if (EqualsIgnoreCase(parsed.name, key)) {
      // Keep the line's own spelling of the key and its spacing around '='.
      std::size_t valueStart =
          static_cast<std::size_t>(content.data() - text.data()) + content.find('=') + 1;
      while (valueStart < lines[i].contentEnd && IsBlank(result[valueStart])) {
        ++valueStart;
      }
      result.replace(valueStart, lines[i].contentEnd - valueStart, value);
      return result;
    }
    lastKey = i;
  }

  const Line& after = lines[lastKey];
  std::string insertion;
  if (after.end == after.contentEnd) {  // unterminated last line
    insertion += newline;
  }
  insertion += keyLine;
  insertion += newline;
  result.insert(after.end, insertion);
  return result;
}

FileText ReadFile(const std::string& path) {
  FileText file;
  // Non-blocking so that a FIFO in Game.ini's place cannot hang the start.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int error = errno;
    file.status =
        (error == ENOENT || error == ENOTDIR) ? ReadStatus::Missing : ReadStatus::Unreadable;
    file.problem = ErrorText(error);
    return file;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    file.status = ReadStatus::Unreadable;
    file.problem = "not a regular file";
    return file;
  }
  std::string text;
  char buffer[16384];
  while (text.size() <= MaxFileSize) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      file.status = ReadStatus::Unreadable;
      file.problem = ErrorText(errno);
      ::close(fd);
      return file;
    }
    if (count == 0) {
      break;
    }
    text.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(fd);
  if (text.size() > MaxFileSize) {
    file.status = ReadStatus::Unreadable;
    file.problem = "larger than " + std::to_string(MaxFileSize) + " bytes";
    return file;
  }
  file.status = ReadStatus::Ok;
  file.text = std::move(text);
  return file;
}

bool WriteValue(const std::string& path, std::string_view section, std::string_view key,
                std::string_view value) {
  const std::optional<std::string> target = ResolveLinks(path);
  if (!target) {
    Log("Game.ini: cannot follow the link " + path);
    return false;
  }
  const FileText old = ReadFile(*target);
  if (old.status == ReadStatus::Unreadable) {
    // Rewriting a file we could not read in full would lose what we did not read.
    Log("Game.ini: not written, " + *target + " cannot be read: " + old.problem);
    return false;
  }
  return ReplaceFile(*target, SetValue(old.text, section, key, value));
}

bool WriteFile(const std::string& path, std::string_view text) {
  const std::optional<std::string> target = ResolveLinks(path);
  return target && ReplaceFile(*target, text);
}

}  // namespace Framework::Ini
