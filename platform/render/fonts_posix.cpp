// Finding the system's Japanese font through fontconfig (Linux and other POSIX systems).
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/render/sdl_font.h"

namespace Platform {
namespace {

// The scalable fonts matching the pattern, as (file, family), sorted by file for a stable choice.
std::vector<FontChoice> ListFonts(FcPattern* pattern) {
  std::vector<FontChoice> found;
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  if (fonts == nullptr) return found;
  for (int i = 0; i < fonts->nfont; ++i) {
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family);
    found.push_back(
        {reinterpret_cast<const char*>(file), family ? reinterpret_cast<const char*>(family) : ""});
  }
  FcFontSetDestroy(fonts);
  std::sort(found.begin(), found.end(),
            [](const FontChoice& a, const FontChoice& b) { return a.file < b.file; });
  return found;
}

std::vector<FontChoice> ListFamily(const char* family) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  return ListFonts(pattern);
}

std::vector<FontChoice> ListJapanese() {
  FcPattern* pattern = FcPatternCreate();
  FcLangSet* languages = FcLangSetCreate();
  FcLangSetAdd(languages, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddLangSet(pattern, FC_LANG, languages);
  FcLangSetDestroy(languages);
  return ListFonts(pattern);
}

}  // namespace

// Where distributions install VL Gothic. Looking there first spares fontconfig's start (tens of
// milliseconds reading its configuration) on the way to the first frame.
constexpr const char* KnownVlGothicFiles[] = {
    "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf",  // Debian, Ubuntu
    "/usr/share/fonts/vl-gothic-fonts/VL-Gothic-Regular.ttf",    // Fedora
    "/usr/share/fonts/TTF/VL-Gothic-Regular.ttf",                // Arch
};

std::optional<FontChoice> FindSystemJapaneseFont() {
  for (const char* file : KnownVlGothicFiles) {
    struct stat info {};
    if (stat(file, &info) == 0 && S_ISREG(info.st_mode)) return FontChoice{file, "VL Gothic"};
  }
  if (FcInit() == FcFalse) return std::nullopt;
  for (const char* family : {"VL Gothic", "VL PGothic"}) {
    auto fonts = ListFamily(family);
    if (!fonts.empty()) return fonts.front();
  }
  auto fonts = ListJapanese();
  if (!fonts.empty()) return fonts.front();
  return std::nullopt;
}

}  // namespace Platform
