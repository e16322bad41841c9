// Finding the system's Japanese font on Windows: the Japanese fonts Windows installs, looked up
// in the Windows font folder (only when no font was shipped beside the game).
#include <array>
#include <string>

#include "platform/os/win32_text.h"
#include "platform/render/sdl_font.h"

namespace Platform {

std::optional<FontChoice> FindSystemJapaneseFont() {
  // Gothic faces first, as the game's own font is one; collections open at their first face.
  struct Candidate {
    const wchar_t* file;
    const char* family;
  };
  constexpr std::array<Candidate, 5> Candidates{{
      {L"msgothic.ttc", "MS Gothic"},
      {L"YuGothR.ttc", "Yu Gothic"},
      {L"meiryo.ttc", "Meiryo"},
      {L"BIZ-UDGothicR.ttc", "BIZ UDGothic"},
      {L"msmincho.ttc", "MS Mincho"},
  }};
  wchar_t windows[MAX_PATH];
  const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::nullopt;
  const std::wstring folder = std::wstring(windows, length) + L"\\Fonts\\";
  for (const Candidate& candidate : Candidates) {
    const std::wstring path = folder + candidate.file;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      return FontChoice{Win32::Narrow(path), candidate.family};
    }
  }
  return std::nullopt;
}

}  // namespace Platform
