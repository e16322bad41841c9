// The platform in a browser page (Emscripten): the SDL2 platform, with what a page needs on
// top. The browser drives the loop once per display frame, the page never ends (quitting goes
// back to the title), the window mode, drawing method and pacing are the browser's, and
// Game.ini lives in a folder kept in the browser's IndexedDB, stored after every write (the
// page's script merges it with what other tabs stored: the higher best score wins).
#pragma once

#ifdef __EMSCRIPTEN__

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/sdl/sdl_platform.h"

namespace Platform {

// The folder the page's script mounts from IndexedDB before the game starts.
inline constexpr const char* WebSaveFolder = "/save";

class WebPlatform final : public SdlPlatform {
 public:
  WebPlatform();
  int Start() override;
  void RunLoop(const std::function<bool()>& frame) override;
  bool CanQuit() const override { return false; }
  bool DisplaySettingsFixed() const override { return true; }
  void SettingsWritten() override;
  void SleepMilliseconds(int ms) override;
  std::string ExecutablePath() override;
  std::string ExecutableDirectory() override;
  std::int32_t GetMilliseconds() override;
  // Also takes the instrument patches once the page has fetched them.
  int ProcessMessages() override;
  void Present() override;
  void ShowErrorBox(std::string_view title, std::string_view text) override;
  std::string SystemLocale() override;
  // A hidden page (another tab, the phone's home screen) is a window without the focus: the
  // game stands still and nothing is drawn. Shown again it stays paused for the player.
  bool HasFocus() override;
  // A page must never wait inside a frame: nothing the player does can reach it until the frame
  // returns to the browser, so a paused game waiting for a key would hold the page for good.
  // The browser's frame callback paces the paused game instead.
  void SetWaitForMessages(bool /*wait*/) override {}
  unsigned TakeRequests() override;
  // Whether the page's address has `?name` (or `&name=...`).
  static bool PageHasParameter(const char* name);

 private:
  bool presented_ = false;
};

}  // namespace Platform

#endif  // __EMSCRIPTEN__
