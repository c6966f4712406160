// Abracadino — scene registration and the game's app set-up.
#include "scenes/GameScenes.h"

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "engine/scene/SceneManager.h"
#include "scenes/StartupScenes.h"

namespace scenes {

void RegisterGameScenes() { RegisterStartupScenes(); }

engine::AppConfig GameAppConfig()
{
    engine::AppConfig config;
    config.program = "abracadino";
    config.summary = "Abracadino: a letter-learning game for young children.";
    config.setup = [](const engine::AppOptions&) { RegisterGameScenes(); };
    config.firstScene = std::string(Escenas::Loader);
    config.dump.language = [] { return LocalizationManager::Language(); };
    config.dump.gm = [](engine::JsonWriter& w) { GameManager::DumpShared(w); };
    return config;
}

} // namespace scenes
