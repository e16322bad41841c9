// Game.ini access: reading integers from INI text and setting single keys, with the file
// replaced through the platform so a failed write never loses the old settings.
#include "framework/settings.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace Framework::Ini {
namespace {

// One line of the text: [begin, contentEnd) is its content without the line ending,
// [contentEnd, end) the ending itself ("\r\n", "\n", a lone "\r" or nothing on an
// unterminated last line).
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
    const std::size_t ending = text.find_first_of("\r\n", pos);
    if (ending == std::string_view::npos) {
      line.contentEnd = text.size();
      line.end = text.size();
    } else {
      line.contentEnd = ending;
      const bool crlf =
          text[ending] == '\r' && ending + 1 < text.size() && text[ending + 1] == '\n';
      line.end = ending + (crlf ? 2 : 1);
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

// A value enclosed in a matching pair of quotes reads without them, as Windows reads it.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The line ending new lines get: the file's first one, or CRLF as Windows writes.
std::string_view NewlineOf(std::string_view text, const std::vector<Line>& lines) {
  if (!lines.empty()) {
    const Line& first = lines.front();
    if (first.end > first.contentEnd) {
      return text.substr(first.contentEnd, first.end - first.contentEnd);
    }
  }
  return "\r\n";
}

constexpr std::string_view Utf16LeMark = "\xFF\xFE";
constexpr std::string_view Utf16BeMark = "\xFE\xFF";
constexpr char32_t Replacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
  const auto byte = [&out](std::uint32_t value) { out += static_cast<char>(value); };
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    byte(0xC0 | (c >> 6));
    byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    byte(0xE0 | (c >> 12));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  } else {
    byte(0xF0 | (c >> 18));
    byte(0x80 | ((c >> 12) & 0x3F));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  }
}

void AppendUtf16(std::string& out, char16_t unit, Encoding encoding) {
  const char low = static_cast<char>(unit & 0xFF);
  const char high = static_cast<char>(unit >> 8);
  if (encoding == Encoding::Utf16Le) {
    out += low;
    out += high;
  } else {
    out += high;
    out += low;
  }
}

// The next code point of UTF-8 text at `pos` (which it advances); text made by Decode and
// ASCII edits is always well formed.
char32_t NextUtf8(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos++]);
  const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t c = extra == 0 ? lead : (lead & (0x3F >> extra));
  for (int i = 0; i < extra && pos < text.size(); ++i) {
    c = (c << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
  }
  return c;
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
      return Unquote(parsed.value);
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
  const std::string_view newline = NewlineOf(text, lines);
  const std::string keyLine = std::string(key) + "=" + std::string(value);

  std::string result(text);
  const std::optional<SectionSpan> span = FindSection(text, lines, section);
  if (!span) {
    if (!lines.empty() && lines.back().end == lines.back().contentEnd) {
      result += newline;  // the unterminated last line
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
  if (insertion.back() == '\r' && after.end < text.size() && text[after.end] == '\n') {
    insertion += '\n';  // a lone CR before an LF would join the two into one line ending
  }
  result.insert(after.end, insertion);
  return result;
}

std::optional<int> GetStoredInt(std::string_view text, std::string_view section,
                                std::string_view key) {
  const std::optional<std::string_view> value = FindValue(text, section, key);
  if (!value) {
    return std::nullopt;
  }
  // ParseInt never gives back both fallbacks: a value without digits reads as neither.
  const int low = ParseInt(*value, 0);
  const int high = ParseInt(*value, 1);
  return low == high ? std::optional<int>(low) : std::nullopt;
}

Text Decode(std::string_view bytes) {
  Text result;
  const bool little = bytes.starts_with(Utf16LeMark);
  if (!little && !bytes.starts_with(Utf16BeMark)) {
    result.text = bytes;
    return result;
  }
  result.encoding = little ? Encoding::Utf16Le : Encoding::Utf16Be;
  bytes.remove_prefix(2);
  if (bytes.size() % 2 != 0) {
    result.exact = false;  // a half code unit at the end
  }
  const auto unitAt = [&](std::size_t i) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char16_t>(little ? first | (second << 8) : (first << 8) | second);
  };
  const std::size_t units = bytes.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    const char16_t unit = unitAt(2 * i);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
      const char16_t next = unitAt(2 * (i + 1));
      if (next >= 0xDC00 && next <= 0xDFFF) {
        AppendUtf8(result.text, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (next - 0xDC00));
        ++i;
        continue;
      }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      AppendUtf8(result.text, Replacement);  // a lone half of a surrogate pair
      result.exact = false;
      continue;
    }
    AppendUtf8(result.text, unit);
  }
  return result;
}

