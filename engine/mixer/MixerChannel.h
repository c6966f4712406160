// Abracadino — a sound source: plays one clip (with loop, volume, position, pause) plus one-shots.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/mixer/AudioClip.h"
#include "engine/mixer/MidiStream.h"

namespace engine {

class MidiStream;
class MixerCore;

// Made by Mixer::CreateSource and used from the main thread; the mixer reads it under the
// mixer's lock, which every call here holds only for a few field writes. Independent of the
// scene graph: a component wraps it.
//
// Play position rules, the ones the music code relies on:
// - Play() starts the clip at the position last given to SetTime since the previous Play or
//   Stop, else at the start; Play() on a playing source restarts it that way.
// - SetTime() while playing seeks at once; a Play() right after it continues from there.
// - Stop() and the natural end of a clip that does not loop put the position back to 0.
// - Pause() holds the position (and the one-shots); UnPause() goes on from it.
// One-shots overlap whatever the source plays, follow its volume and pause, and are not cut
// by Stop() (StopOneShots() does that), the way game engines usually behave.
// Whatever is cut while it sounds (Stop, a seek, a restart, a new clip) fades out over 6 ms
// rather than clicking; a clip started where it is not silent (inside itself, or a texture)
// glides in over its first block, and one that does not end in silence fades over its last
// 6 ms when it is not looping.
class MixerChannel {
public:
    explicit MixerChannel(std::shared_ptr<MixerCore> core);
    ~MixerChannel();
    MixerChannel(const MixerChannel&) = delete;
    MixerChannel& operator=(const MixerChannel&) = delete;

    // Changing the clip stops what the source played.
    void SetClip(std::shared_ptr<AudioClip> clip);
    const std::shared_ptr<AudioClip>& Clip() const { return _clip; }

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // The clip is playing and not paused (one-shots do not count).
    bool IsPlaying() const;
    bool IsPaused() const;

    void SetVolume(float volume);   // 0..1
    float GetVolume() const;
    void SetLoop(bool loop);
    bool GetLoop() const;
    // Seconds into the clip; a looping clip wraps around.
    void SetTime(double seconds);
    double GetTime() const;

    // Music and loops: this source's own clip plays on the mixer's music bus, which dips while
    // a voice speaks. Its one-shots keep their level.
    void SetDuckUnderVoice(bool duck);

    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    void StopOneShots();
    int OneShotsPlaying() const;

    static constexpr int MaxOneShots = 16;   // a new one beyond this replaces the oldest

private:
    friend class MixerCore;

    struct Voice {
        std::shared_ptr<AudioClip> clip;        // held here, dropped on the main thread only
        std::shared_ptr<MidiStream> stream;     // MIDI rendered by the worker
        std::shared_ptr<BakedPiece> baked;      // the piece rendered whole: a loop, or a phrase
        bool fromMemory = false;                // playing `baked` (the stream is let go)
        AudioClip::Kind kind = AudioClip::Kind::Samples;
        const float* samples = nullptr;         // a Samples clip: float, or
        const int16_t* shorts = nullptr;        // S16 (a made effect)
        PcmStream* pcm = nullptr;
        int64_t length = 0;
        int64_t cursor = 0;                     // frame of the clip that plays next
        float gain = 1.0f;                      // the clip's gain times a one-shot's scale
        float applied = -1.0f;                  // gain reached by the last block; < 0 before any
        bool active = false;
        bool started = false;                   // a MIDI stream had audio ready once
        int fadeLeft = 0;                       // > 0: a retired voice fading to silence
        bool softEnd = false;                   // the clip does not end in silence
    };

    // Main thread: drops what finished voices still hold (a baked piece nobody plays is freed).
    void Collect();

    // Mixer, lock held: whether a voice (a stream clip) is sounding or about to.
    bool SpeakingLocked() const;
    bool DucksUnderVoice() const { return _duck; }

    // Main thread, mixer lock held.
    void StartVoice(Voice& voice, const std::shared_ptr<AudioClip>& clip, int64_t startFrame, float gain);
    void EndVoice(Voice& voice);
    // Ends a voice that may still be sounding: it fades out over a few milliseconds instead of
    // stopping with a click (stop, seek, restart, clip change).
    void RetireVoice(Voice& voice);
    void PruneOneShots();
    // Main thread, before the lock: recordings wait for a looping piece to be baked, so they
    // play it from memory from its first frame and repeat exactly.
    void PrepareOutsideLock(const std::shared_ptr<AudioClip>& clip, bool loop);
    // Mixer, lock held: adds this source's frames to `out` (interleaved stereo); its own clip
    // goes to `bus` instead when it dips under the voice (one-shots never do).
    void MixLocked(float* out, float* bus, int frames, float* scratch);
    // Returns false once the voice has ended. `hold` keeps a fading voice at its level (the
    // voice replacing it has no audio yet).
    bool MixVoice(Voice& voice, bool loop, float volume, float* out, int frames, float* scratch, bool hold = false);
    // Reads a baked piece at the voice's place into `out` (stereo; null: only advance).
    static int ReadBaked(Voice& voice, bool loop, float* out, int frames, bool& ended);

    std::shared_ptr<MixerCore> _core;
    std::shared_ptr<AudioClip> _clip;
    float _volume = 1.0f;
    bool _loop = false;
    bool _playing = false;
    bool _paused = false;
    bool _duck = false;
    std::optional<int64_t> _pendingStart;
    bool _pendingIsCurrent = false;   // a seek while playing already started there
    Voice _main;
    std::vector<Voice> _oneShots;
    std::vector<Voice> _fading;
    std::shared_ptr<BakedPiece> _waitedFor;   // a recording's bake, kept until Play uses it
};

} // namespace engine
