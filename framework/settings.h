// Game.ini access: reading integers from INI text and setting single keys, with the file
// replaced atomically so a failed write never loses the old settings.
//
// The format follows the Windows private-profile conventions the settings file has always
// used:
//  - "[Name]" opens a section; "Key=Value" lines follow. Section and key names are matched
//    without regard to (ASCII) case, with spaces and tabs around names and values ignored.
//  - Lines that are neither (comments, blank lines, text without '=') are ignored when
//    reading and kept byte for byte when writing; so are CRLF and LF line endings.
//  - When a section or key appears twice, the first occurrence counts.
//  - Integers: optional sign and decimal digits; text after the digits is ignored ("12abc"
//    reads 12). A value without leading digits ("abc", empty) reads as the default. Values
//    beyond the 32-bit range are clamped to it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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

enum class ReadStatus { Ok, Missing, Unreadable };

struct FileText {
  ReadStatus status = ReadStatus::Missing;
  std::string text;     // the whole file when Ok
  std::string problem;  // why it could not be read when Unreadable
};

// Reads a whole settings file: Missing when it does not exist, Unreadable when it is not a
// regular file, is larger than MaxFileSize or a read failed.
FileText ReadFile(const std::string& path);

// Sets one key in the file at `path`, creating the file, section or key when missing. The
// new text goes to a temporary file in the same directory, is flushed to disk and renamed
// over the old file. If `path` is a symbolic link the link is kept and its target is
// replaced (a dangling link gets its target created). On any failure the old file stays as
// it was, a line is logged through the platform and false is returned.
bool WriteValue(const std::string& path, std::string_view section, std::string_view key,
                std::string_view value);

// Replaces the whole file at `path` with `text` the same way; false on failure.
bool WriteFile(const std::string& path, std::string_view text);

}  // namespace Framework::Ini
