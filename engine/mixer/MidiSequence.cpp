// Abracadino — a Standard MIDI File read into one time-ordered list of channel events.
#include "engine/mixer/MidiSequence.h"

#include <algorithm>
#include <fstream>

#include "engine/mixer/AudioFormat.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Caps keep a damaged or hostile file from costing more than a real piece would.
constexpr std::size_t MaxEvents = 1'000'000;
// Load compares the file's size with this before it sizes its buffer, so an oversized file costs
// no memory. Parse itself has no such limit.
constexpr std::size_t MaxFileBytes = 16 * 1024 * 1024;

struct TimedEvent {
    uint64_t tick;
    uint32_t order;   // file order, so events that share a tick keep the composer's order
    MidiEvent event;
};

struct TempoChange {
    uint64_t tick;
    uint32_t order;
    uint32_t microsPerQuarter;
};

// A bounds-checked cursor over bytes it does not own. Byte, Be and Vlq may already have moved the
// position when they return false, so the parser gives up after a failure instead of trying again.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> data) : _data(data) {}
    bool AtEnd() const { return _pos >= _data.size(); }
    std::size_t Position() const { return _pos; }
    std::size_t Remaining() const { return _data.size() - _pos; }
    bool Byte(uint8_t& out)
    {
        if (AtEnd())
            return false;
        out = _data[_pos++];
        return true;
    }
    bool Peek(uint8_t& out) const
    {
        if (AtEnd())
            return false;
        out = _data[_pos];
        return true;
    }
    // Most significant byte first, whatever the machine's own order: 0x01 0xE0 read as two bytes
    // gives 480. More than four bytes would push the first ones out of `out`.
    bool Be(int bytes, uint32_t& out)
    {
        out = 0;
        for (int i = 0; i < bytes; ++i) {
            uint8_t b;
            if (!Byte(b))
                return false;
            out = (out << 8) | b;
        }
        return true;
    }
    // Variable-length quantity: at most four bytes of seven bits.
    bool Vlq(uint32_t& out)
    {
        // The top bit of each byte says that another follows: 0x81 0x48 gives (1 << 7) | 0x48 =
        // 200. A fourth byte that still has it set is a failure.
        out = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b;
            if (!Byte(b))
                return false;
            out = (out << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return true;
        }
        return false;
    }
    bool Skip(std::size_t n)
    {
        if (n > Remaining())
            return false;
        _pos += n;
        return true;
    }
    // Does no check of its own: the caller must have compared n with Remaining first, as subspan
    // past the end is undefined.
    std::span<const uint8_t> Take(std::size_t n)
    {
        auto s = _data.subspan(_pos, n);
        _pos += n;
        return s;
    }

private:
    std::span<const uint8_t> _data;
    std::size_t _pos = 0;
};

// The result is false in every case, so a caller can report and leave in one statement. A null
// `error` drops the message.
bool Fail(std::string* error, std::string message)
{
    if (error)
        *error = std::move(message);
    return false;
}

