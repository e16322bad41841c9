#include "scene/title.h"

namespace Scene {

Title::Title() = default;
Title::~Title() = default;
void Title::Draw() {}
Framework::NextScene Title::Process() { return Framework::NextScene::Stay(); }

}  // namespace Scene
