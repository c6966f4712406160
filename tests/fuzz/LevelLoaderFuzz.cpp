// Abracadino — fuzzes the level loader with arbitrary file contents, placing them with the game's
// own templates.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "run/elements/LevelEnd.h"
#include "run/level/LevelLoader.h"
#include "run/loop/LevelManager.h"
#include "scenes/LevelElements.h"

namespace {

struct Strip {
    std::unique_ptr<engine::Scene> scene;
    LevelLoader* loader = nullptr;
};

Strip& TheStrip()
{
    static Strip strip = [] {
        engine::Log::SetQuiet(true);
        scenes::RegisterLevelElementTemplates();
        Strip s;
        s.scene = std::make_unique<engine::Scene>("fuzz");
        s.loader = s.scene->CreateObject("LevelLoader")->AddComponent<LevelLoader>();
        s.scene->CreateObject("LevelEnd")->AddComponent<LevelEnd>();
        s.scene->Activate();
        return s;
    }();
    return strip;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Strip& strip = TheStrip();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    LevelLoader::ParseNumber(text);
    LevelLoader::ParseInteger(text);
    strip.loader->LoadFromText(text, "fuzz");
    // What was placed is walked, started and stopped like a run would; this also drops the
    // subscriptions the previous load's elements left behind.
    int placed = 0;
    for (auto* child : strip.loader->transform()->children())
        placed += 1 + child->childCount();
    LevelManager::OnLevelStarted.Invoke();
    LevelManager::OnLevelStopped.Invoke();
    if (LevelLoader::endPos.x < LevelLoader::EndMargin || (placed == 0 && LevelLoader::endPos.x != LevelLoader::EndMargin))
        __builtin_trap(); // the end marker always lies at least 5 units out, exactly 5 on an empty strip
    return 0;
}
