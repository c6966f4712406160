// Abracadino — writes 16-bit PCM WAV files, stereo or mono, a block at a time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace engine {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates (or truncates) the file and writes a header; false, with a log line, on failure.
    bool Open(const std::string& path, int sampleRate, int channels);
    bool IsOpen() const { return _file != nullptr; }
    // Float samples in [-1, 1], interleaved; rounded to 16 bits without dither, so the same
    // samples always give the same bytes.
    void Write(const float* interleaved, int64_t frames);
    // Brings the header's sizes up to date; the file is a valid WAV after every call.
    void Flush();
    void Close();
    int64_t FramesWritten() const { return _frames; }

private:
    void WriteHeader();

    std::FILE* _file = nullptr;
    std::string _path;
    int _sampleRate = 0;
    int _channels = 0;
    int64_t _frames = 0;
};

} // namespace engine
