// The default font on SDL2_ttf with a cache of rendered strings (see sdl_font.h).
#include "platform/render/sdl_font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace Platform {
namespace {

// Bits of the font type: EdgeBit asks for an outlined copy of each string drawn under its glyphs,
// AntiAliasBit for blended rather than solid rendering.
constexpr int EdgeBit = 1;
constexpr int AntiAliasBit = 2;

// Scales one 8-bit channel of a 0xRRGGBB colour by a brightness, e.g. channel 200 at brightness
// 128 gives 200 * 128 / 255 = 100.
Uint8 Channel(std::uint32_t rgb, int shift, Uint8 brightness) {
  return static_cast<Uint8>(((rgb >> shift) & 0xFFu) * brightness / 255u);
}

// The whole w by h texture is drawn unscaled at (x, y), and the style's channels take the string's
// colour multiplied in, so text rendered in white is coloured by modulation.
SdlDrawCache::Draw Layer(SDL_Texture* texture, int x, int y, int w, int h, std::uint32_t rgb,
                         const DrawStyle& style) {
  DrawStyle tinted = style;
  tinted.red = Channel(rgb, 16, style.red);
  tinted.green = Channel(rgb, 8, style.green);
  tinted.blue = Channel(rgb, 0, style.blue);
  return SdlDrawCache::Draw{texture, SDL_Rect{0, 0, w, h}, SDL_Rect{x, y, w, h}, tinted};
}

}  // namespace

#ifdef __EMSCRIPTEN__
// The page's data package carries the font, cut down to the characters the game shows.
std::optional<FontChoice> FindDefaultFont() {
  return FontChoice{"/web/font.ttf", "VL Gothic (subset)"};
}
#else
std::optional<FontChoice> FindDefaultFont() {
  // A font shipped beside the executable (the Windows zip carries VL Gothic) comes first.
  std::unique_ptr<char, void (*)(void*)> base(SDL_GetBasePath(), SDL_free);
  if (base) {
    std::string file = std::string(base.get()) + BundledFontFile;
    if (SDL_RWops* probe = SDL_RWFromFile(file.c_str(), "rb")) {
      SDL_RWclose(probe);
      return FontChoice{std::move(file), "VL Gothic"};
    }
  }
  return FindSystemJapaneseFont();
}
#endif

std::size_t SdlFont::KeyHash::operator()(const Key& key) const {
  const std::size_t text = std::hash<std::string_view>{}(key.text);
  // The golden-ratio multiplier, cut to the width of size_t (32 bits in WebAssembly).
  constexpr auto Spread = static_cast<std::size_t>(0x9E3779B97F4A7C15ull);
  // The multiplier spreads neighbouring sizes over many bits, and the type is shifted so its bits
  // do not overlap the low bit alone.
  return text ^ (static_cast<std::size_t>(key.size) * Spread) ^
         (static_cast<std::size_t>(key.type) << 1);
}

void SdlFont::SetFile(std::string file) {
  // Closing drops every string, width and open face made from the old file; clearing fontFailed_
  // lets FontFor try the new one.
  Close();
  file_ = std::move(file);
  fontFailed_ = false;
}

int SdlFont::SetSize(int size) {
  // Zero or negative sizes fall back to DefaultSize and larger ones are capped at MaxSize.
  size_ = size <= 0 ? DefaultSize : std::min(size, MaxSize);
  return 0;
}

int SdlFont::SetType(int type) {
  // A negative type becomes 0; otherwise only the two known bits stay, so 7 becomes 3.
  type_ = type < 0 ? 0 : (type & (EdgeBit | AntiAliasBit));
  return 0;
}

// -1 while no font file is set.
int SdlFont::Size() const { return file_.empty() ? -1 : size_; }

TTF_Font* SdlFont::FontFor(int size, bool outlined) {
  for (auto& open : fonts_) {
    if (open.size == size && open.outlined == outlined) return open.font.get();
  }
  // After one failed open no further opens are tried until SetFile, so a missing file is reported
  // once rather than every frame.
  if (file_.empty() || fontFailed_) return nullptr;
  SdlPtr<TTF_Font> font(TTF_OpenFont(file_.c_str(), size));
  if (!font) {
    std::fprintf(stderr, "lumivesk: cannot open font %s: %s\n", file_.c_str(), TTF_GetError());
    fontFailed_ = true;
    return nullptr;
  }
  if (outlined) TTF_SetFontOutline(font.get(), EdgeWidth);
  TTF_Font* raw = font.get();
  fonts_.push_back({size, outlined, std::move(font)});
  return raw;
}

