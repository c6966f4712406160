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
#include "scenes/MenuScene.h"
#include "scenes/StartupScenes.h"
#include "scenes/TransformacionScene.h"
#include "scenes/CreditosScene.h"
#include "scenes/EleccionNivelScene.h"
#include "run/player/Autopilot.h"

namespace scenes {

void RegisterGameScenes()
{
    RegisterStartupScenes();
    RegisterLevelElementTemplates();
    RegisterGameplayScene();
    // After the start-up scenes: the menu replaces their stand-in of "Menu", and the exercise
    // scenes that exist replace the menu's stand-ins of theirs.
    RegisterMenuScenes();
    RegisterCaligrafiaScene();
    // The story's own scenes, after the menu's so that they take the place of its stand-ins.
    RegisterTransformacionScene();
    RegisterCreditosScene();
    RegisterEleccionNivelScene();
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
