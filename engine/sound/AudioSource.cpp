// Abracadino — sound sources on game objects.
#include "engine/sound/AudioSource.h"

#include "engine/automation/JsonWriter.h"

namespace engine {

// Keeps playback state as two flags, playing and paused, which the transport calls change and
// isPlaying combines; a different clip or a disabled component stops it.
AudioSource::~AudioSource() = default;

void AudioSource::SetClip(std::string clipName)
{
    if (clipName == _clip)
        return;
    // Stopping before the swap keeps a new clip from inheriting the playing state, so Play must
    // follow; setting the same name leaves playback running.
    Stop();
    _clip = std::move(clipName);
}

void AudioSource::SetVolume(float v) { _volume = v < 0 ? 0 : (v > 1 ? 1 : v); }
void AudioSource::SetLoop(bool loop) { _loop = loop; }
void AudioSource::EnsureSound() {}

void AudioSource::Awake()
{
    if (playOnAwake)
        Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Play()
{
    EnsureSound();
    _playing = true;
    _paused = false;
}

void AudioSource::Stop()
{
    _playing = false;
    _paused = false;
}

void AudioSource::Pause()
{
    // A stopped source ignores Pause.
    if (_playing)
        _paused = true;
}

void AudioSource::UnPause() { _paused = false; }
bool AudioSource::isPlaying() const { return _playing && !_paused; }
float AudioSource::time() const { return 0; }
void AudioSource::SetTime(float) {}
float AudioSource::ClipLength() const { return 0; }
void AudioSource::PlayOneShot(const std::string&, float) {}


} // namespace engine
