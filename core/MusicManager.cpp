// Abracadino — music, effects and loops by name.
#include "core/MusicManager.h"

#include "core/DatosJuego.h"
#include "engine/json/JsonWriter.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/time/Time.h"

using engine::AudioSource;
using engine::Log;
using engine::Ref;

// Plays sounds by name out of tables that belong to the class, not to an instance, so scenes can
// register sources and clips without holding a manager. Music goes through PlayMusic, which starts
// one routine to lower the old piece and another to raise the new one, with _current naming the
// piece that rises. One-shot effects take turns on the pool that Awake copies into shared state,
// while loops have their own sources and a set of wanted names. The isMusicOn switch gates every
// play request, and SetMusic changes it and saves it.
MusicManager::~MusicManager()
{
    if (s_musicManager == this)
        s_musicManager = nullptr;
}

void MusicManager::Awake()
{
    // The first manager stays; a later one destroys its own object before it touches the shared
    // pool or the switch.
    if (s_musicManager && s_musicManager != this) {
        engine::Destroy(gameObject());
        return;
    }
    s_musicManager = this;
    engine::DontDestroyOnLoad(gameObject());
    s_tablesExist = true;
    isMusicOn = DatosJuego::Sonido();
    s_effectsSources = effectsSources;
    s_numEffectSources = int(s_effectsSources.size());
}

void MusicManager::OnDestroy()
{
    // A rejected duplicate is destroyed too, and without this test it would clear the pointer to
    // the manager that stays.
    if (s_musicManager == this)
        s_musicManager = nullptr;
}

void MusicManager::RegisterMusic(std::string_view name, AudioSource* source)
{
    s_tablesExist = true;
    if (source && s_audioSources.find(name) == s_audioSources.end())
        s_audioSources.emplace(std::string(name), Ref<AudioSource>(source));
}

void MusicManager::RegisterLoop(std::string_view name, AudioSource* source)
{
    s_tablesExist = true;
    if (source && s_loopSources.find(name) == s_loopSources.end())
        s_loopSources.emplace(std::string(name), Ref<AudioSource>(source));
}

void MusicManager::RegisterClips(std::string_view name, std::vector<std::string> clips)
{
    s_tablesExist = true;
    if (s_audioClips.find(name) == s_audioClips.end())
        s_audioClips.emplace(std::string(name), std::move(clips));
}

bool MusicManager::IsMusicRegistered(std::string_view name) { return s_audioSources.count(name) > 0; }

const std::vector<std::string>& MusicManager::EffectClips(std::string_view name)
{
    // An unknown name must still yield a reference that outlives the call, hence the static empty
    // list.
    static const std::vector<std::string> none;
    auto it = s_audioClips.find(name);
    return it == s_audioClips.end() ? none : it->second;
}

void MusicManager::PlayMusic(std::string_view newMusicName, float newMusicTime)
{
    // Noted before any check, so a piece asked for while the sound is off is the one SetMusic
    // starts later.
    _lastMusicName = std::string(newMusicName);
    if (!isMusicOn) {
        Log::Info("Music is off, not playing: " + _lastMusicName);
        return;
    }
    auto it = s_audioSources.find(newMusicName);
    // A name may be registered while its source no longer exists; both cases count as unknown.
    if (it == s_audioSources.end() || !it->second) {
        Log::Info("Music unknown: " + _lastMusicName);
        return;
    }
    AudioSource* next = it->second.Get();
    if (_current.Get() == next) {
        Log::Info("Same music, not restarting: " + _lastMusicName);
        // A run started again from the pause screen asks for its piece: it goes on.
        if (next->heldForPause())
            next->ReleaseFromPause();
        return;
    }
    next->SetTime(newMusicTime);
    // FadeOut gets its own copy of the reference, so it keeps lowering the old piece after FadeIn
    // has pointed _current at the new one.
    if (_current)
        StartRoutine(FadeOut(_current));
    StartRoutine(FadeIn(it->second));
}

