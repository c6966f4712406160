// Abracadino — a sound source: plays one clip (with loop, volume, position, pause) plus one-shots.
#include "engine/mixer/MixerChannel.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/mixer/AudioFormat.h"
#include "engine/mixer/MidiRenderer.h"
#include "engine/mixer/MidiStream.h"
#include "engine/mixer/MixerCore.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int FadeFrames = 256;
constexpr float SilentLevel = 1e-3f;

} // namespace

// Samples kind clips are made on first use; doing it before taking the mixer's lock keeps the
// device thread from waiting on a recipe.
void MixerChannel::PrepareOutsideLock(const std::shared_ptr<AudioClip>& clip, bool loop)
{
    if (clip && clip->GetKind() == AudioClip::Kind::Samples)
        clip->Data();
    MidiRenderer* renderer = _core->Renderer();
    if (!clip || clip->GetKind() != AudioClip::Kind::Midi || !renderer || !_core->MayWait())
        return;
    auto baked = _core->Baked(*clip, loop);
    if (!baked)
        return;
    renderer->WaitFor(*baked);
    _waitedFor = baked;   // held until the voice takes it
}

void MixerChannel::Collect()
{
    std::lock_guard lock(_core->Lock());
    std::erase_if(_fading, [this](Voice& v) {
        if (v.active)
            return false;
        EndVoice(v);
        return true;
    });
    PruneOneShots();
    if (!_main.active && (_main.clip || _main.stream || _main.baked))
        EndVoice(_main);
}

MixerChannel::MixerChannel(std::shared_ptr<MixerCore> core) : _core(std::move(core))
{
    _oneShots.reserve(MaxOneShots);
    _core->Add(this);
}

MixerChannel::~MixerChannel()
{
    std::lock_guard lock(_core->Lock());
    EndVoice(_main);
    for (auto& v : _oneShots)
        EndVoice(v);
    for (auto& v : _fading)
        EndVoice(v);
    _core->Remove(this);
}

void MixerChannel::SetClip(std::shared_ptr<AudioClip> clip)
{
    // Whether it will loop is known at Play, which bakes what a recording waits for.
    if (clip && clip->GetKind() == AudioClip::Kind::Samples)
        clip->Data();
    std::lock_guard lock(_core->Lock());
    RetireVoice(_main);
    _clip = std::move(clip);
    _playing = false;
    _pendingStart.reset();
    _pendingIsCurrent = false;
}

void MixerChannel::Play()
{
    PrepareOutsideLock(_clip, _loop);
    std::lock_guard lock(_core->Lock());
    _paused = false;
    if (_pendingIsCurrent && _playing && _main.active) {
        _pendingStart.reset();
        _pendingIsCurrent = false;
        return;
    }
    const int64_t start = _pendingStart.value_or(0);
    _pendingStart.reset();
    _pendingIsCurrent = false;
    RetireVoice(_main);
    if (!_clip) {
        _playing = false;
        return;
    }
    StartVoice(_main, _clip, start, _clip->Gain());
    _playing = _main.active;
}

void MixerChannel::Stop()
{
    std::lock_guard lock(_core->Lock());
    RetireVoice(_main);
    _playing = false;
    _pendingStart.reset();
    _pendingIsCurrent = false;
}

void MixerChannel::Pause()
{
    std::lock_guard lock(_core->Lock());
    _paused = true;
}

void MixerChannel::UnPause()
{
    std::lock_guard lock(_core->Lock());
    _paused = false;
}

bool MixerChannel::IsPlaying() const
{
    std::lock_guard lock(_core->Lock());
    return _playing && !_paused;
}

bool MixerChannel::IsPaused() const
{
    std::lock_guard lock(_core->Lock());
    return _paused;
}

