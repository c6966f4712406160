// Abracadino — scene registration.
#include "scenes/GameScenes.h"

#include "engine/render/Camera.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/SceneManager.h"

namespace scenes {

void RegisterGameScenes()
{
    engine::SceneManager::Register("loader", [](engine::Scene& scene) {
        auto* cam = scene.CreateObject("Main Camera");
        cam->AddComponent<engine::Camera>()->backgroundColor = engine::Color::Hex(0xfff4d6);
        auto* title = scene.CreateObject("Title");
        auto* text = title->AddComponent<engine::TextRenderer>("Abracadino", 1.2f);
        text->color = engine::Color::Hex(0x6a3fb5);
    });
}

engine::AppConfig GameAppConfig()
{
    engine::AppConfig config;
    config.program = "abracadino";
    config.summary = "Abracadino: a letter-learning game for young children.";
    config.setup = [](const engine::AppOptions&) { RegisterGameScenes(); };
    config.firstScene = "loader";
    return config;
}

} // namespace scenes
