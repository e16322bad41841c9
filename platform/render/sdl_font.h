// The platform's default font on SDL2_ttf: finding a Japanese-capable font through
// fontconfig, its size and type, and a bounded cache of rendered strings so that a steady
// frame rasterises nothing.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/sdl_draw_cache.h"
#include "platform/render/sdl_handles.h"

namespace Platform {

struct FontChoice {
  std::string file;
  std::string family;
};

// Where a font shipped with the game lies, relative to the executable's folder.
inline constexpr const char* BundledFontFile = "fonts/VL-Gothic-Regular.ttf";

// The shipped font beside the executable, else the system's Japanese font; nothing when
// none is found.
std::optional<FontChoice> FindDefaultFont();

// The system's Japanese font: on Linux VL Gothic, then VL PGothic, then any font that covers
// Japanese (fontconfig); on Windows the Japanese fonts Windows installs. Each system has its
// own fonts_*.cpp.
std::optional<FontChoice> FindSystemJapaneseFont();

class SdlFont {
 public:
  static constexpr int DefaultSize = 16;
  static constexpr int MaxSize = 256;
  static constexpr std::size_t CacheCapacity = 256;
  static constexpr int EdgeWidth = 1;

  // An empty file means there is no font: the size query gives -1 and drawing draws nothing.
  void SetFile(std::string file);
  const std::string& File() const { return file_; }
  int SetSize(int size);
  int SetType(int type);
  int Size() const;
  int Type() const { return type_; }
  // Width in pixels of the text in the current size (0 without a font).
  int Width(std::string_view text);

  // The draws that show the text with its top-left at (x, y) in textRgb (0xRRGGBB), and
  // around it the edge in edgeRgb when the type has an edge: the edge first, then the glyphs.
  // Returns how many it put in layers.
  std::size_t Layers(SDL_Renderer* renderer, int x, int y, std::string_view text,
                     std::uint32_t textRgb, std::uint32_t edgeRgb, const DrawStyle& style,
                     std::span<SdlDrawCache::Draw, SdlDrawCache::MaxLayers> layers);
  // Called with each rendered string's textures just before the cache destroys them.
  void SetOnDestroy(std::function<void(const SDL_Texture*)> onDestroy) {
    onDestroy_ = std::move(onDestroy);
  }
  // Frees every rendered string (their textures die with a lost drawing device).
  void ClearCache();
  // Frees the fonts and the rendered strings.
  void Close();

  // Strings rasterised so far (cache misses).
  std::uint64_t Rasterizations() const { return rasterizations_; }
  std::size_t CachedStrings() const { return lru_.size(); }

 private:
  struct Key {
    std::string_view text;  // views the owning entry's text
    int size;
    int type;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };
  struct Rendered {
    SdlPtr<SDL_Texture> texture;
    int width = 0;
    int height = 0;
  };
  struct Entry {
    std::string text;
    int size = 0;
    int type = 0;
    Rendered glyphs;
    Rendered edge;
  };
  // Measured widths by size and text, found with a view of the text (no copy on a hit).
  struct WidthKey {
    int size;
    std::string text;
  };
  struct WidthProbe {
    int size;
    std::string_view text;
  };
  struct WidthLess {
    using is_transparent = void;
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      if (a.size != b.size) return a.size < b.size;
      return std::string_view(a.text) < std::string_view(b.text);
    }
  };
  struct OpenFont {
    int size;
    bool outlined;
    SdlPtr<TTF_Font> font;
  };

  TTF_Font* FontFor(int size, bool outlined);
  const Entry* Lookup(SDL_Renderer* renderer, std::string_view text);
  Rendered Rasterise(SDL_Renderer* renderer, TTF_Font* font, const std::string& text);
  void Destroying(const Entry& entry) const;

  std::string file_;
  int size_ = DefaultSize;
  int type_ = 0;
  bool fontFailed_ = false;  // reported once
  std::function<void(const SDL_Texture*)> onDestroy_;
  std::vector<OpenFont> fonts_;
  std::list<Entry> lru_;  // most recently used first
  std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
  std::map<WidthKey, int, WidthLess> widths_;
  std::uint64_t rasterizations_ = 0;
};

}  // namespace Platform