void MixerChannel::SetVolume(float volume)
{
    std::lock_guard lock(_core->Lock());
    _volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

float MixerChannel::GetVolume() const
{
    std::lock_guard lock(_core->Lock());
    return _volume;
}

void MixerChannel::SetLoop(bool loop)
{
    std::lock_guard lock(_core->Lock());
    _loop = loop;
    if (_main.stream)
        _main.stream->SetLoop(loop);
}

bool MixerChannel::GetLoop() const
{
    std::lock_guard lock(_core->Lock());
    return _loop;
}

void MixerChannel::SetTime(double seconds)
{
    const int64_t frame = AudioFormat::FramesFromSeconds(std::isfinite(seconds) ? seconds : 0.0);
    std::lock_guard lock(_core->Lock());
    _pendingStart = frame;
    _pendingIsCurrent = false;
    if (!_playing || !_main.active || !_clip || _clip->GetKind() == AudioClip::Kind::Stream)
        return;
    // Seek: the old place fades out while a fresh voice fades in at the new one.
    RetireVoice(_main);
    StartVoice(_main, _clip, frame, _clip->Gain());
    _playing = _main.active;
    _pendingIsCurrent = true;
}

double MixerChannel::GetTime() const
{
    std::lock_guard lock(_core->Lock());
    if (_playing && _main.active)
        return AudioFormat::SecondsFromFrames(_main.cursor);
    return AudioFormat::SecondsFromFrames(_pendingStart.value_or(0));
}

void MixerChannel::SetDuckUnderVoice(bool duck)
{
    std::lock_guard lock(_core->Lock());
    _duck = duck;
}

bool MixerChannel::SpeakingLocked() const
{
    return !_paused && _playing && _main.active && _main.kind == AudioClip::Kind::Stream && _main.pcm &&
           !_main.pcm->Drained();
}

void MixerChannel::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale)
{
    if (!clip)
        return;
    if (clip->GetKind() == AudioClip::Kind::Stream) {
        Log::Warning("A stream clip cannot play as a one-shot: " + clip->Name());
        return;
    }
    PrepareOutsideLock(clip, false);
    const float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 1.0f;
    std::lock_guard lock(_core->Lock());
    PruneOneShots();
    if (int(_oneShots.size()) >= MaxOneShots) {
        EndVoice(_oneShots.front());
        _oneShots.erase(_oneShots.begin());
    }
    _oneShots.emplace_back();
    StartVoice(_oneShots.back(), clip, 0, clip->Gain() * scale);
    if (!_oneShots.back().active)
        _oneShots.pop_back();
}

void MixerChannel::StopOneShots()
{
    std::lock_guard lock(_core->Lock());
    for (auto& v : _oneShots)
        RetireVoice(v);
    _oneShots.clear();
}

int MixerChannel::OneShotsPlaying() const
{
    std::lock_guard lock(_core->Lock());
    return int(std::count_if(_oneShots.begin(), _oneShots.end(), [](const Voice& v) { return v.active; }));
}

void MixerChannel::StartVoice(Voice& voice, const std::shared_ptr<AudioClip>& clip, int64_t startFrame, float gain)
{
    voice = Voice{};
    voice.clip = clip;
    voice.kind = clip->GetKind();
    voice.gain = gain;
    voice.length = clip->LengthFrames();
    const bool loop = _loop && &voice == &_main;
    switch (voice.kind) {
    case AudioClip::Kind::Samples: {
        const auto data = clip->Data();
        voice.samples = data.floats;
        voice.shorts = data.shorts;
        voice.length = data.frames;
        break;
    }
    case AudioClip::Kind::Midi:
        break;
    case AudioClip::Kind::Stream:
        voice.pcm = clip->Stream().get();
        voice.cursor = 0;
        voice.active = voice.pcm != nullptr;
        return;
    }
    if (voice.length <= 0)
        return;
    if (loop)
        startFrame %= voice.length;
    else if (startFrame >= voice.length)
        return;
    voice.cursor = startFrame;
    voice.active = true;
    // Begins inside the sound: glide in instead of a step.
    if (voice.kind == AudioClip::Kind::Samples) {
        const AudioClip::SampleData data{voice.samples, voice.shorts, voice.length};
        if (std::fabs(data.At(startFrame)) > SilentLevel)
            voice.applied = 0.0f;
        voice.softEnd = std::fabs(data.At(voice.length - 1)) > SilentLevel;
    } else if (startFrame > 0) {
        voice.applied = 0.0f;
    }
    if (voice.kind != AudioClip::Kind::Midi || !_core->Renderer())
        return;
    if (loop) {
        // A loop is baked the first time it plays; until then the worker renders it live.
        voice.baked = _core->Baked(*clip, true);
        _waitedFor.reset();
        if (voice.baked->ready.load(std::memory_order_acquire) && voice.baked->length == voice.length) {
            voice.fromMemory = true;
            voice.started = true;
            return;
        }
    } else if (auto phrase = _core->Baked(*clip, false)) {
        // A short piece played once comes from memory once it is baked; the very first plays,
        // while the worker bakes it, are rendered live.
        _waitedFor.reset();
        if (phrase->ready.load(std::memory_order_acquire) && phrase->length == voice.length) {
            voice.baked = std::move(phrase);
            voice.fromMemory = true;
            voice.started = true;
            return;
        }
    }
    voice.stream = _core->Renderer()->Start(clip->Sequence(), startFrame, loop);
}

