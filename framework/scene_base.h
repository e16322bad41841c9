// Scene base: the shared per-frame update (input, logic, drawing, fade overlay) and the
// hand-over protocol between screens.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace Framework {

class SceneBase;

// What a scene's Process (and Update) hands back to the main loop: stay current, switch to
// a newly created scene (owned here until the main loop takes it), or end the program.
struct NextScene {
  enum class Kind { Stay, Switch, End };
  Kind kind = Kind::Stay;
  std::unique_ptr<SceneBase> scene;

  static NextScene Stay() { return {}; }
  static NextScene End() { return {Kind::End, nullptr}; }
  static NextScene SwitchTo(std::unique_ptr<SceneBase> next) {
    return {Kind::Switch, std::move(next)};
  }
};

class SceneBase {
 public:
  SceneBase() = default;
  virtual ~SceneBase() = default;
  SceneBase(const SceneBase&) = delete;
  SceneBase& operator=(const SceneBase&) = delete;

  // Polls both inputs, runs Process, draws with the fade overlay on drawn frames, clamps
  // fade and counts the frame. Returns what Process returned.
  virtual NextScene Update();
  virtual void OnEnter() {}
  virtual void Draw() {}
  virtual NextScene Process() { return NextScene::Stay(); }
  // Draws the scene as it stands with its fade overlay, changing nothing (a paused frame).
  void DrawFrame();
  // Whether quitting may put the title in this scene's place where the program cannot end;
  // false while the title's pictures and sounds are not loaded yet.
  virtual bool CanReturnToTitle() const { return true; }
  // The player switched between window and full screen with a key (F11, Alt+Enter) while
  // this scene was current; the new mode is already stored.
  virtual void OnScreenModeSwitched() {}
  // Whether the how-to-play overlay may be opened over this scene; false while the pictures
  // it shows are not loaded yet.
  virtual bool ShowsHelp() const { return true; }

  std::int32_t sceneFrames = 0;
  std::int32_t fade = 0;
  bool leaving = false;
  // The player may pause this scene with P or the controller's Start (play does).
  bool pausable = false;

 protected:
  // One frame of the fade every screen shares: up by inStep while the scene stays, down by
  // outStep once it is leaving, kept within 0..255. True when a leaving scene was already
  // black at the start of the frame: time to hand over to the next one.
  bool StepFade(std::int32_t inStep, std::int32_t outStep);
};

}  // namespace Framework