// Appends one track to lists that all tracks share, with ticks counted from the track's own start,
// so the lists are out of time order until Parse sorts them. After a failure they may hold part of
// the track; Parse then discards everything.
bool ReadTrack(std::span<const uint8_t> body, uint32_t& order, std::vector<TimedEvent>& events,
               std::vector<TempoChange>& tempi, uint64_t& endTick, std::string* error)
{
    Reader r(body);
    uint64_t tick = 0;
    uint8_t running = 0;
    while (!r.AtEnd()) {
        uint32_t delta;
        if (!r.Vlq(delta))
            return Fail(error, "bad delta time");
        tick += delta;
        uint8_t status;
        if (!r.Peek(status))
            return Fail(error, "event cut short");
        // The byte was only peeked at because, under running status, it is already the first data
        // byte and must stay for the reads below. After 90 3C 64, the bytes 3E 64 following the
        // next delta are another 0x90 message.
        if (status & 0x80)
            r.Byte(status);
        else if (running)
            status = running;
        else
            return Fail(error, "data byte without a status");

        if (status == 0xFF) {
            running = 0;
            uint8_t type;
            uint32_t len;
            if (!r.Byte(type) || !r.Vlq(len) || len > r.Remaining())
                return Fail(error, "meta event cut short");
            auto payload = r.Take(len);
            if (type == 0x51 && len == 3) {
                // A 24-bit big-endian number: 07 A1 20 is 500000 microseconds, or 120 quarter
                // notes per minute. Zero is ignored, since it would make all ticks up to the next
                // tempo change take no time.
                const uint32_t micros = (uint32_t(payload[0]) << 16) | (uint32_t(payload[1]) << 8) | payload[2];
                if (micros > 0)
                    tempi.push_back({tick, order++, micros});
            } else if (type == 0x2F) {
                // Bytes left in the chunk after this are not looked at. Parse has already stepped
                // over the whole chunk, so the next one is still found.
                endTick = tick;
                return true;
            }
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            running = 0;
            uint32_t len;
            if (!r.Vlq(len) || !r.Skip(len))
                return Fail(error, "sysex cut short");
            continue;
        }
        // These carry no length in the file, so there is no way to tell where the next event would
        // begin.
        if (status >= 0xF0)
            return Fail(error, "system message inside a track");

        running = status;
        const int kind = status & 0xF0;
        // Program change and channel pressure have one data byte, the other channel messages two.
        // Reading the wrong number would put every later event out of step.
        const int dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        uint8_t d1 = 0, d2 = 0;
        if (!r.Byte(d1) || (dataBytes == 2 && !r.Byte(d2)))
            return Fail(error, "channel message cut short");
        // One test covers both bytes; d2 is still 0 when the message has only one.
        if ((d1 | d2) & 0x80)
            return Fail(error, "data byte out of range");
        MidiEvent e;
        e.status = status;
        e.data1 = d1;
        e.data2 = d2;
        // Keeps the channel: 0x93 with velocity 0 becomes 0x83.
        if (kind == 0x90 && d2 == 0)
            e.status = uint8_t(0x80 | (status & 0x0F));
        // `events` is shared, so the cap holds for the whole piece and not for each track.
        if (events.size() >= MaxEvents)
            return Fail(error, "too many events");
        events.push_back({tick, order++, e});
    }
    endTick = tick;   // no end-of-track: the track ends at its last event
    return true;
}

} // namespace