void MixerChannel::EndVoice(Voice& voice)
{
    if (voice.stream) {
        voice.stream->Release();
        if (_core->Renderer())
            _core->Renderer()->Wake();
    }
    voice = Voice{};
}

void MixerChannel::RetireVoice(Voice& voice)
{
    std::erase_if(_fading, [this](Voice& v) {
        if (v.active)
            return false;
        EndVoice(v);
        return true;
    });
    const bool sounding = voice.active && !_paused && _core->Synthesize() && voice.applied > 0.0f &&
                          (voice.kind != AudioClip::Kind::Midi || voice.started);
    if (sounding && voice.kind != AudioClip::Kind::Stream) {
        voice.fadeLeft = FadeFrames;
        _fading.push_back(std::move(voice));
        voice = Voice{};
        return;
    }
    EndVoice(voice);
}

void MixerChannel::PruneOneShots()
{
    for (auto& v : _oneShots)
        if (!v.active)
            EndVoice(v);
    std::erase_if(_oneShots, [](const Voice& v) { return !v.active; });
}

void MixerChannel::MixLocked(float* out, float* bus, int frames, float* scratch)
{
    if (_paused)
        return;
    float* own = _duck && _main.kind != AudioClip::Kind::Stream ? bus : out;
    if (_playing && _main.active && !MixVoice(_main, _loop, _volume, own, frames, scratch)) {
        // A clip that does not loop has ended: the source stops and its position goes back to 0.
        // Its references are dropped later on the main thread, never here.
        _main.active = false;
        _playing = false;
        _pendingStart.reset();
        _pendingIsCurrent = false;
    }
    for (auto& v : _oneShots)
        if (v.active && !MixVoice(v, false, _volume, out, frames, scratch))
            v.active = false;
    // After a seek or restart of a MIDI clip the new stream may not be rendered yet (the sound
    // card asked right after the call): the old place keeps sounding until it is, so the
    // cross-fade never passes through a gap.
    const bool replacementWaits = _playing && _main.active && _main.stream && !_main.started;
    for (auto& v : _fading) {
        if (v.active && !MixVoice(v, false, _volume, own, frames, scratch, replacementWaits)) {
            v.active = false;
            // The worker may free its synthesiser now (an atomic flag; nothing is freed here),
            // even if this source is not touched again for a long time.
            if (v.stream)
                v.stream->Release();
        }
    }
}

int MixerChannel::ReadBaked(Voice& voice, bool loop, float* out, int frames, bool& ended)
{
    const BakedPiece& piece = *voice.baked;
    const int16_t* pcm = piece.Samples();
    const int64_t length = piece.length;
    const int64_t stored = piece.StoredFrames();
    const int right = piece.channels - 1;
    constexpr float Scale = 1.0f / 32768.0f;
    int i = 0;
    while (i < frames) {
        if (voice.cursor >= length) {
            if (!loop) {
                ended = true;
                break;
            }
            voice.cursor = 0;
        }
        const int n = int(std::min<int64_t>(frames - i, length - voice.cursor));
        if (out) {
            // What a phrase does not store past its last sound is silence.
            const int audible = int(std::clamp<int64_t>(stored - voice.cursor, 0, n));
            const int16_t* at = pcm + voice.cursor * piece.channels;
            for (int k = 0; k < audible; ++k, at += piece.channels) {
                out[(i + k) * 2] = float(at[0]) * Scale;
                out[(i + k) * 2 + 1] = float(at[right]) * Scale;
            }
            std::fill(out + (i + audible) * 2, out + (i + n) * 2, 0.0f);
        }
        voice.cursor += n;
        i += n;
    }
    if (!loop && voice.cursor >= length)
        ended = true;
    return i;
}

