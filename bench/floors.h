// The floors: what SDL alone costs for the draws of a frame, issued straight to the renderer
// with no game code, set up the way the platform sets itself up (software renderer, a
// 1024 x 768 back buffer texture copied to the window at present). The floor renderer runs
// beside the game's own window so that floor frames and game frames can be timed in turn,
// under the same conditions.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/render/sdl_handles.h"

namespace Bench {

enum class Floor { Present, Sprites, Menu };

class FloorRenderer {
 public:
  FloorRenderer();
  ~FloorRenderer();
  FloorRenderer(const FloorRenderer&) = delete;
  FloorRenderer& operator=(const FloorRenderer&) = delete;

  // Opens the window and renderer and makes the pictures under resourceDir/image and the
  // menu texts; false (with the reason on standard error) when any of it fails.
  bool SetUp(const std::string& resourceDir);
  // CPU milliseconds of one frame: clear, the floor's draws, present. Present alone is
  // clear and present; Sprites draws a gameplay frame, Menu a settings-menu frame.
  double TimeFrame(Floor floor);

  // The costliest single draws of the floors, each timed alone (median CPU milliseconds,
  // SDL's command queue flushed before and after): where a frame's time goes.
  struct Part {
    const char* name;
    double ms;
  };
  std::vector<Part> TimeParts();

 private:
  struct Picture {
    Platform::SdlPtr<SDL_Texture> texture;
    int cellWidth = 0;
    int cellHeight = 0;
    int across = 1;
    SDL_Rect Cell(int index) const;
  };
  struct Text {
    Platform::SdlPtr<SDL_Texture> glyphs;
    Platform::SdlPtr<SDL_Texture> edge;
    SDL_Rect glyphsSize{};  // w and h only
    SDL_Rect edgeSize{};
  };

  bool LoadPicture(const std::string& path, int cellWidth, int cellHeight, Picture* picture);
  bool MakeTexts();
  void DrawGameplay();
  void DrawMenu();
  void Copy(const Picture& picture, int cell, float cx, float cy, float scale, SDL_BlendMode blend,
            Uint8 alpha);
  void Box(int x1, int y1, int x2, int y2, SDL_BlendMode blend, Uint8 grey, Uint8 alpha);
  void DrawLine(SDL_Texture* texture, const SDL_Rect& target, Uint8 alpha);
  void Present();

  bool videoStarted_ = false;
  bool ttfStarted_ = false;
  Platform::SdlPtr<SDL_Window> window_;
  Platform::SdlPtr<SDL_Renderer> renderer_;
  Platform::SdlPtr<SDL_Texture> backBuffer_;
  Picture background_, titleBg_, card_, card2_, cardTarget_, player_, ascii8_;
  std::vector<Text> texts_;
};

}  // namespace Bench
