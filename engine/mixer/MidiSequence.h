// Abracadino — a Standard MIDI File read into one time-ordered list of channel events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct MidiEvent {
    int64_t frame = 0;      // when, in output frames from the start of the piece
    uint8_t status = 0;     // channel message (0x80..0xEF); note-on with velocity 0 is a note-off
    uint8_t data1 = 0;
    uint8_t data2 = 0;

    int Channel() const { return status & 0x0F; }
    int Kind() const { return status & 0xF0; }
    bool IsNote() const { return Kind() == 0x80 || Kind() == 0x90 || Kind() == 0xA0; }
};

// Immutable once read, so the main thread (lengths) and the render worker (events) share it.
class MidiSequence {
public:
    // Formats 0 and 1 (2 is read like 1), tempo changes, running status; sysex and meta events
    // other than tempo and end of track are skipped. Nothing on malformed data; the reason goes
    // to `error`.
    static std::shared_ptr<const MidiSequence> Parse(std::span<const uint8_t> data, std::string* error);
    // Reads and parses a file; logs a line naming the file when that fails.
    static std::shared_ptr<const MidiSequence> Load(const std::string& path);

    const std::vector<MidiEvent>& Events() const { return _events; }
    // The piece ends at the last end-of-track (the loop point); a file without one ends at its
    // last event.
    int64_t LengthFrames() const { return _lengthFrames; }
    double LengthSeconds() const;
    // Index of the first event at or after the frame.
    std::size_t FirstEventAt(int64_t frame) const;

private:
    std::vector<MidiEvent> _events;
    int64_t _lengthFrames = 0;
};

} // namespace engine
