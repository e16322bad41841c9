// Test helpers for the application shell tests: a recording platform installed per test with
// the game's global state reset (its files in memory) and a scripted scene that marks its
// calls in the trace.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/application.h"
#include "framework/rc/resources.h"
#include "framework/rc/sound.h"
#include "framework/scene_base.h"
#include "tests/recording_fixture.h"

namespace ShellTest {

// Installs a fresh recording platform and resets the Application and the resource state.
class PlatformTest : public TestSupport::RecordingTest {
 protected:
  Framework::Application& app = Framework::Application::GetInstance();
};

// A scene whose calls appear in the trace as log lines ("Process A", "Draw A", "OnEnter A",
// "Destroy A"); its Process runs a test-supplied step.
class ScriptScene : public Framework::SceneBase {
 public:
  using Step = std::function<Framework::NextScene(ScriptScene&)>;
  explicit ScriptScene(std::string sceneName, Step processStep = {})
      : name(std::move(sceneName)), step(std::move(processStep)) {}
  ~ScriptScene() override { Platform::Get().Log("Destroy " + name); }
  void OnEnter() override { Platform::Get().Log("OnEnter " + name); }
  void Draw() override { Platform::Get().Log("Draw " + name); }
  Framework::NextScene Process() override {
    Platform::Get().Log("Process " + name);
    return step ? step(*this) : Framework::NextScene::Stay();
  }

  std::string name;
  Step step;
};

// The call a ScriptScene marker leaves in the trace.
inline Platform::RecordedCall Mark(const std::string& text) { return Call::Log(text); }

}  // namespace ShellTest
