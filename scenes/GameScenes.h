// Abracadino — every scene of the game, registered by name, and the game's app set-up.
#pragma once

#include "engine/app/App.h"

namespace scenes {

// Registers every scene builder with the scene manager.
void RegisterGameScenes();
// The command line, the first scene and the dump hooks of the game.
engine::AppConfig GameAppConfig();

} // namespace scenes
