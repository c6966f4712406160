// Abracadino — every sound of the game by name: music that cross-fades, one-shot effects on a
// pool of sources, and effect loops; one switch turns it all off and is saved.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

#include "engine/audio/AudioSource.h"

// Sound names the game plays, in one place.
namespace Sonidos {
inline constexpr std::string_view Cinematica = "Cinematica";
inline constexpr std::string_view MenuStart = "MenuStart";
inline constexpr std::string_view Menu = "Menu";
inline constexpr std::string_view Gameplay = "Gameplay";
inline constexpr std::string_view FanfarriaCorta = "FanfarriaCorta";
inline constexpr std::string_view Fanfarria = "Fanfarria";
inline constexpr std::string_view SoloPercusion = "SoloPercusion";
inline constexpr std::string_view Puzzle = "Puzzle";
inline constexpr std::string_view Acierto = "acierto";
inline constexpr std::string_view Error = "error";
inline constexpr std::string_view Letra = "letra";
inline constexpr std::string_view Estrella = "estrella";
inline constexpr std::string_view Globo = "globo";
inline constexpr std::string_view Golpe = "golpe";
inline constexpr std::string_view Derrape = "derrape";
inline constexpr std::string_view Acelerar = "acelerar";
inline constexpr std::string_view Caldero = "caldero";
inline constexpr std::string_view Correr = "correr";
inline constexpr std::string_view Superman = "superman";
inline constexpr std::string_view Skate = "skate";
} // namespace Sonidos

class MusicManager : public engine::Component {
public:
    // Designer data: the pool of sources for one-shot effects.
    std::vector<engine::Ref<engine::AudioSource>> effectsSources;
    float fadeSpeed = 2.0f;

    static MusicManager* Instance() { return s_musicManager; }

    ~MusicManager() override;
    void Awake() override;
    void OnDestroy() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "MusicManager"; }

    void PlayMusic(std::string_view newMusicName, float newMusicTime);
    void MixMusic(std::string_view newMusicName);
    void StopAll();
    bool Music() const { return isMusicOn; }
    // The sound switch, for the menu's toggle: off silences the music and the effect loops
    // playing now; on brings back the last piece asked for and the loops the scene still wants
    // (the ones playing at the switch, and any asked for while it was off). Saved.
    void SetMusic(bool on);
    bool Pausa() const { return _pausa; }
    void SetPausa(bool pausa);
    const std::string& lastMusicName() const { return _lastMusicName; }
    engine::AudioSource* current() const { return _current.Get(); }

    static void PlayEffect(std::string_view effectName, bool loop = false);
    static void PlayEffectLoop(std::string_view effectName);
    static void StopEffectLoop(std::string_view effectName);

    // Registrations, by the register scripts of the scenes. The first of a name holds.
    static void RegisterMusic(std::string_view name, engine::AudioSource* source);
    static void RegisterLoop(std::string_view name, engine::AudioSource* source);
    static void RegisterClips(std::string_view name, std::vector<std::string> clips);
    static bool IsMusicRegistered(std::string_view name);
    static int nextEffectSource() { return s_nextEffectSource; }
    // The clips registered for an effect (empty for an unknown name).
    static const std::vector<std::string>& EffectClips(std::string_view name);
    // Back to the state of a new process (tests).
    static void ResetShared();

private:
    engine::Routine FadeIn(engine::Ref<engine::AudioSource> source);
    engine::Routine FadeOut(engine::Ref<engine::AudioSource> source);
    engine::Routine VolverDeMezcla(float length, std::string previousName, float previousTime);

    static inline MusicManager* s_musicManager = nullptr;
    static inline std::vector<engine::Ref<engine::AudioSource>> s_effectsSources;
    static inline int s_numEffectSources = 0;
    static inline int s_nextEffectSource = 0;
    static inline std::map<std::string, engine::Ref<engine::AudioSource>, std::less<>> s_audioSources;
    static inline std::map<std::string, engine::Ref<engine::AudioSource>, std::less<>> s_loopSources;
    static inline std::map<std::string, std::vector<std::string>, std::less<>> s_audioClips;
    static inline bool s_tablesExist = false;
    // Loops the scenes want to hear: started and not stopped, whether or not the switch let
    // them sound, so switching the sound back on brings them back.
    static inline std::set<std::string, std::less<>> s_wantedLoops;
    // How often each effect clip was drawn, for `dump` (QA hears whether the variants turn).
    static inline std::map<std::string, int, std::less<>> s_clipsPlayed;
    static inline bool isMusicOn = true;

    bool _pausa = false;
    std::string _lastMusicName;
    engine::Ref<engine::AudioSource> _current;
};

// Announces the sound source on its own object as the music piece soundName, then goes.
class AudioSourceRegister : public engine::Component {
public:
    std::string soundName;
    explicit AudioSourceRegister(std::string name = {}) : soundName(std::move(name)) {}
    void Awake() override;
    const char* TypeName() const override { return "AudioSourceRegister"; }
};

// Announces the sound source on its own object as the effect loop loopName, then goes.
class AudioLoopRegister : public engine::Component {
public:
    std::string loopName;
    explicit AudioLoopRegister(std::string name = {}) : loopName(std::move(name)) {}
    void Awake() override;
    const char* TypeName() const override { return "AudioLoopRegister"; }
};

// Announces a set of clips as the one-shot effect soundName, then goes.
class AudioClipRegister : public engine::Component {
public:
    std::string soundName;
    std::vector<std::string> audioClips;
    AudioClipRegister() = default;
    AudioClipRegister(std::string name, std::vector<std::string> clips) : soundName(std::move(name)), audioClips(std::move(clips)) {}
    void Awake() override;
    const char* TypeName() const override { return "AudioClipRegister"; }
};

// A scenery object whose animation plays a skid on entry and a speed-up on exit.
class CambioCapa : public engine::Component {
public:
    CambioCapa();
    void SonarEntrada();
    void SonarSalida();
    const char* TypeName() const override { return "CambioCapa"; }
};
