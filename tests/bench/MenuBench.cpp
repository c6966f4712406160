// Abracadino — what the title costs in a window: one core's share while it animates, and once it
// has come to rest after 30 s without a touch. Run through scripts/bench-window.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/app/Services.h"
#include "engine/core/Log.h"
#include "engine/render/sdl/SdlRenderBackend.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/Store.h"
#include "core/DatosJuego.h"
#include "scenes/GameScenes.h"

namespace {

// The process's CPU time (every thread, the rasteriser's included) over seconds of paced frames,
// as a share of one core.
double Cuota(engine::Engine& e, double seconds)
{
    std::clock_t c0 = std::clock();
    e.RunFrames(int(seconds * 60));
    return double(std::clock() - c0) / CLOCKS_PER_SEC / seconds;
}

// A window on the title, reached through the start-up scenes; nullptr (and the benchmark skipped)
// without a display. Paced, the frames go by in real time as in the game's loop.
std::unique_ptr<engine::Engine> OpenTitle(benchmark::State& state, bool paced)
{
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run through scripts/bench-window");
        return nullptr;
    }
    engine::Log::SetQuiet(true);
    engine::SceneManager::Shutdown();
    engine::Services::UseStore(engine::Store::OpenInMemory());
    engine::Services::SetSystemLanguage("es");
    DatosJuego::SetCinematica(true);
    auto e = std::make_unique<engine::Engine>();
    engine::EngineOptions o;
    o.headless = false;
    o.noAudio = true;
    o.seeded = true;
    o.seed = 7;
    if (!e->Init(o)) {
        state.SkipWithError("no window");
        return nullptr;
    }
    scenes::RegisterGameScenes();
    engine::SceneManager::LoadScene("company");
    for (int i = 0; i < 60 * 12 && engine::SceneManager::ActiveSceneName() != "Menu"; ++i)
        paced ? e->RunFrames(1) : e->Step(engine::Engine::FixedStep);
    return e;
}

void BM_MenuTitleWindowCpu(benchmark::State& state)
{
    auto e = OpenTitle(state, true);
    if (!e)
        return;
    double animando = 0, reposo = 0;
    for (auto _ : state) {
        e->RunFrames(60 * 3);
        animando = Cuota(*e, 10);
        e->RunFrames(60 * 20);
        reposo = Cuota(*e, 10);
    }
    state.counters["animating_core_pct"] = animando * 100;
    state.counters["at_rest_core_pct"] = reposo * 100;
    e->Shutdown();
}

// One animating frame of the title (step and draw, paced by nothing): what the rasteriser costs
// there frame by frame. A window that keeps its picture draws only what changed; with
// ABRA_RENDER_DAMAGE=0 every frame is drawn whole, as before.
void BM_MenuWindowFrame(benchmark::State& state)
{
    auto e = OpenTitle(state, false);
    if (!e)
        return;
    for (int i = 0; i < 60 * 3; ++i)
        e->Step(engine::Engine::FixedStep);
    // ABRA_BENCH_HIDE=Name,Name switches objects off: what each part of the title costs.
    if (const char* hide = std::getenv("ABRA_BENCH_HIDE")) {
        std::string names = hide;
        for (size_t at = 0; at <= names.size();) {
            size_t end = std::min(names.find(',', at), names.size());
            if (auto* go = engine::SceneManager::Find(names.substr(at, end - at)))
                go->SetActive(false);
            at = end + 1;
        }
    }
    auto* sdl = dynamic_cast<engine::sdl::SdlRenderBackend*>(e->renderer());
    double redrawn = 0;
    std::clock_t c0 = std::clock();
    for (auto _ : state) {
        e->Step(engine::Engine::FixedStep);
        e->Render(true);
        if (sdl)
            redrawn += sdl->LastFrame().redrawnShare;
    }
    // A window that keeps its picture draws again only what changed (ABRA_RENDER_DAMAGE=0: all).
    state.counters["redrawn_pct"] = 100 * redrawn / double(std::max<int64_t>(1, state.iterations()));
    // Every thread's CPU (the rasteriser's too) per frame: steadier than the time on a busy machine.
    state.counters["process_cpu_ms"] =
        double(std::clock() - c0) * 1000 / CLOCKS_PER_SEC / double(std::max<int64_t>(1, state.iterations()));
    if (std::getenv("ABRA_BENCH_FILL") && sdl) {
        const auto& f = sdl->LastFrame();
        std::fprintf(stderr, "menu, animating: %d commands, %d batches, %d triangles, %.3f Mpx\n%s", f.commands,
                     f.batches, f.triangles, f.filledMpx, sdl->FillReport(e->lastDrawList(), 40).c_str());
    }
    e->Shutdown();
}
BENCHMARK(BM_MenuWindowFrame)->Unit(benchmark::kMillisecond)->Iterations(120)->UseRealTime();

BENCHMARK(BM_MenuTitleWindowCpu)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
