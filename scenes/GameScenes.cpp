// Abracadino — scene registration and the game's app set-up.
#include "scenes/GameScenes.h"

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "engine/scene/SceneManager.h"
#include "scenes/CaligrafiaScene.h"
#include "scenes/GameplayScene.h"
#include "scenes/InicialesScene.h"
#include "scenes/OrdenarScene.h"
#include "scenes/SemejanzaScene.h"
#include "scenes/LevelElements.h"
#include "scenes/StartupScenes.h"
#include "run/player/Autopilot.h"

namespace scenes {

void RegisterGameScenes()
{
    RegisterStartupScenes();
    RegisterLevelElementTemplates();
    RegisterGameplayScene();
    RegisterCaligrafiaScene();
    RegisterInicialesScene();
    RegisterSemejanzaScene();
    RegisterOrdenarScene();
}

engine::AppConfig GameAppConfig()
{
    engine::AppConfig config;
    config.program = "abracadino";
    config.summary = "Abracadino: a letter-learning game for young children.";
    config.flags = {{"--autopilot", "steer the dinosaur automatically in story runs (QA, demos, benchmarks)"}};
    config.setup = [](const engine::AppOptions& options) {
        RegisterGameScenes();
        if (options.flags.count("--autopilot"))
            Autopilot::Enable(true);
    };
    config.firstScene = std::string(Escenas::Loader);
    config.dump.language = [] { return LocalizationManager::Language(); };
    config.dump.gm = [](engine::JsonWriter& w) { GameManager::DumpShared(w); };
    return config;
}

} // namespace scenes
