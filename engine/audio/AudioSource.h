// Abracadino — a sound source on a game object: a named clip, volume, loop, play position,
// play/stop/pause, and one-shots that overlap whatever it plays.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"

namespace engine {

class MixerChannel;
class SpeechEngine;

class AudioSource : public Component {
public:
    AudioSource();
    explicit AudioSource(std::string clipName);
    ~AudioSource() override;

    // The clip by sound name (the sound library's names: "Menu", "acierto", ...).
    const std::string& clip() const { return _clip; }
    void SetClip(std::string clipName);
    float volume() const { return _volume; }
    void SetVolume(float v);
    bool loop() const { return _loop; }
    void SetLoop(bool loop);
    bool playOnAwake = false;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    bool isPaused() const { return _paused; }
    // Play position in seconds.
    float time() const;
    void SetTime(float seconds);
    // Length of the clip in seconds (0 when unknown).
    float ClipLength() const;
    // Plays another clip once over whatever this source plays.
    void PlayOneShot(const std::string& clipName, float volumeScale = 1);
    // Speaks a text through this source at once, interrupting the sentence playing, with a
    // voice for the culture ("sv-SE"); silent when no voice fits.
    void Speak(std::string_view text, std::string_view culture);
    bool isSpeaking() const;
    // The voice of the last sentence ("" when none fitted its culture).
    const std::string& voiceName() const { return _voiceName; }

    void Awake() override;
    void OnDisable() override;
    const char* TypeName() const override { return "AudioSource"; }

    // The game's pause (Audio::PauseGame): a source playing its clip holds it; released, it
    // goes on. Stop and Play in between end the hold.
    void HoldForPause();
    void ReleaseFromPause();
    bool heldForPause() const { return _held; }
    // What a source plays as its own clip (music, a loop, a sting) dips under the voice, so an
    // instruction is always understood; one-shots and speech keep their level. On by default.
    void SetDuckUnderVoice(bool duck);
    static void ForEachLive(const std::function<void(AudioSource&)>& visit);

    // The source the mixer plays, or nullptr while there is no sound at all.
    MixerChannel* sound() const { return _sound.get(); }

private:
    void EnsureSound();
    std::string _clip;
    float _volume = 1;
    bool _loop = false;
    bool _paused = false;
    bool _playing = false;
    bool _held = false;
    bool _duck = true;
    std::shared_ptr<MixerChannel> _sound;
    std::unique_ptr<SpeechEngine> _speech;
    std::string _voiceName;
};

} // namespace engine
