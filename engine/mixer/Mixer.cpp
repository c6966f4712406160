// Abracadino — the mixer: sound sources summed into one 44100 Hz stereo stream for a device.
#include "engine/mixer/Mixer.h"

#include <algorithm>

#include "engine/mixer/AudioFormat.h"
#include "engine/mixer/MixerCore.h"
#include "engine/mixer/NullAudioDevice.h"
#include "engine/mixer/sdl/SdlAudioDevice.h"
#include "engine/mixer/WavRecorderDevice.h"
#include "engine/core/Log.h"

namespace engine {

std::unique_ptr<Mixer> Mixer::ForWindow()
{
    auto card = std::make_unique<SdlAudioDevice>();
    if (card->Open())
        return std::make_unique<Mixer>(std::move(card));
    Log::Warning("Playing without sound");
    return ForHeadless();
}

std::unique_ptr<Mixer> Mixer::ForRecording(const std::string& wavPath)
{
    auto recorder = std::make_unique<WavRecorderDevice>(wavPath);
    if (recorder->Open()) {
        Log::Info("Recording audio to " + wavPath);
        return std::make_unique<Mixer>(std::move(recorder));
    }
    Log::Warning("Audio is not recorded");
    return ForHeadless();
}

std::unique_ptr<Mixer> Mixer::ForHeadless() { return std::make_unique<Mixer>(std::make_unique<NullAudioDevice>(false)); }

std::unique_ptr<Mixer> Mixer::ForTesting() { return std::make_unique<Mixer>(std::make_unique<NullAudioDevice>(true)); }

Mixer::Mixer(std::unique_ptr<AudioDevice> device)
    : _device(std::move(device)),
      _block(new float[std::size_t(MixerCore::BlockFrames) * AudioFormat::Channels])
{
    MixerCore::Options options;
    // A device that takes no samples still needs the core to keep time, so only the synthesis is
    // switched off. Waiting for the render worker is allowed only where no sound card has a
    // deadline.
    options.synthesize = _device->WantsSamples();
    options.mayWait = !_device->IsRealTime();
    _core = std::make_shared<MixerCore>(options);
    // Comes last because the device's thread may call back at once and needs a finished core. The
    // callback holds its own reference to the core, not to this Mixer.
    if (_device->IsRealTime())
        _device->Start([core = _core](float* out, int frames) { core->Mix(out, frames); });
}

Mixer::~Mixer()
{
    // The card's thread stops pulling before the core can go.
    _device->Close();
}

// The channel shares ownership of the core, so it may outlive the Mixer.
std::shared_ptr<MixerChannel> Mixer::CreateSource() { return std::make_shared<MixerChannel>(_core); }

void Mixer::Render(double seconds)
{
    // Written as a negated comparison so that NaN is turned away too; once added to the total it
    // would never leave it.
    if (_device->IsRealTime() || !(seconds > 0.0))
        return;
    _renderedSeconds += seconds;
    // Fractions carry over between calls: steps of 1/64 s are 689.0625 frames each, and sixteen of
    // them come to exactly 11025, not 16 * 689 = 11024.
    int64_t frames = AudioFormat::FramesFromSeconds(_renderedSeconds) - _renderedFrames;
    float* block = _block.get();
    while (frames > 0) {
        // `_block` holds BlockFrames frames, so longer stretches are mixed in pieces.
        const int n = int(std::min<int64_t>(frames, MixerCore::BlockFrames));
        _core->Mix(block, n);
        if (_device->WantsSamples())
            _device->Write(block, n);
        _renderedFrames += n;
        frames -= n;
    }
}

void Mixer::RenderInto(std::span<float> interleaved)
{
    // The card's thread is already mixing from the core; mixing here as well would move the
    // sources on twice.
    if (_device->IsRealTime()) {
        std::fill(interleaved.begin(), interleaved.end(), 0.0f);
        return;
    }
    const int frames = int(interleaved.size() / AudioFormat::Channels);
    _core->Mix(interleaved.data(), frames);
    if (!_device->IsRealTime() && _device->WantsSamples())
        _device->Write(interleaved.data(), frames);
    _renderedFrames += frames;
    // Brings the time total into line with the frame count. Otherwise the next Render would find
    // more frames done than its total calls for and produce too few, or none.
    _renderedSeconds = AudioFormat::SecondsFromFrames(_renderedFrames);
}

void Mixer::Prepare(const std::vector<std::shared_ptr<AudioClip>>& clips) { _core->Prepare(clips); }

void Mixer::Collect() { _core->Collect(); }

void Mixer::SetMasterVolume(float volume) { _core->SetMasterVolume(volume); }

float Mixer::MasterVolume() const { return _core->MasterVolume(); }

} // namespace engine