engine::Routine MusicManager::FadeIn(Ref<AudioSource> source)
{
    _current = source;
    if (auto* s = source.Get()) {
        s->SetVolume(0);
        s->Play();
    }
    for (;;) {
        co_await engine::NextFrame();
        // Whatever piece is current now rises: a newer fade-in took over this one's work.
        auto* c = _current.Get();
        if (!c)
            co_return;
        // With fadeSpeed 2 and a deltaTime of 0.1 each step adds 0.2, so the piece goes from 0 to
        // full volume in five steps. From 0.99 up the volume is set to exactly 1 and the routine
        // ends.
        float v = c->volume() + fadeSpeed * engine::Time::deltaTime();
        if (v >= 0.99f) {
            c->SetVolume(1);
            co_return;
        }
        c->SetVolume(v);
    }
}

engine::Routine MusicManager::FadeOut(Ref<AudioSource> source)
{
    co_await engine::NextFrame();
    for (;;) {
        auto* s = source.Get();
        if (!s)
            co_return;
        // The mirror of FadeIn: at 0.2 a step a piece at full volume is stopped on the fifth step.
        // The source is looked up anew after each wait because it may be destroyed between frames.
        float v = s->volume() - fadeSpeed * engine::Time::deltaTime();
        if (v <= 0.01f) {
            s->SetVolume(0);
            s->Stop();
            co_return;
        }
        s->SetVolume(v);
        co_await engine::NextFrame();
    }
}

// Plays a piece once as an interlude: PlayMusic brings it in, and VolverDeMezcla returns to the
// previous piece, at the position it had reached, once the interlude's clip length has passed.
void MusicManager::MixMusic(std::string_view newMusicName)
{
    std::string name(newMusicName);
    if (!isMusicOn) {
        Log::Info("Music is off, not playing mix: " + name);
        return;
    }
    auto it = s_audioSources.find(newMusicName);
    if (it == s_audioSources.end() || !it->second) {
        Log::Info("Music unknown for mix: " + name);
        return;
    }
    if (_current.Get() == it->second.Get()) {
        Log::Info("Same music, not mixing: " + name);
        return;
    }
    float length = it->second->ClipLength();
    float previousTime = _current ? _current->time() : 0;
    // The previous name and time must be taken before PlayMusic, which overwrites _lastMusicName
    // and starts the change of _current.
    StartRoutine(VolverDeMezcla(length, _lastMusicName, previousTime));
    PlayMusic(name, 0);
    Log::Info("Now mixing: " + name);
}

engine::Routine MusicManager::VolverDeMezcla(float length, std::string previousName, float previousTime)
{
    Log::Info("Waiting: " + std::to_string(length));
    co_await engine::Seconds(length);
    Log::Info("Back from mix");
    PlayMusic(previousName, previousTime);
}

void MusicManager::StopAll()
{
    if (!_current)
        return;
    // This also cancels a pending return from MixMusic, which would otherwise start the earlier
    // piece after the stop.
    StopAllRoutines();
    _current->Stop();
    // With _current empty, asking for the same piece again starts a new fade-in instead of ending
    // at the same-music check.
    _current.Reset();
}

void MusicManager::SetMusic(bool on)
{
    // Must be set before PlayMusic, which refuses to play while the switch is off.
    isMusicOn = on;
    if (on) {
        // The last piece asked for starts again from its beginning, heard or not.
        PlayMusic(_lastMusicName, 0);
        for (const auto& name : s_wantedLoops)
            if (auto it = s_loopSources.find(name); it != s_loopSources.end())
                if (auto* s = it->second.Get(); s && !s->isPlaying())
                    s->Play();
    } else {
        // s_wantedLoops is left as it is, so the loops stopped here are the ones found again when
        // the sound returns.
        StopAll();
        // A cauldron bubbling on after the switch went off would tell a parent it is broken.
        for (auto& [name, ref] : s_loopSources)
            if (auto* s = ref.Get(); s && s->isPlaying())
                s->Stop();
    }
    DatosJuego::SetSonido(on);
}

void MusicManager::SetPausa(bool pausa)
{
    if (!isMusicOn)
        return;
    _pausa = pausa;
    if (auto* c = _current.Get())
        pausa ? c->Pause() : c->UnPause();
    // Of the effect pool only sources set to loop are paused; a one-shot effect already sounding
    // plays to its end.
    for (auto& ref : s_effectsSources)
        if (auto* s = ref.Get(); s && s->loop())
            pausa ? s->Pause() : s->UnPause();
}

