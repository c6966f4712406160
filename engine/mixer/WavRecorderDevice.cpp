// Abracadino — a device that records the mixed sound to a WAV file (--record-audio).
#include "engine/mixer/WavRecorderDevice.h"

#include "engine/mixer/AudioFormat.h"

namespace engine {

bool WavRecorderDevice::Open() { return _writer.Open(_path, AudioFormat::SampleRate, AudioFormat::Channels); }

void WavRecorderDevice::Write(const float* interleaved, int frames)
{
    _writer.Write(interleaved, frames);
    // A run that is killed still leaves a playable file, at most a second short.
    _sinceFlush += frames;
    if (_sinceFlush >= AudioFormat::SampleRate) {
        _writer.Flush();
        _sinceFlush = 0;
    }
}

} // namespace engine
