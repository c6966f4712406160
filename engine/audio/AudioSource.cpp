// Abracadino — sound sources on game objects.
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <vector>

#include "engine/mixer/AudioClip.h"
#include "engine/mixer/MixerChannel.h"
#include "engine/core/Log.h"
#include "engine/audio/Audio.h"
#include "engine/voice/SpeechEngine.h"

namespace engine {
namespace {
constexpr std::string_view VoicePrefix = "voice:";

// "voice:es:¡Hola!" → culture "es", text "¡Hola!".
bool SplitVoiceClip(std::string_view clip, std::string_view& culture, std::string_view& text)
{
    // substr stops at the end of the string, so a clip name shorter than the prefix simply fails
    // to match.
    if (clip.substr(0, VoicePrefix.size()) != VoicePrefix)
        return false;
    clip.remove_prefix(VoicePrefix.size());
    // Only the first colon after the prefix divides, so the text may hold more: "voice:es:Son las
    // 3:00" gives "es" and "Son las 3:00".
    size_t colon = clip.find(':');
    if (colon == std::string_view::npos)
        return false;
    // Both results are views into the caller's string and are set only when the function returns
    // true.
    culture = clip.substr(0, colon);
    text = clip.substr(colon + 1);
    return true;
}

// Every live source, for the game's pause; main thread only.
std::vector<AudioSource*>& LiveSources()
{
    static std::vector<AudioSource*> live;
    return live;
}

} // namespace

// Both constructors enter the source in the live list; the destructor takes it out.
AudioSource::AudioSource() { LiveSources().push_back(this); }
AudioSource::AudioSource(std::string clipName) : _clip(std::move(clipName)) { LiveSources().push_back(this); }

void AudioSource::ForEachLive(const std::function<void(AudioSource&)>& visit)
{
    // A copy: a visit may create or destroy sources.
    const auto live = LiveSources();
    // The copy may hold pointers to sources an earlier visit destroyed, so each one is looked up
    // in the current list before it is used. Sources created during the walk are not visited.
    for (AudioSource* s : live)
        if (std::find(LiveSources().begin(), LiveSources().end(), s) != LiveSources().end())
            visit(*s);
}

AudioSource::~AudioSource()
{
    // Leaving the list first keeps ForEachLive from reaching a half-destroyed source. The speech
    // engine plays through the channel, so it goes before the channel is stopped.
    std::erase(LiveSources(), this);
    _speech.reset();
    if (_sound)
        _sound->Stop();
}

// Makes the channel at first need and hands it the settings kept in the fields until then. With no
// open mixer _sound stays null, and the next call tries again.
void AudioSource::EnsureSound()
{
    if (_sound || !Audio::IsOpen())
        return;
    _sound = Audio::CreateSource();
    if (!_sound)
        return;
    _sound->SetVolume(_volume);
    _sound->SetLoop(_loop);
    _sound->SetDuckUnderVoice(_duck);
    // A "voice:" clip is text to speak, not a library name; looking it up would log an unknown
    // sound.
    std::string_view culture, text;
    if (!_clip.empty() && !SplitVoiceClip(_clip, culture, text))
        _sound->SetClip(Audio::Clip(_clip));
}

void AudioSource::SetClip(std::string clipName)
{
    // Setting the clip it already has does not interrupt it; a different one stops the old sound
    // and needs a new Play.
    if (clipName == _clip)
        return;
    Stop();
    _clip = std::move(clipName);
    std::string_view culture, text;
    if (_sound && !SplitVoiceClip(_clip, culture, text))
        _sound->SetClip(_clip.empty() ? nullptr : Audio::Clip(_clip));
}

void AudioSource::SetVolume(float v)
{
    _volume = v < 0 ? 0 : (v > 1 ? 1 : v);
    if (_sound)
        _sound->SetVolume(_volume);
}

void AudioSource::SetLoop(bool loop)
{
    _loop = loop;
    if (_sound)
        _sound->SetLoop(loop);
}

void AudioSource::SetDuckUnderVoice(bool duck)
{
    _duck = duck;
    if (_sound)
        _sound->SetDuckUnderVoice(duck);
}

void AudioSource::HoldForPause()
{
    // Takes only a source that Play started on its own clip and that still sounds. _playing stays
    // false for speech and one-shots alone, and a source paused by its owner is skipped so that
    // the game's resume won't start it.
    if (_held || !_playing || _paused || !_sound || !_sound->IsPlaying())
        return;
    _held = true;
    _sound->Pause();
}

void AudioSource::ReleaseFromPause()
{
    // Stop, Play and UnPause clear _held, so a source handled in the meantime is left as it is.
    if (!_held)
        return;
    _held = false;
    if (_sound)
        _sound->UnPause();
}

void AudioSource::Awake()
{
    if (playOnAwake)
        Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Play()
{
    std::string_view culture, text;
    // A voice clip goes to Speak and leaves _playing false, which keeps it out of the game's
    // pause.
    if (SplitVoiceClip(_clip, culture, text)) {
        Speak(text, culture);
        return;
    }
    EnsureSound();
    // Set even without a channel: isPlaying then falls back on these flags, and the source counts
    // as playing until Stop or Pause.
    _playing = true;
    _paused = false;
    _held = false;
    if (_sound)
        _sound->Play();
}

void AudioSource::Stop()
{
    _playing = false;
    _paused = false;
    _held = false;
    if (_speech)
        _speech->Stop();
    if (_sound)
        _sound->Stop();
}

void AudioSource::Pause()
{
    // A source that isn't playing doesn't become paused, though its channel is paused all the
    // same, which can also catch speech or one-shots on it.
    if (_playing)
        _paused = true;
    if (_sound)
        _sound->Pause();
}

void AudioSource::UnPause()
{
    _paused = false;
    _held = false;
    if (_sound)
        _sound->UnPause();
}

bool AudioSource::isPlaying() const
{
    // Held by the game's pause it still counts as playing: a loop asked for again is not
    // restarted, and one asked to stop does stop.
    if (_held)
        return true;
    // Asked before the channel, because speech runs without _playing being set.
    if (_speech && _speech->IsSpeaking())
        return true;
    if (_sound)
        return _sound->IsPlaying();
    return _playing && !_paused;
}

float AudioSource::time() const { return _sound ? float(_sound->GetTime()) : 0.0f; }

void AudioSource::SetTime(float seconds)
{
    // The channel is made here so that a position set before the first Play has somewhere to go;
    // with no sound at all it is dropped.
    EnsureSound();
    if (_sound)
        _sound->SetTime(seconds);
}

float AudioSource::ClipLength() const
{
    std::string_view culture, text;
    if (_clip.empty() || SplitVoiceClip(_clip, culture, text))
        return 0;
    // Prefers the clip already on the channel, and otherwise looks it up by name, so the length is
    // known before the first Play.
    auto clip = (_sound && _sound->Clip()) ? _sound->Clip() : Audio::Clip(_clip);
    return clip ? float(clip->LengthSeconds()) : 0.0f;
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale)
{
    EnsureSound();
    if (!_sound)
        return;
    if (auto clip = Audio::Clip(clipName))
        _sound->PlayOneShot(clip, volumeScale);
}

void AudioSource::Speak(std::string_view text, std::string_view culture)
{
    EnsureSound();
    if (!_sound)
        return;
    // One engine is made at the first sentence and reused for later ones.
    if (!_speech)
        _speech = Audio::CreateSpeech(_sound);
    if (!_speech)
        return;
    auto voice = _speech->FindVoice(culture);
    // Stored before the early return, so voiceName is empty after a culture without a voice rather
    // than naming the previous one.
    _voiceName = voice ? *voice : std::string();
    if (!voice)
        return; // no voice for that culture on this machine: silence, as on a device without one
    _speech->Speak(text, *voice);
}

bool AudioSource::isSpeaking() const { return _speech && _speech->IsSpeaking(); }

} // namespace engine
