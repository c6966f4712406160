// Abracadino — writes 16-bit PCM WAV files, stereo or mono, a block at a time.
#include "engine/mixer/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Turns float samples into a little-endian 16-bit PCM file through one open handle. Open writes a
// header for zero frames, Write appends samples and counts frames, and Flush and Close rewrite the
// header from that count. Le16 and Le32 build the header byte by byte, low byte first, whatever
// the machine's own byte order. A null _file means closed, and then Write, Flush and Close do
// nothing.
void Le16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Le32(std::vector<uint8_t>& out, uint32_t v)
{
    Le16(out, v & 0xFFFF);
    Le16(out, v >> 16);
}

} // namespace

WavWriter::~WavWriter() { Close(); }

bool WavWriter::Open(const std::string& path, int sampleRate, int channels)
{
    // A recording still open is finished first, with its own frame count, before the fields below
    // are replaced.
    Close();
    _file = std::fopen(path.c_str(), "wb");
    if (!_file) {
        Log::Error("Cannot write the audio recording " + path);
        return false;
    }
    _path = path;
    _sampleRate = sampleRate;
    _channels = channels;
    _frames = 0;
    WriteHeader();
    return true;
}

void WavWriter::WriteHeader()
{
    // A WAV file holds at most 4 GiB; a longer recording keeps the largest size that fits.
    const uint64_t bytes = uint64_t(_frames) * uint64_t(_channels) * 2u;
    // The 36 header bytes counted by the RIFF size are left out of the limit, so 36 + data still
    // fits in 32 bits.
    const uint32_t data = uint32_t(std::min<uint64_t>(bytes, 0xFFFFFFFFull - 36));
    std::vector<uint8_t> h;
    h.reserve(44);
    for (char c : std::string("RIFF"))
        h.push_back(uint8_t(c));
    Le32(h, 36 + data);
    for (char c : std::string("WAVEfmt "))
        h.push_back(uint8_t(c));
    Le32(h, 16);
    Le16(h, 1);   // PCM
    Le16(h, uint32_t(_channels));
    Le32(h, uint32_t(_sampleRate));
    // Bytes per second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400, and the next field, bytes
    // per frame, is 4.
    Le32(h, uint32_t(_sampleRate * _channels * 2));
    Le16(h, uint32_t(_channels * 2));
    Le16(h, 16);
    for (char c : std::string("data"))
        h.push_back(uint8_t(c));
    Le32(h, data);
    const long end = std::ftell(_file);
    std::fseek(_file, 0, SEEK_SET);
    std::fwrite(h.data(), 1, h.size(), _file);
    std::fseek(_file, end > 44 ? end : 44, SEEK_SET);
}

void WavWriter::Write(const float* interleaved, int64_t frames)
{
    if (!_file || frames <= 0)
        return;
    std::vector<uint8_t> bytes(std::size_t(frames * _channels) * 2);
    for (int64_t i = 0; i < frames * _channels; ++i) {
        const float s = std::clamp(interleaved[i], -1.0f, 1.0f);
        // Scaling by 32767 keeps both ends in range: 1.0 becomes 32767, stored as FF 7F, and -1.0
        // becomes -32767.
        const auto v = int16_t(std::lrint(s * 32767.0f));
        bytes[std::size_t(i) * 2] = uint8_t(uint16_t(v));
        bytes[std::size_t(i) * 2 + 1] = uint8_t(uint16_t(v) >> 8);
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), _file) != bytes.size()) {
        Log::Error("Writing the audio recording " + _path + " failed; recording stops");
        Close();
        return;
    }
    _frames += frames;
}

void WavWriter::Flush()
{
    if (!_file)
        return;
    WriteHeader();
    std::fflush(_file);
}

void WavWriter::Close()
{
    if (!_file)
        return;
    WriteHeader();
    std::fclose(_file);
    _file = nullptr;
}

} // namespace engine
