#include "scene/game_play.h"

namespace Scene {

GamePlay::GamePlay() = default;
GamePlay::~GamePlay() = default;
void GamePlay::Draw() {}
Framework::NextScene GamePlay::Process() { return Framework::NextScene::Stay(); }

}  // namespace Scene
