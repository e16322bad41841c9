#include "scene/load_resource.h"

namespace Scene {

LoadResource::LoadResource() = default;
LoadResource::~LoadResource() = default;
void LoadResource::Draw() {}
Framework::NextScene LoadResource::Process() { return Framework::NextScene::Stay(); }

}  // namespace Scene
