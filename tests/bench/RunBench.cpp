// Abracadino — the busiest story-run frame: the balloon ending with every element alive.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <sys/resource.h>

#include "engine/app/Engine.h"
#include "engine/app/Services.h"
#include "engine/core/Log.h"
#include "engine/render/sdl/SdlRenderBackend.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/Store.h"
#include "core/DatosJuego.h"
#include "run/player/Autopilot.h"
#include "run/loop/LevelManager.h"
#include "scenes/GameScenes.h"

namespace {

// Plays the real game up to a level's ending and measures from there. ReachBalloons starts the
// engine, steps it through the start-up scenes and the run, and hands it over a second after the
// balloons phase begins. One benchmark then times the game step alone, one the draw list of a
// single unmoving moment, and one the step and drawing together in a window, once per witch.
// Scenes, store and chosen witch are process-wide, so ReachBalloons sets them afresh each time.
double ProcessCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Seconds and microseconds both become milliseconds: 2 s and 500000 µs give 2500.
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// A run of level 1-1 flown by the autopilot up to its balloons.
std::unique_ptr<engine::Engine> ReachBalloons(bool window, int bruja = 1)
{
    engine::Log::SetQuiet(true);
    engine::SceneManager::Shutdown();
    engine::Services::UseStore(engine::Store::OpenInMemory());
    // Chosen before any scene loads, so the run starts with this witch.
    DatosJuego::SetBrujaSeleccionada(bruja);
    engine::Services::SetSystemLanguage("es");
    auto e = std::make_unique<engine::Engine>();
    engine::EngineOptions o;
    o.headless = !window;
    o.seeded = true;
    o.seed = 7;
    // The only null result: callers read it as the engine failing to start.
    if (!e->Init(o))
        return nullptr;
    scenes::RegisterGameScenes();
    Autopilot::Enable(true);
    engine::SceneManager::LoadScene("company");
    // At most 720 steps, 12 s at 60 a second, so a start-up that stalls cannot hang the benchmark.
    for (int i = 0; i < 60 * 12 && engine::SceneManager::ActiveSceneName() != "Menu"; ++i)
        e->Step(engine::Engine::FixedStep);
    engine::SceneManager::LoadScene("Gameplay");
    for (int i = 0; i < 60 * 120; ++i) {
        e->Step(engine::Engine::FixedStep);
        // Asked for again after every step, since there may be no manager until the scene is up.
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
// Every pass moves the game on, so the count is fixed: 200 steps cover about 3.3 s of the ending.
// It also avoids trial rounds, each of which would fly the whole level again.
BENCHMARK(BM_RunEndingGameLogic)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_RunEndingDrawList(benchmark::State& state)
{
    auto e = ReachBalloons(false);
    if (!e) {
        state.SkipWithError("no renderer");
        return;
    }
    for (auto _ : state) {
        // Nothing steps between passes, so the same moment is listed 500 times.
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
    auto e = ReachBalloons(true, int(state.range(0)));
    if (!e) {
        state.SkipWithError("no window");
        return;
    }
    // The run drew every frame before its ending: the driver has compiled its shaders and the
    // still groups are painted. A few frames of the same moment do that here, unmeasured.
    for (int i = 0; i < 10; ++i)
        e->Render(true);
    // The process's own time, llvmpipe's threads included: steadier than the wall clock on a
    // busy machine.
    const double cpuBefore = ProcessCpuMs();
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        e->Step(engine::Engine::FixedStep);
        e->Render(true);
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["process_cpu_ms"] = (ProcessCpuMs() - cpuBefore) / double(std::max<int64_t>(1, state.iterations()));
    // On a shared machine the mean moves with the neighbours' load; the quickest tenth of the
    // frames is what the frame itself costs.
    std::sort(frames.begin(), frames.end());
    if (!frames.empty())
        state.counters["quick_tenth_ms"] = frames[frames.size() / 10];
    // ABRA_BENCH_SHOTS=DIR keeps a picture of each witch's ending, to compare renderers by eye.
    if (const char* dir = std::getenv("ABRA_BENCH_SHOTS"); dir && *dir)
        e->Screenshot(std::string(dir) + "/ending-witch" + std::to_string(state.range(0)) + ".png");
    if (auto* sdl = dynamic_cast<engine::sdl::SdlRenderBackend*>(e->renderer())) {
        const engine::sdl::FrameStats& f = sdl->LastFrame();
        state.counters["batches"] = f.batches;
        state.counters["covered"] = f.covered;
        state.counters["trimmed"] = f.trimmed;
        state.counters["triangles"] = f.triangles;
        state.counters["fill_Mpx"] = f.filledMpx;
        if (std::getenv("ABRA_BENCH_FILL"))
            std::fprintf(stderr, "witch %d\n%s", int(state.range(0)), sdl->FillReport(e->lastDrawList(), 400).c_str());
    }
}
BENCHMARK(BM_RunEndingWindowFrame)->Name("BM_RunEndingWindowFrame")->DenseRange(1, 6)->Unit(benchmark::kMillisecond)->Iterations(120)->UseRealTime();

} // namespace
