// Abracadino — loading a long level on the real "Gameplay" scene: the placing and the first frame
// of every entry, which should grow with the level's size and no faster.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/app/Engine.h"
#include "engine/app/Services.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/Store.h"
#include "run/level/LevelLoader.h"
#include "scenes/GameScenes.h"

namespace {

// A level of `letters` letters, one in four the target, a tenth of a unit apart.
std::string LongLevel(int letters)
{
    std::string xml = "<Level Target=\"100\"><Letters>";
    for (int i = 0; i < letters; ++i)
        xml += "<Letter type=\"" + std::to_string(i % 4 == 0 ? 0 : 1) + "\" position=\"" +
               std::to_string(10 + i * 0.1f) + ",0\" rotation=\"0,0,0\" scale=\"1,1\"/>";
    return xml + "</Letters></Level>";
}

void BM_LoadLongLevel(benchmark::State& state)
{
    engine::Log::SetQuiet(true);
    engine::SceneManager::Shutdown();
    engine::Services::UseStore(engine::Store::OpenInMemory());
    engine::Services::SetSystemLanguage("es");
    auto e = std::make_unique<engine::Engine>();
    engine::EngineOptions o;
    o.headless = true;
    o.noRenderer = true;
    o.noAudio = true;
    o.seeded = true;
    o.seed = 7;
    if (!e->Init(o)) {
        state.SkipWithError("no engine");
        return;
    }
    scenes::RegisterGameScenes();
    engine::SceneManager::LoadScene("Gameplay");
    e->Step(engine::Engine::FixedStep);
    e->Step(engine::Engine::FixedStep);
    auto* loader = LevelLoader::Instance();
    if (!loader) {
        state.SkipWithError("no level loader in the run scene");
        return;
    }
    const std::string level = LongLevel(int(state.range(0)));
    for (auto _ : state) {
        loader->LoadFromText(level, "Levels/bench");
        // The first frame of every entry: each takes its parts.
        e->Step(engine::Engine::FixedStep);
    }
    state.SetComplexityN(state.range(0));
    state.SetLabel("letters placed and started");
    e->Shutdown();
}
BENCHMARK(BM_LoadLongLevel)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