bool MixerChannel::MixVoice(Voice& voice, bool loop, float volume, float* out, int frames, float* scratch, bool hold)
{
    const bool synthesize = _core->Synthesize();
    const bool mayWait = _core->MayWait();
    const float from = voice.applied < 0.0f ? voice.gain * volume : voice.applied;
    // A retired voice reaches silence after its fade; frames past that are not mixed.
    const bool fading = voice.fadeLeft > 0 && !hold;
    const int mixFrames = fading ? std::min(frames, voice.fadeLeft) : frames;
    const float target = hold   ? from
                         : fading ? from * float(voice.fadeLeft - mixFrames) / float(voice.fadeLeft)
                                  : voice.gain * volume;
    frames = mixFrames;
    int got = 0;
    bool stereo = false;
    bool ended = false;

    switch (voice.kind) {
    case AudioClip::Kind::Samples: {
        while (got < frames) {
            if (voice.cursor >= voice.length) {
                if (!loop) {
                    ended = true;
                    break;
                }
                voice.cursor = 0;
            }
            const int n = int(std::min<int64_t>(frames - got, voice.length - voice.cursor));
            if (synthesize) {
                if (voice.samples) {
                    std::copy_n(voice.samples + voice.cursor, n, scratch + got);
                } else {
                    const int16_t* from = voice.shorts + voice.cursor;
                    for (int i = 0; i < n; ++i)
                        scratch[got + i] = float(from[i]) * (1.0f / 32767.0f);
                }
                if (!loop && voice.softEnd) {
                    for (int i = 0; i < n; ++i) {
                        const int64_t left = voice.length - (voice.cursor + i);
                        if (left < FadeFrames)
                            scratch[got + i] *= float(left) / FadeFrames;
                    }
                }
            }
            voice.cursor += n;
            got += n;
        }
        if (!ended && !loop && voice.cursor >= voice.length)
            ended = true;
        break;
    }
    case AudioClip::Kind::Midi: {
        const BakedPiece* baked = voice.baked.get();
        if (baked && !voice.fromMemory && voice.stream && baked->ready.load(std::memory_order_acquire)) {
            // The bake has caught up: from memory at this very frame, the live render fading
            // out under it over the block, and the worker lets its synthesiser go.
            float live[MixerCore::BlockFrames * 2];
            const int n = voice.started ? voice.stream->Read(live, frames) : 0;
            got = ReadBaked(voice, loop, scratch, frames, ended);
            for (int i = 0; i < std::min(n, got); ++i) {
                const float t = float(i + 1) / float(frames);
                scratch[i * 2] = scratch[i * 2] * t + live[i * 2] * (1.0f - t);
                scratch[i * 2 + 1] = scratch[i * 2 + 1] * t + live[i * 2 + 1] * (1.0f - t);
            }
            voice.stream->Release();
            voice.fromMemory = true;
            voice.started = true;
            stereo = true;
            break;
        }
        if (voice.fromMemory) {
            got = ReadBaked(voice, loop, synthesize ? scratch : nullptr, frames, ended);
            stereo = true;
            break;
        }
        if (!voice.stream) {
            // Nothing listens: keep time against the piece's length.
            got = frames;
            voice.cursor += frames;
            if (voice.cursor >= voice.length) {
                if (loop)
                    voice.cursor %= voice.length;
                else {
                    got = int(frames - (voice.cursor - voice.length));
                    voice.cursor = voice.length;
                    ended = true;
                }
            }
            break;
        }
        MidiStream& stream = *voice.stream;
        stream.SetLoop(loop);
        if (mayWait)
            _core->Renderer()->WaitFor(stream, frames);
        else if (!voice.started && stream.Available() < frames && !stream.EndWritten())
            return true;   // the first audio is not rendered yet: start a block later, whole
        voice.started = true;
        got = stream.Read(scratch, frames);
        if (stream.Available() < MidiRenderer::LowFrames && !stream.EndWritten())
            _core->NoteMidiRead();
        stereo = true;
        voice.cursor += got;
        if (voice.cursor >= voice.length)
            voice.cursor %= voice.length;   // the worker only goes past the end when it looped
        ended = stream.Finished();
        break;
    }
    case AudioClip::Kind::Stream: {
        if (mayWait)
            voice.pcm->WaitFor(std::size_t(frames));
        got = int(synthesize ? voice.pcm->Pull(scratch, std::size_t(frames)) : voice.pcm->Skip(std::size_t(frames)));
        voice.cursor += got;
        ended = voice.pcm->Drained();
        break;
    }
    }

    if (synthesize && got > 0) {
        // The gain glides across the block: fades driven once a frame stay free of zipper noise.
        const float span = target - from;
        const float perFrame = 1.0f / float(frames);
        float g = from;
        if (stereo) {
            for (int i = 0; i < got; ++i) {
                g = from + span * (float(i + 1) * perFrame);
                out[i * 2] += scratch[i * 2] * g;
                out[i * 2 + 1] += scratch[i * 2 + 1] * g;
            }
        } else {
            for (int i = 0; i < got; ++i) {
                g = from + span * (float(i + 1) * perFrame);
                out[i * 2] += scratch[i] * g;
                out[i * 2 + 1] += scratch[i] * g;
            }
        }
        voice.applied = g;
    }
    if (got == frames)
        voice.applied = target;
    if (fading) {
        voice.fadeLeft -= frames;
        return voice.fadeLeft > 0 && !ended;
    }
    return !ended;
}

} // namespace engine
