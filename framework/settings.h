// Game.ini access: reading integers from INI text and setting single keys, with the file
// replaced through the platform so a failed write never loses the old settings.
//
// The format follows the Windows private-profile conventions the settings file has always
// used:
//  - "[Name]" opens a section; "Key=Value" lines follow. Section and key names are matched
//    without regard to (ASCII) case, with spaces and tabs around names and values ignored.
//  - Lines end with CRLF, LF or a lone CR. Lines that are neither (comments, blank lines, text
//    without '=') are ignored when reading and kept byte for byte when writing; so are the
//    line endings. New lines take the file's first line ending; a new file gets CRLF.
//  - A value enclosed in a pair of double or single quotes reads without them.
//  - UTF-16 files with their byte order mark are read and written as UTF-16.
//  - When a section or key appears twice, the first occurrence counts.
//  - Integers: optional sign and decimal digits; text after the digits is ignored ("12abc"
//    reads 12). A value without leading digits ("abc", empty) reads as the default. Values
//    beyond the 32-bit range are clamped to it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace Framework::Ini {

// Largest Game.ini read; a bigger file reads as defaults and is never rewritten.
inline constexpr std::size_t MaxFileSize = 1024 * 1024;

// The integer at the start of `value` (see above), or `fallback` when there is none.
int ParseInt(std::string_view value, int fallback);

// The trimmed value text of `key` in `section`, or nothing when either is missing.
std::optional<std::string_view> FindValue(std::string_view text, std::string_view section,
                                          std::string_view key);

// The key's integer value, or `fallback` when the section, the key or the digits are missing.
int GetInt(std::string_view text, std::string_view section, std::string_view key, int fallback);

// `text` with `key` in `section` set to `value`: an existing key keeps its name and spacing
// up to '=' and gets the new value; a missing key is added after the last key line of its
// section; a missing section is appended at the end. Every other byte stays as it was.
std::string SetValue(std::string_view text, std::string_view section, std::string_view key,
                     std::string_view value);

// How the file's bytes hold its text. Windows reads a file that starts with a UTF-16 byte
// order mark as UTF-16 and everything else as bytes (a UTF-8 byte order mark is skipped).
enum class Encoding { Bytes, Utf16Le, Utf16Be };

struct Text {
  std::string text;  // UTF-8 for UTF-16 files, the bytes themselves otherwise
  Encoding encoding = Encoding::Bytes;
  // False when the file cannot be written back exactly (broken UTF-16): it is then never
  // rewritten.
  bool exact = true;
};

Text Decode(std::string_view bytes);
// The file bytes for `text` in `encoding` (a UTF-16 file gets its byte order mark back).
std::string Encode(std::string_view text, Encoding encoding);

// The key's stored integer, or nothing when the section, the key or the digits are missing.
std::optional<int> GetStoredInt(std::string_view text, std::string_view section,
                                std::string_view key);

// Reads a whole settings file through the platform (at most MaxFileSize bytes).
Platform::FileContents ReadFile(const std::string& path);

// The lock file beside the settings file at `path` ("Game.ini.lock" beside "Game.ini"). Every
// write below holds it while it reads, changes and replaces the file, so copies of the game
// saving at once take turns and none writes back what it read before another's save. It is
// left in place: deleting it would let a copy that waits for it lock a file no one else sees.
std::string LockPath(const std::string& path);

// Sets one key in the file at `path`, creating the file, section or key when missing, in the
// file's own encoding and line endings. Nothing is written when the text would not change.
// The platform replaces the file so that a failed write never loses the old settings; a
// read-only file is not replaced, and neither is one that would grow beyond MaxFileSize (the
// game could no longer read it). On any failure a line is logged through the platform and
// false is returned.
bool WriteValue(const std::string& path, std::string_view section, std::string_view key,
                std::string_view value);

// What RaiseValue did: `written` as for WriteValue (true as well when nothing needed writing),
// and the value the key stands at: the one given, or a higher one already stored.
struct Raised {
  bool written = false;
  int value = 0;
};

// Sets the integer key to `value` as WriteValue does unless the file already holds a value at
// least as high (stored by another copy of the game), which is then kept. Comparing and
// writing happen under the same lock, so of two copies raising it at once the higher wins.
Raised RaiseValue(const std::string& path, std::string_view section, std::string_view key,
                  int value);

// Replaces the whole file at `path` with `text` the same way; false on failure.
bool WriteFile(const std::string& path, std::string_view text);

}  // namespace Framework::Ini
