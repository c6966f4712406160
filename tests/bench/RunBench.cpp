// Abracadino — the busiest story-run frame: the balloon ending with every element alive.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/app/Engine.h"
#include "engine/app/Services.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/Store.h"
#include "run/player/Autopilot.h"
#include "run/loop/LevelManager.h"
#include "scenes/GameScenes.h"

namespace {

// A run of level 1-1 flown by the autopilot up to its balloons.
std::unique_ptr<engine::Engine> ReachBalloons(bool window)
{
    engine::Log::SetQuiet(true);
    engine::SceneManager::Shutdown();
    engine::Services::UseStore(engine::Store::OpenInMemory());
    engine::Services::SetSystemLanguage("es");
    auto e = std::make_unique<engine::Engine>();
    engine::EngineOptions o;
    o.headless = !window;
    o.seeded = true;
    o.seed = 7;
    if (!e->Init(o))
        return nullptr;
    scenes::RegisterGameScenes();
    Autopilot::Enable(true);
    engine::SceneManager::LoadScene("company");
    for (int i = 0; i < 60 * 12 && engine::SceneManager::ActiveSceneName() != "Menu"; ++i)
        e->Step(engine::Engine::FixedStep);
    engine::SceneManager::LoadScene("Gameplay");
    for (int i = 0; i < 60 * 120; ++i) {
        e->Step(engine::Engine::FixedStep);
        auto* run = LevelManager::Instance();
        if (run && run->phase() == "balloons")
            break;
    }
    // A second into the release, every balloon is up.
    for (int i = 0; i < 60; ++i)
        e->Step(engine::Engine::FixedStep);
    return e;
}

void BM_RunEndingGameLogic(benchmark::State& state)
{
    auto e = ReachBalloons(false);
    if (!e || !LevelManager::Instance()) {
        state.SkipWithError("the run did not reach its balloons");
        return;
    }
    for (auto _ : state)
        e->Step(engine::Engine::FixedStep);
    state.SetLabel("scripts, routines, delayed calls, animation, physics, particles");
}
BENCHMARK(BM_RunEndingGameLogic)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_RunEndingDrawList(benchmark::State& state)
{
    auto e = ReachBalloons(false);
    if (!e) {
        state.SkipWithError("no renderer");
        return;
    }
    for (auto _ : state) {
        e->BuildDrawList();
        benchmark::DoNotOptimize(e->lastDrawList().commands.size());
    }
    state.counters["commands"] = double(e->lastDrawList().commands.size());
}
BENCHMARK(BM_RunEndingDrawList)->Unit(benchmark::kMicrosecond)->Iterations(500);

void BM_RunEndingWindowFrame(benchmark::State& state)
{
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run through scripts/bench-window");
        return;
    }
    auto e = ReachBalloons(true);
    if (!e) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) {
        e->Step(engine::Engine::FixedStep);
        e->Render(true);
    }
}
BENCHMARK(BM_RunEndingWindowFrame)->Name("BM_RunEndingWindowFrame")->Unit(benchmark::kMillisecond)->Iterations(120)->UseRealTime();

} // namespace
