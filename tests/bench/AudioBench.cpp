// Abracadino — benchmarks of sound: time from Speak to the first audible sample, and the share of
// one core the mixer and the MIDI worker take while a piece of music plays.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

#include "engine/mixer/Mixer.h"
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
// blocks. "core_percent" is all CPU the process spends (mixer and MIDI worker) per second of
// sound; "mixer_percent" is the mixing thread alone (the sound card callback's share).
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
    music->Play();
    std::vector<float> block(1024 * 2);
    for (int i = 0; i < 20; ++i)   // sound font loaded, first instruments read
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
