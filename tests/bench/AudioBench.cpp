// Abracadino — benchmarks of sound: time from Speak to the first audible sample, and the share of
// one core the mixer and the MIDI worker take while a piece of music plays.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/mixer/AudioClip.h"
#include "engine/mixer/Mixer.h"
#include "engine/mixer/MixerChannel.h"
#include "engine/mixer/SoundLibrary.h"
#include "engine/voice/SpeechEngine.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Speak, then mix 64-frame blocks (1.5 ms of sound each) until one holds an audible sample: the
// wall time covers the hand-over to the speech thread, the voice switch, synthesis and the
// queue to the mixer. The sound card adds its own buffer (1024 frames, 23 ms) on top.
void BM_SpeakToFirstAudibleSample(benchmark::State& state)
{
    auto mixer = engine::Mixer::ForTesting();
    engine::SpeechEngine speech(mixer->CreateSource());
    const auto spanish = speech.FindVoice("es-ES").value_or("");
    const auto swedish = speech.FindVoice("sv-SE").value_or("");
    const bool switchVoices = state.range(0) != 0;
    std::vector<float> block(64 * 2);
    int n = 0;
    for (auto _ : state) {
        const auto& voice = switchVoices && (n++ % 2) ? swedish : spanish;
        const auto start = Clock::now();
        speech.Speak("¡Muy bien! Ahora busca la letra eme.", voice);
        bool heard = false;
        for (int i = 0; i < 2000 && !heard; ++i) {
            mixer->RenderInto(block);
            for (float s : block)
                heard = heard || std::fabs(s) > 0.01f;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!heard)
            state.SkipWithError("no audible sample");
        speech.Stop();
        mixer->RenderInto(block);
    }
    state.SetLabel(switchVoices ? "alternating es/sv voices" : "same voice");
}
BENCHMARK(BM_SpeakToFirstAudibleSample)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// One piece of the game's music playing through a source, mixed in the sound card's 1024-frame
// blocks, once it has been baked (the first pass renders it live while the worker bakes it).
// "core_percent" is all CPU the process spends (mixer and MIDI worker) per second of sound;
// "mixer_percent" is the mixing thread alone (the sound card callback's share); "bake_ms" is
// the worker's time to render the piece whole.
void BM_MusicCpuShare(benchmark::State& state)
{
    engine::SoundLibrary library;
    library.Load();
    auto clip = library.Clip("Menu");
    if (!clip) {
        state.SkipWithError("Menu music missing");
        return;
    }
    auto mixer = engine::Mixer::ForTesting();
    auto music = mixer->CreateSource();
    music->SetClip(clip);
    music->SetLoop(true);
    const auto bakeStart = Clock::now();
    music->Play();   // a render that may wait: Play waits for the bake
    state.counters["bake_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - bakeStart).count();
    std::vector<float> block(1024 * 2);
    for (int i = 0; i < 20; ++i)
        mixer->RenderInto(block);

    const double process0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double thread0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    int64_t frames = 0;
    for (auto _ : state) {
        mixer->RenderInto(block);
        benchmark::DoNotOptimize(block.data());
        frames += 1024;
    }
    const double seconds = double(frames) / 44100.0;
    state.counters["core_percent"] = 100.0 * (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0) / seconds;
    state.counters["mixer_percent"] = 100.0 * (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread0) / seconds;
    state.counters["sound_seconds"] = seconds;
}
BENCHMARK(BM_MusicCpuShare)->Iterations(44100 * 30 / 1024)->Unit(benchmark::kMicrosecond);

// What the game's sounds keep in memory once the short MIDI pieces are baked (they play without
// the synthesiser, so the sound font is let go): "phrases_kib" for the effects and fanfares,
// "short_loops_kib" for the loops kept baked, "made_kib" for the effects made in code, and
// "prepare_ms" for the worker's time to bake them all behind the first screens. A long loop is
// baked only while it plays ("Menu" alone is "menu_loop_kib").
void BM_SoundMemory(benchmark::State& state)
{
    engine::SoundLibrary library;
    library.Load();
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    for (const auto& name : library.Names())
        for (const auto& clip : library.Clips(name))
            clips.push_back(clip);
    double phrases = 0, loops = 0, made = 0, prepareMs = 0, menuLoop = 0;
    for (auto _ : state) {
        auto mixer = engine::Mixer::ForTesting();
        const auto start = Clock::now();
        mixer->Prepare(clips);
        // Playing the last prepared piece waits for everything asked before it.
        auto source = mixer->CreateSource();
        for (const auto& clip : clips)
            if (clip->KeptInMemory()) {
                source->SetClip(clip);
                source->SetLoop(clip->LoopByDefault());
                source->Play();
            }
        prepareMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        phrases = loops = made = 0;
        for (const auto& clip : clips) {
            if (auto p = clip->Phrase())
                phrases += double(p->Bytes());
            if (auto b = clip->Baked())
                loops += double(b->Bytes());
            if (clip->GetKind() == engine::AudioClip::Kind::Samples)
                made += double(clip->Data().frames) * (clip->Data().shorts ? sizeof(int16_t) : sizeof(float));
        }
        if (auto menu = library.Clip("Menu")) {
            source->SetClip(menu);
            source->SetLoop(true);
            source->Play();
            menuLoop = menu->Baked() ? double(menu->Baked()->Bytes()) : 0;
        }
    }
    state.counters["phrases_kib"] = phrases / 1024;
    state.counters["short_loops_kib"] = loops / 1024;
    state.counters["made_kib"] = made / 1024;
    state.counters["menu_loop_kib"] = menuLoop / 1024;
    state.counters["prepare_ms"] = prepareMs;
}
BENCHMARK(BM_SoundMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// The busiest moment the game makes: a cross-fade (two pieces), a loop, and four effects (two of
// them MIDI phrases) every 0.75 s.
void BM_MixBusyBlock(benchmark::State& state)
{
    engine::SoundLibrary library;
    library.Load();
    auto mixer = engine::Mixer::ForTesting();
    std::vector<std::shared_ptr<engine::MixerChannel>> sources;
    for (const char* name : {"Menu", "Gameplay", "caldero"}) {
        auto s = mixer->CreateSource();
        s->SetClip(library.Clip(name));
        s->SetLoop(true);
        s->SetVolume(0.5f);
        s->Play();
        sources.push_back(s);
    }
    std::vector<float> block(1024 * 2);
    int n = 0;
    const double process0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double thread0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (auto _ : state) {
        if (n++ % 32 == 0)
            for (const char* effect : {"globo", "golpe", "letra", "estrella"})
                sources[2]->PlayOneShot(library.Clips(effect).front());
        mixer->RenderInto(block);
        benchmark::DoNotOptimize(block.data());
    }
    const double seconds = double(state.iterations()) * 1024 / 44100.0;
    state.counters["core_percent"] = 100.0 * (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0) / seconds;
    state.counters["mixer_percent"] = 100.0 * (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread0) / seconds;
}
BENCHMARK(BM_MixBusyBlock)->Iterations(44100 * 30 / 1024)->Unit(benchmark::kMicrosecond);

// The game itself in a window (under Xvfb here) with an audio device (SDL's dummy driver stands
// for a sound card), left untouched on the menu with its music until it rests: the share of
// one core the whole process takes over the next 30 s, and its memory (PSS) at their end. The
// budget is under 1 % and 90 MiB.
void BM_WindowMenuAtRest(benchmark::State& state)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no DISPLAY: the resting menu is not measured");
        return;
    }
    namespace fs = std::filesystem;
    const fs::path data = fs::path(ABRA_BENCH_OUT) / "menu-at-rest";
    fs::remove_all(data);
    fs::create_directories(data);
    // A first launch up to the menu, so the measured one skips the cinematic.
    const std::string first = std::string(ABRA_BINARY) + " --headless --data-dir " + data.string() +
                              " --script - >/dev/null 2>&1 <<'END'\nexpect-scene Menu 60\nEND";
    if (std::system(first.c_str()) != 0) {
        state.SkipWithError("the game did not reach its menu");
        return;
    }
    auto ticks = [](pid_t pid) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string f;
        long long utime = 0, stime = 0;
        for (int i = 3; fields >> f; ++i) {
            if (i == 14)
                utime = std::stoll(f);
            if (i == 15) {
                stime = std::stoll(f);
                break;
            }
        }
        return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
    };
    auto pssMiB = [](pid_t pid) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("Pss:", 0) == 0)
                return std::stod(line.substr(4)) / 1024.0;
        return 0.0;
    };
    for (auto _ : state) {
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (FILE* quiet = std::fopen("/dev/null", "w")) {
                dup2(fileno(quiet), 1);
                dup2(fileno(quiet), 2);
            }
            const std::string dir = data.string();
            execl(ABRA_BINARY, ABRA_BINARY, "--data-dir", dir.c_str(), "--log", "/dev/null", (char*)nullptr);
            _exit(127);
        }
        // The logo, then the menu, whose ambient animations come to rest after 30 s untouched.
        std::this_thread::sleep_for(std::chrono::seconds(40));
        const double cpu0 = ticks(pid);
        const auto wall0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(30));
        const double cpu = ticks(pid) - cpu0;
        const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
        state.counters["core_percent"] = 100.0 * cpu / wall;
        state.counters["pss_mib"] = pssMiB(pid);
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
}
BENCHMARK(BM_WindowMenuAtRest)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

// The bench program's entry point, unless another benchmark file brings its own.
__attribute__((weak)) int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
