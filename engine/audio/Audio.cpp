// Abracadino — the sound service.
#include "engine/audio/Audio.h"

#include <set>

#include "engine/audio/AudioSource.h"
#include "engine/mixer/Mixer.h"
#include "engine/mixer/SoundLibrary.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "engine/voice/SpeechEngine.h"

namespace engine {
namespace {

struct State {
    std::unique_ptr<Mixer> mixer;
    SoundLibrary library;
    bool loaded = false;
    bool makesSound = false;
    bool gamePaused = false;
    double timeRunningSince = -1;   // unscaled time at which game time ran again under a pause
    std::set<std::string, std::less<>> unknown;
};

State& S()
{
    static State state;
    return state;
}

} // namespace

void Audio::Open(const AudioOptions& options)
{
    auto& s = S();
    s.mixer.reset();
    s.gamePaused = false;
    if (options.testing)
        s.mixer = Mixer::ForTesting();
    else if (options.window && !options.mute)
        s.mixer = Mixer::ForWindow();
    else if (!options.recordPath.empty())
        s.mixer = Mixer::ForRecording(options.recordPath);
    else
        s.mixer = Mixer::ForHeadless();
    if (!s.mixer) {
        Log::Warning("no sound device could be opened; the game plays silent");
        s.mixer = Mixer::ForHeadless();
    }
    if (options.mute && s.mixer)
        s.mixer->SetMasterVolume(0);
    s.makesSound = s.mixer && s.mixer->MakesSound() && !options.mute;
    if (!s.loaded) {
        s.library.Load();
        s.loaded = true;
    }
    // Effects and fanfares are baked on the MIDI worker behind the first screens.
    if (s.makesSound) {
        std::vector<std::shared_ptr<AudioClip>> clips;
        for (const auto& name : s.library.Names())
            for (const auto& clip : s.library.Clips(name))
                clips.push_back(clip);
        s.mixer->Prepare(clips);
    }
}

void Audio::Close()
{
    S().mixer.reset();
}

bool Audio::IsOpen() { return S().mixer != nullptr; }

void Audio::Advance(double seconds)
{
    auto& s = S();
    // A pause lasts while game time is stopped. Left from the pause screen (back to the menu,
    // the run started again), time runs again without a resume: after half a second the held
    // sounds go on by themselves rather than staying silent for good.
    if (s.gamePaused) {
        if (Time::timeScale() <= 0)
            s.timeRunningSince = -1;
        else if (s.timeRunningSince < 0)
            s.timeRunningSince = Time::unscaledTime();
        else if (Time::unscaledTime() - s.timeRunningSince >= 0.5)
            ResumeGame();
    }
    auto& m = s.mixer;
    if (!m)
        return;
    if (!m->IsRealTime())
        m->Render(seconds);
    m->Collect();
}

bool Audio::MakesSound() { return S().makesSound; }

Mixer* Audio::mixer() { return S().mixer.get(); }

std::shared_ptr<MixerChannel> Audio::CreateSource()
{
    auto& m = S().mixer;
    return m ? m->CreateSource() : nullptr;
}

std::shared_ptr<AudioClip> Audio::Clip(std::string_view name)
{
    auto& s = S();
    if (!s.loaded) {
        s.library.Load();
        s.loaded = true;
    }
    if (!s.library.Has(name)) {
        if (s.unknown.insert(std::string(name)).second)
            Log::Warning("there is no sound named " + std::string(name));
        return nullptr;
    }
    return s.library.Clip(name);
}

const std::vector<std::shared_ptr<AudioClip>>& Audio::Clips(std::string_view name) { return S().library.Clips(name); }

const SoundLibrary& Audio::library()
{
    auto& s = S();
    if (!s.loaded) {
        s.library.Load();
        s.loaded = true;
    }
    return s.library;
}

void Audio::PauseGame()
{
    AudioSource::ForEachLive([](AudioSource& source) { source.HoldForPause(); });
    S().gamePaused = true;
    S().timeRunningSince = -1;
}

void Audio::ResumeGame()
{
    AudioSource::ForEachLive([](AudioSource& source) { source.ReleaseFromPause(); });
    S().gamePaused = false;
}

bool Audio::GamePaused() { return S().gamePaused; }

std::unique_ptr<SpeechEngine> Audio::CreateSpeech(std::shared_ptr<MixerChannel> output)
{
    if (!output)
        return nullptr;
    return std::make_unique<SpeechEngine>(std::move(output));
}

std::string Audio::SpeechEngineName() { return SpeechEngine::DefaultEngineName(); }

} // namespace engine