std::shared_ptr<const MidiSequence> MidiSequence::Parse(std::span<const uint8_t> data, std::string* error)
{
    Reader r(data);
    uint32_t magic, headerLen, format, tracks, division;
    // The order of the tests matters: headerLen is known to be at least 6 before 6 is taken from
    // it, as the unsigned subtraction would otherwise wrap. A longer header is accepted and its
    // extra bytes skipped.
    if (!r.Be(4, magic) || magic != 0x4D546864 /* MThd */ || !r.Be(4, headerLen) || headerLen < 6 ||
        !r.Be(2, format) || !r.Be(2, tracks) || !r.Be(2, division) || !r.Skip(headerLen - 6)) {
        Fail(error, "not a Standard MIDI File");
        return nullptr;
    }
    (void)format;
    double secondsPerTickAtDefault;
    bool smpte = (division & 0x8000) != 0;
    double ticksPerQuarter = 0.0;
    if (smpte) {
        // The high byte is the frame rate, negated: a division of 0xE728 gives -(-25) = 25 frames
        // of 40 ticks each, so 1000 ticks per second.
        const int fps = -int(int8_t(division >> 8));
        const int perFrame = int(division & 0xFF);
        if (fps <= 0 || perFrame <= 0) {
            Fail(error, "bad SMPTE division");
            return nullptr;
        }
        secondsPerTickAtDefault = 1.0 / (double(fps == 29 ? 29.97 : fps) * perFrame);
    } else {
        if (division == 0) {
            Fail(error, "zero ticks per quarter note");
            return nullptr;
        }
        ticksPerQuarter = double(division);
        secondsPerTickAtDefault = 0.5 / ticksPerQuarter;   // 120 beats per minute until told otherwise
    }

    std::vector<TimedEvent> events;
    std::vector<TempoChange> tempi;
    uint64_t endTick = 0;
    // Runs on across tracks and is shared with the tempo changes, so on equal ticks the earlier
    // track's events come first.
    uint32_t order = 0;
    int found = 0;
    // The header's count is only an upper limit: a file with fewer tracks is accepted as long as
    // it has one, and whatever follows the last counted track is not read.
    while (!r.AtEnd() && found < int(tracks)) {
        uint32_t kind, len;
        if (!r.Be(4, kind) || !r.Be(4, len) || len > r.Remaining()) {
            Fail(error, "track chunk cut short");
            return nullptr;
        }
        auto body = r.Take(len);
        if (kind != 0x4D54726B /* MTrk */)
            continue;   // unknown chunks are allowed and skipped
        ++found;
        uint64_t trackEnd = 0;
        std::string why;
        if (!ReadTrack(body, order, events, tempi, trackEnd, &why)) {
            Fail(error, "track " + std::to_string(found) + ": " + why);
            return nullptr;
        }
        endTick = std::max(endTick, trackEnd);
    }
    if (found == 0) {
        Fail(error, "no tracks");
        return nullptr;
    }

    // No two entries in a list share an order number, so there are no ties and std::sort, which is
    // not stable, still gives one fixed result.
    auto byTime = [](const auto& a, const auto& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; };
    std::sort(events.begin(), events.end(), byTime);
    std::sort(tempi.begin(), tempi.end(), byTime);

    // Walk the tempo map once, turning ticks into seconds.
    std::size_t nextTempo = 0;
    uint64_t mapTick = 0;
    double mapSeconds = 0.0;
    double secondsPerTick = secondsPerTickAtDefault;
    // Must be called with ticks that never go down, as the walk cannot step back. At 480 ticks per
    // quarter, with the tempo going from 500000 to 1000000 at tick 480, tick 960 lies at 0.5 + 480
    // / 480 = 1.5 seconds.
    auto secondsAt = [&](uint64_t tick) {
        while (nextTempo < tempi.size() && tempi[nextTempo].tick <= tick) {
            mapSeconds += double(tempi[nextTempo].tick - mapTick) * secondsPerTick;
            mapTick = tempi[nextTempo].tick;
            // SMPTE ticks have a fixed length whatever the tempo, and ticksPerQuarter is 0 for
            // them, so it must not be divided by.
            if (!smpte)
                secondsPerTick = tempi[nextTempo].microsPerQuarter / 1e6 / ticksPerQuarter;
            ++nextTempo;
        }
        return mapSeconds + double(tick - mapTick) * secondsPerTick;
    };

    auto seq = std::make_shared<MidiSequence>();
    seq->_events.reserve(events.size());
    for (const auto& t : events) {
        MidiEvent e = t.event;
        e.frame = AudioFormat::FramesFromSeconds(secondsAt(t.tick));
        seq->_events.push_back(e);
    }
    // No event lies beyond its own track's end and endTick is the latest of those ends, so this
    // last call still moves forward.
    seq->_lengthFrames = AudioFormat::FramesFromSeconds(secondsAt(endTick));
    if (!seq->_events.empty())
        seq->_lengthFrames = std::max(seq->_lengthFrames, seq->_events.back().frame);
    return seq;
}

std::shared_ptr<const MidiSequence> MidiSequence::Load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning("MIDI file not found: " + path);
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    // tellg gives -1 on failure, which has to be caught before the cast to an unsigned size.
    if (size < 0 || std::size_t(size) > MaxFileBytes) {
        Log::Warning("MIDI file unreadable or too large: " + path);
        return nullptr;
    }
    in.seekg(0);
    bytes.resize(std::size_t(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    std::string error;
    auto seq = Parse(bytes, &error);
    if (!seq)
        Log::Warning("MIDI file " + path + " not read: " + error);
    return seq;
}

double MidiSequence::LengthSeconds() const { return AudioFormat::SecondsFromFrames(_lengthFrames); }

std::size_t MidiSequence::FirstEventAt(int64_t frame) const
{
    // Of several events on the same frame this finds the first; past the last event the result is
    // Events().size().
    auto it = std::lower_bound(_events.begin(), _events.end(), frame,
                               [](const MidiEvent& e, int64_t f) { return e.frame < f; });
    return std::size_t(it - _events.begin());
}

} // namespace engine
