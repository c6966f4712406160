// Abracadino — reads the 16-bit WAV files the game records, for tests that listen.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace test {

// Loads a RIFF/WAVE recording into interleaved 16-bit samples and measures how loud a stretch of
// it is. ReadWav walks the chunks and fills a Wav; Rms then turns seconds into sample positions
// with the rate and channel count found there. The format chunk has to come before the data chunk,
// because reading stops at the data.
struct Wav {
    int sampleRate = 0;
    int channels = 0;
    std::vector<int16_t> samples; // interleaved

    double Seconds() const { return channels && sampleRate ? double(samples.size()) / channels / sampleRate : 0; }
    // Root mean square of [from, to) seconds, over all channels, in [0, 1].
    double Rms(double from, double to) const
    {
        // Whole frames are counted before multiplying by the channels, so a stretch starts on the
        // first channel: 0.5 s at 44100 Hz in stereo is 22050 * 2 = 44100.
        size_t a = size_t(std::max(0.0, from) * sampleRate) * channels;
        size_t b = std::min(samples.size(), size_t(std::max(0.0, to) * sampleRate) * channels);
        if (b <= a)
            return 0;
        double sum = 0;
        for (size_t i = a; i < b; ++i)
            sum += double(samples[i]) * samples[i];
        return std::sqrt(sum / double(b - a)) / 32768.0;
    }
};

inline bool ReadWav(const std::string& path, Wav& out)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) || std::memcmp(bytes.data() + 8, "WAVE", 4))
        return false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        uint32_t size;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        const char* id = bytes.data() + at;
        if (!std::memcmp(id, "fmt ", 4) && at + 24 <= bytes.size()) {
            uint16_t ch;
            uint32_t rate;
            std::memcpy(&ch, bytes.data() + at + 10, 2);
            std::memcpy(&rate, bytes.data() + at + 12, 4);
            out.channels = ch;
            out.sampleRate = int(rate);
        } else if (!std::memcmp(id, "data", 4)) {
            size_t n = std::min<size_t>(size, bytes.size() - at - 8) / 2;
            out.samples.resize(n);
            std::memcpy(out.samples.data(), bytes.data() + at + 8, n * 2);
            return out.channels > 0;
        }
        // An odd chunk is followed by a padding byte: size 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return false;
}

} // namespace test
