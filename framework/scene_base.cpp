// Scene base: the shared per-frame update (input, logic, drawing, fade overlay).
#include "framework/scene_base.h"

#include <algorithm>
#include <cstdint>

#include "framework/application.h"
#include "platform/platform.h"

namespace Framework {

NextScene SceneBase::Update() {
  Application& app = Application::GetInstance();
  if (app.inputs) {
    (*app.inputs)[0].Poll();
    (*app.inputs)[1].Poll();
  }

  NextScene next = Process();

  if (app.drawsThisStep && (!app.halfDraw || app.frameCount % 2 == 0)) {
    DrawFrame();
  }

  if (fade < 0) {
    fade = 0;
  } else if (fade > 255) {
    fade = 255;
  }
  ++sceneFrames;
  return next;
}

bool SceneBase::StepFade(std::int32_t inStep, std::int32_t outStep) {
  const bool handOver = leaving && fade <= 0;
  fade = std::clamp(leaving ? fade - outStep : fade + inStep, 0, 255);
  return handOver;
}

void SceneBase::DrawFrame() {
  Application& app = Application::GetInstance();
  Platform::Platform& platform = Platform::Get();
  platform.SetBlendMode(Platform::BlendMode::None, 0);
  Draw();
  platform.SetDrawBrightness(255, 255, 255);
  // The overlay uses fade as Process left it: below 0 it is fully black, above 255 absent.
  if (fade < 255) {
    // Widened so that even an absurd fade cannot overflow; the platform clamps to 0..255.
    const std::int64_t opacity = 255 - std::int64_t{fade};
    platform.SetBlendMode(Platform::BlendMode::Alpha,
                          static_cast<int>(std::min<std::int64_t>(opacity, INT32_MAX)));
    platform.DrawBox(0, 0, app.screenWidth, app.screenHeight, platform.GetColor(0, 0, 0), true);
  }
}

}  // namespace Framework