void MusicManager::PlayEffect(std::string_view effectName, bool /*loop*/)
{
    // An empty pool must leave here, since the index and the remainder below need at least one
    // source.
    if (s_numEffectSources == 0 || !isMusicOn)
        return;
    auto it = s_audioClips.find(effectName);
    if (it == s_audioClips.end() || it->second.empty()) {
        Log::Info("No se reconoce el efecto con el nombre: " + std::string(effectName));
        return;
    }
    const auto& clips = it->second;
    const std::string& clip = clips[engine::Random::Range(0, int(clips.size()))];
    if (auto* source = s_effectsSources[s_nextEffectSource].Get())
        source->PlayOneShot(clip);
    ++s_clipsPlayed[clip];
    // The sources take turns: with three of them the index runs 0, 1, 2, 0. It moves on even when
    // the source at that place is gone, so a dead source costs one effect and does not block the
    // rest.
    s_nextEffectSource = (s_nextEffectSource + 1) % s_numEffectSources;
}

void MusicManager::PlayEffectLoop(std::string_view effectName)
{
    // The wish is recorded even with the sound off, so SetMusic can start the loop later. Unknown
    // names are not recorded.
    auto it = s_loopSources.find(effectName);
    if (it != s_loopSources.end())
        s_wantedLoops.emplace(effectName);
    if (it != s_loopSources.end() && isMusicOn) {
        if (auto* s = it->second.Get(); s && !s->isPlaying())
            s->Play();
    } else if (s_tablesExist && isMusicOn) {
        Log::Info("No se reconoce el efecto con el nombre: " + std::string(effectName));
    }
}

void MusicManager::StopEffectLoop(std::string_view effectName)
{
    auto it = s_loopSources.find(effectName);
    // The wish is dropped whatever the switch says; otherwise a loop stopped while the sound is
    // off would come back when it is switched on.
    if (auto w = s_wantedLoops.find(effectName); w != s_wantedLoops.end())
        s_wantedLoops.erase(w);
    if (it != s_loopSources.end() && isMusicOn) {
        if (auto* s = it->second.Get(); s && s->isPlaying())
            s->Stop();
    } else if (s_tablesExist && isMusicOn) {
        Log::Info("No se reconoce el efecto con el nombre: " + std::string(effectName));
    }
}

void MusicManager::Inspect(engine::JsonWriter& out) const
{
    out.Field("music", isMusicOn).Field("current", _current ? _current->clip() : std::string());
    out.Field("lastMusic", _lastMusicName).Field("pausa", _pausa);
    out.BeginObject("efectos");
    for (const auto& [clip, times] : s_clipsPlayed)
        out.Field(clip, times);
    out.EndObject();
}

void MusicManager::ResetShared()
{
    s_musicManager = nullptr;
    s_effectsSources.clear();
    s_numEffectSources = 0;
    s_nextEffectSource = 0;
    s_audioSources.clear();
    s_loopSources.clear();
    s_audioClips.clear();
    s_wantedLoops.clear();
    s_clipsPlayed.clear();
    s_tablesExist = false;
    isMusicOn = true;
}

void AudioSourceRegister::Awake()
{
    if (auto* source = gameObject()->GetComponent<AudioSource>())
        MusicManager::RegisterMusic(soundName, source);
    // Only this component is destroyed, not its object, because the registered source lives on
    // that object and must remain.
    engine::Destroy(this);
}

void AudioLoopRegister::Awake()
{
    if (auto* source = gameObject()->GetComponent<AudioSource>())
        MusicManager::RegisterLoop(loopName, source);
    engine::Destroy(this);
}

void AudioClipRegister::Awake()
{
    // The source is only required to be present; the clips play on the manager's pool. An empty
    // list is not registered, which leaves the name free for another registration.
    if (gameObject()->GetComponent<AudioSource>() && !audioClips.empty())
        MusicManager::RegisterClips(soundName, audioClips);
    engine::Destroy(this);
}

CambioCapa::CambioCapa()
{
    // The calls are looked up by these strings, so renaming a method does not change the name the
    // animation has to use.
    RegisterCall("SonarEntrada", [this] { SonarEntrada(); });
    RegisterCall("SonarSalida", [this] { SonarSalida(); });
}

void CambioCapa::SonarEntrada() { MusicManager::PlayEffect(Sonidos::Derrape); }
void CambioCapa::SonarSalida() { MusicManager::PlayEffect(Sonidos::Acelerar); }
