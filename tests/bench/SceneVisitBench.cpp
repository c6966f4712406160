// Abracadino — costs that must not grow with play: thousands of scene visits, headless.
// Each iteration loads the next of the menu and the story run and plays a few frames of it; the
// counters tell how resident memory and the time of a visit change from the first visits to the
// last. ABRA_SCENE_VISITS sets the number of visits (default 4000), ABRA_VISIT_FRAMES the frames
// played in each (default 30); scripts/soak-scenes runs it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "engine/app/Engine.h"
#include "engine/app/Services.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/Store.h"
#include "scenes/GameScenes.h"

namespace {

double ResidentMiB()
{
    long pages = 0, resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
        resident = 0;
    std::fclose(statm);
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

int FromEnvironment(const char* name, int fallback, int least)
{
    const char* env = std::getenv(name);
    int value = env ? std::atoi(env) : fallback;
    return value > least ? value : least;
}

int Visits() { return FromEnvironment("ABRA_SCENE_VISITS", 4000, 200); }

void BM_SceneVisits(benchmark::State& state)
{
    engine::Log::SetQuiet(true);
    engine::SceneManager::Shutdown();
    engine::Services::UseStore(engine::Store::OpenInMemory());
    engine::Services::SetSystemLanguage("es");
    engine::Engine e;
    engine::EngineOptions o;
    o.headless = true;
    o.noAudio = true;
    o.seeded = true;
    o.seed = 3;
    if (!e.Init(o)) {
        state.SkipWithError("the engine did not start");
        return;
    }
    scenes::RegisterGameScenes();
    // Start-up as the game does it, so what lives for the whole process (the game manager,
    // the music) is there and sees every visit.
    engine::SceneManager::LoadScene("company");
    for (int i = 0; i < 60 * 12 && engine::SceneManager::ActiveSceneName() != "Menu"; ++i)
        e.Step(engine::Engine::FixedStep);
    const char* names[] = {"Gameplay", "Menu"};
    // Half a second of each scene by default: the run has started by then.
    const int frames = FromEnvironment("ABRA_VISIT_FRAMES", 30, 1);

    // The first visits warm caches (textures, fonts, level files); growth is counted after them.
    constexpr int kWarmUp = 100;
    int visit = 0;
    double warmMiB = 0, warmMillis = 0, lastMillis = 0;
    using Clock = std::chrono::steady_clock;
    auto windowStart = Clock::now();
    int total = int(state.max_iterations);
    for (auto _ : state) {
        const char* name = names[visit % 2];
        engine::SceneManager::LoadScene(name);
        for (int f = 0; f < frames || engine::SceneManager::ActiveSceneName() != name; ++f) {
            e.Step(engine::Engine::FixedStep);
            if (f > frames + 600) {
                state.SkipWithError((std::string("the scene ") + name + " did not load").c_str());
                return;
            }
        }
        ++visit;
        if (visit == kWarmUp * 2) {
            warmMillis = std::chrono::duration<double, std::milli>(Clock::now() - windowStart).count() / kWarmUp;
            warmMiB = ResidentMiB();
        }
        if (visit == total - kWarmUp)
            windowStart = Clock::now();
        if (visit == kWarmUp)
            windowStart = Clock::now();
    }
    lastMillis = std::chrono::duration<double, std::milli>(Clock::now() - windowStart).count() / kWarmUp;
    double endMiB = ResidentMiB();
    state.counters["visits"] = double(visit);
    state.counters["rss_after_warmup_MiB"] = warmMiB;
    state.counters["rss_end_MiB"] = endMiB;
    state.counters["rss_growth_MiB"] = endMiB - warmMiB;
    state.counters["ms_per_visit_early"] = warmMillis;
    state.counters["ms_per_visit_late"] = lastMillis;
    e.Shutdown();
}
BENCHMARK(BM_SceneVisits)->Unit(benchmark::kMillisecond)->Iterations(Visits());

} // namespace
