#include "scene/config.h"

namespace Scene {

Config::Config() = default;
Config::~Config() = default;
void Config::Draw() {}
Framework::NextScene Config::Process() { return Framework::NextScene::Stay(); }

}  // namespace Scene