std::string Encode(std::string_view text, Encoding encoding) {
  if (encoding == Encoding::Bytes) {
    return std::string(text);
  }
  std::string out(encoding == Encoding::Utf16Le ? Utf16LeMark : Utf16BeMark);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = NextUtf8(text, pos);
    if (c >= 0x10000) {
      AppendUtf16(out, static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)), encoding);
      AppendUtf16(out, static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)), encoding);
    } else {
      AppendUtf16(out, static_cast<char16_t>(c), encoding);
    }
  }
  return out;
}

Platform::FileContents ReadFile(const std::string& path) {
  return Platform::Get().ReadFileContents(path, MaxFileSize);
}

std::string LockPath(const std::string& path) { return path + ".lock"; }

namespace {

// The lock of the settings file at `path`, taken for one read, change and replace. Where no
// lock file can be made (a read-only folder, where the file itself can only be written in
// place) the write goes ahead without one. False, with a log line, when another copy of the
// game held it for the whole wait: writing then could undo that copy's save.
struct SettingsLock {
  explicit SettingsLock(const std::string& path) {
    Platform::LockAttempt attempt = Platform::Get().LockFile(LockPath(path));
    if (attempt.busy) {
      Log("Game.ini: not written, another copy of the game is saving: " + attempt.problem);
    }
    taken = !attempt.busy;
    lock = std::move(attempt.lock);
  }
  bool taken = false;
  std::unique_ptr<Platform::FileLock> lock;
};

// Called with the lock held: the key set to `value` in the file as it stands, written unless it
// is already so. `worthWriting`, when given, sees the text read first and keeps the file as it
// is by returning false (the result is then true: nothing needed writing).
bool UpdateLocked(const std::string& path, std::string_view section, std::string_view key,
                  std::string_view value,
                  const std::function<bool(std::string_view text)>& worthWriting) {
  const Platform::FileContents old = ReadFile(path);
  if (old.status == Platform::ReadStatus::Unreadable) {
    // Rewriting a file we could not read in full would lose what we did not read.
    Log("Game.ini: not written, " + path + " cannot be read: " + old.problem);
    return false;
  }
  const Text text = Decode(old.bytes);
  if (old.status == Platform::ReadStatus::Ok && worthWriting && !worthWriting(text.text)) {
    return true;
  }
  if (!text.exact) {
    Log("Game.ini: not written, " + path +
        " is UTF-16 text that is not well formed and would change if rewritten");
    return false;
  }
  const std::string updated = SetValue(text.text, section, key, value);
  if (old.status == Platform::ReadStatus::Ok && updated == text.text) {
    return true;  // already stored
  }
  const std::string bytes = Encode(updated, text.encoding);
  if (bytes.size() > MaxFileSize) {
    // The game reads no larger file: written, it would start with the defaults from then on.
    Log("Game.ini: not written, " + path + " would grow to " + std::to_string(bytes.size()) +
        " bytes, more than the " + std::to_string(MaxFileSize) +
        " the game reads; remove comments or keys it does not use");
    return false;
  }
  const Platform::FileWrite result = Platform::Get().ReplaceFileContents(path, bytes);
  if (!result.written) {
    Log("Game.ini: " + result.problem);
    return false;
  }
  return true;
}

}  // namespace

bool WriteValue(const std::string& path, std::string_view section, std::string_view key,
                std::string_view value) {
  const SettingsLock lock(path);
  return lock.taken && UpdateLocked(path, section, key, value, {});
}

Raised RaiseValue(const std::string& path, std::string_view section, std::string_view key,
                  int value) {
  Raised raised{false, value};
  const SettingsLock lock(path);
  if (!lock.taken) return raised;
  const std::string text = std::to_string(value);
  raised.written = UpdateLocked(path, section, key, text, [&](std::string_view stored) {
    // Read even from a file that cannot be rewritten: a higher value there needs no write.
    const std::optional<int> current = GetStoredInt(stored, section, key);
    if (!current || *current < value) return true;
    raised.value = *current;
    return false;
  });
  return raised;
}

bool WriteFile(const std::string& path, std::string_view text) {
  const SettingsLock lock(path);
  if (!lock.taken) return false;
  const Platform::FileWrite result = Platform::Get().ReplaceFileContents(path, text);
  if (!result.written) Log("Game.ini: " + result.problem);
  return result.written;
}

}  // namespace Framework::Ini