// A line measured every frame (centred text) is measured once: asking SDL_ttf again would lay
// out its glyphs and allocate every time.
int SdlFont::Width(std::string_view text) {
  TTF_Font* font = FontFor(size_, false);
  if (font == nullptr || text.empty()) return 0;
  // The probe holds only a view of the text, so a hit allocates nothing; only a miss copies the
  // text into an owned key.
  if (const auto found = widths_.find(WidthProbe{size_, text}); found != widths_.end()) {
    return found->second;
  }
  std::string owned(text);
  int width = 0;
  if (TTF_SizeUTF8(font, owned.c_str(), &width, nullptr) != 0) return 0;
  // A full width cache is emptied whole rather than trimmed one entry at a time.
  if (widths_.size() >= CacheCapacity) widths_.clear();
  widths_.emplace(WidthKey{size_, std::move(owned)}, width);
  return width;
}

SdlFont::Rendered SdlFont::Rasterise(SDL_Renderer* renderer, TTF_Font* font,
                                     const std::string& text) {
  Rendered rendered;
  if (font == nullptr) return rendered;
  ++rasterizations_;
  constexpr SDL_Color White{255, 255, 255, 255};
  // Rendered in white so Layer can give the string any colour through the style.
  SdlPtr<SDL_Surface> surface((type_ & AntiAliasBit)
                                  ? TTF_RenderUTF8_Blended(font, text.c_str(), White)
                                  : TTF_RenderUTF8_Solid(font, text.c_str(), White));
  if (!surface) return rendered;
  // When the texture cannot be made, width and height stay 0 and Layers skips this part.
  rendered.texture.reset(SDL_CreateTextureFromSurface(renderer, surface.get()));
  if (rendered.texture) {
    rendered.width = surface->w;
    rendered.height = surface->h;
  }
  return rendered;
}

const SdlFont::Entry* SdlFont::Lookup(SDL_Renderer* renderer, std::string_view text) {
  if (auto found = index_.find(Key{text, size_, type_}); found != index_.end()) {
    // A hit moves to the front of the list, keeping the least recently used entry at the back for
    // eviction.
    lru_.splice(lru_.begin(), lru_, found->second);
    return &*found->second;
  }
  TTF_Font* font = FontFor(size_, false);
  if (font == nullptr) return nullptr;
  if (lru_.size() >= CacheCapacity) {
    const Entry& oldest = lru_.back();
    // The destroy hook hears of the textures first, and the index key is erased while the entry,
    // whose text the key is built from, still exists.
    Destroying(oldest);
    index_.erase(Key{oldest.text, oldest.size, oldest.type});
    lru_.pop_back();
  }
  // The entry is placed in the list before its key is indexed, so the key is built from the text
  // the list node keeps.
  lru_.push_front(Entry{std::string(text), size_, type_, {}, {}});
  Entry& entry = lru_.front();
  entry.glyphs = Rasterise(renderer, font, entry.text);
  // The edge comes from the outlined face of the same size, opened on first use.
  if (type_ & EdgeBit) entry.edge = Rasterise(renderer, FontFor(size_, true), entry.text);
  index_.emplace(Key{entry.text, entry.size, entry.type}, lru_.begin());
  return &entry;
}

std::size_t SdlFont::Layers(SDL_Renderer* renderer, int x, int y, std::string_view text,
                            std::uint32_t textRgb, std::uint32_t edgeRgb, const DrawStyle& style,
                            std::span<SdlDrawCache::Draw, SdlDrawCache::MaxLayers> layers) {
  if (renderer == nullptr || text.empty()) return 0;
  const Entry* entry = Lookup(renderer, text);
  if (entry == nullptr) return 0;
  std::size_t count = 0;
  // The edge goes first so the glyphs land over it; it is shifted up and left by EdgeWidth because
  // the outline widens the rendered string on every side.
  if (entry->edge.texture) {
    layers[count++] = Layer(entry->edge.texture.get(), x - EdgeWidth, y - EdgeWidth,
                            entry->edge.width, entry->edge.height, edgeRgb, style);
  }
  if (entry->glyphs.texture) {
    layers[count++] = Layer(entry->glyphs.texture.get(), x, y, entry->glyphs.width,
                            entry->glyphs.height, textRgb, style);
  }
  return count;
}

void SdlFont::Destroying(const Entry& entry) const {
  if (!onDestroy_) return;
  if (entry.edge.texture) onDestroy_(entry.edge.texture.get());
  if (entry.glyphs.texture) onDestroy_(entry.glyphs.texture.get());
}

void SdlFont::ClearCache() {
  // Each texture is reported to the destroy hook before the entries, and their textures, go away.
  for (const Entry& entry : lru_) Destroying(entry);
  index_.clear();
  lru_.clear();
}

void SdlFont::Close() {
  ClearCache();
  widths_.clear();
  fonts_.clear();
}

}  // namespace Platform
