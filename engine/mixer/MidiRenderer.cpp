// Abracadino — the one worker thread that renders every playing MIDI stream ahead, with FluidSynth.
#include "engine/mixer/MidiRenderer.h"

#include <fcntl.h>
#include <fluidsynth.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef __unix__
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "engine/mixer/AudioFormat.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int ChunkFrames = 1024;
constexpr int MinChunkFrames = 256;
// Loops longer than this (about 12 s) are kept in a file rather than in memory.
constexpr int64_t FileFromBytes = 2 * 1024 * 1024;
// So are phrases that store more than this (a tenth of a second); the game's take 170-830 KiB.
constexpr std::size_t PhraseFileFromBytes = 16 * 1024;

// Where long loops are written: the user's cache folder (a disk, not memory), else the
// system's temporary folder. Set ABRA_CACHE_DIR to choose another.
std::string CacheFolder()
{
    namespace fs = std::filesystem;
    fs::path dir;
    if (const char* env = std::getenv("ABRA_CACHE_DIR"); env && *env)
        dir = env;
    else if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        dir = fs::path(xdg) / "abracadino";
    else if (const char* home = std::getenv("HOME"); home && *home)
        dir = fs::path(home) / ".cache" / "abracadino";
    std::error_code ec;
    if (dir.empty() || (!fs::create_directories(dir, ec) && !fs::is_directory(dir, ec)))
        dir = fs::temp_directory_path(ec);
    return dir.string();
}

// A file of `bytes` zeros that has no name, so nothing is left behind however the game ends;
// -1 when none can be made.
int OpenNamelessFile(int64_t bytes)
{
#ifdef __unix__
    const std::string dir = CacheFolder();
    int fd = -1;
#ifdef O_TMPFILE
    fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
    if (fd < 0) {
        std::string name = dir + "/abracadino-music-XXXXXX";
        fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0)
            unlink(name.c_str());
    }
    if (fd >= 0 && ftruncate(fd, off_t(bytes)) != 0) {
        close(fd);
        fd = -1;
    }
    return fd;
#else
    (void)bytes;
    return -1;
#endif
}

// A piece that does not loop ends with a 10 ms fade, so a tail still ringing is not cut with a click.
constexpr int EndFadeFrames = AudioFormat::SampleRate / 100;

void ForwardFluidLog(int level, const char* message, void*)
{
    if (level <= FLUID_WARN)
        Log::Warning(std::string("FluidSynth: ") + (message ? message : ""));
}

void RouteFluidLogOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        fluid_set_log_function(FLUID_PANIC, ForwardFluidLog, nullptr);
        fluid_set_log_function(FLUID_ERR, ForwardFluidLog, nullptr);
        fluid_set_log_function(FLUID_WARN, ForwardFluidLog, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    });
}

std::vector<std::string> SoundFontCandidates()
{
    std::vector<std::string> paths;
    if (const char* env = std::getenv("ABRA_SOUNDFONT"); env && *env)
        paths.emplace_back(env);
    paths.emplace_back("/usr/share/sounds/sf2/TimGM6mb.sf2");     // timgm6mb-soundfont
    paths.emplace_back("/usr/share/sounds/sf2/default-GM.sf2");
    paths.emplace_back("/usr/share/soundfonts/default.sf2");
    return paths;
}

// A stream's synthesiser sees the shared sound font through this stand-in, whose presets are
// the loaded font's own: presets take the synthesiser as an argument when they start a note,
// and dynamic sample loading counts references inside the font, so sharing is safe as long as
// one thread drives every synthesiser and the loaded font outlives them all.
const char* SharedName(fluid_sfont_t*) { return "shared"; }
fluid_preset_t* SharedPreset(fluid_sfont_t* sfont, int bank, int program)
{
    return fluid_sfont_get_preset(static_cast<fluid_sfont_t*>(fluid_sfont_get_data(sfont)), bank, program);
}
void SharedIterationStart(fluid_sfont_t* sfont)
{
    fluid_sfont_iteration_start(static_cast<fluid_sfont_t*>(fluid_sfont_get_data(sfont)));
}
fluid_preset_t* SharedIterationNext(fluid_sfont_t* sfont)
{
    return fluid_sfont_iteration_next(static_cast<fluid_sfont_t*>(fluid_sfont_get_data(sfont)));
}
int SharedFree(fluid_sfont_t* sfont)
{
    delete_fluid_sfont(sfont);
    return 0;
}

void Apply(fluid_synth_t* synth, MidiStream& stream, const MidiEvent& e)
{
    const int ch = e.Channel();
    switch (e.Kind()) {
    case 0x80:
        stream.heldNotes.reset(std::size_t(ch * 128 + e.data1));
        if (synth)
            fluid_synth_noteoff(synth, ch, e.data1);
        break;
    case 0x90:
        stream.heldNotes.set(std::size_t(ch * 128 + e.data1));
        if (synth)
            fluid_synth_noteon(synth, ch, e.data1, e.data2);
        break;
    case 0xA0:
        if (synth)
            fluid_synth_key_pressure(synth, ch, e.data1, e.data2);
        break;
    case 0xB0:
        if (synth)
            fluid_synth_cc(synth, ch, e.data1, e.data2);
        break;
    case 0xC0:
        if (synth)
            fluid_synth_program_change(synth, ch, e.data1);
        break;
    case 0xD0:
        if (synth)
            fluid_synth_channel_pressure(synth, ch, e.data1);
        break;
    case 0xE0:
        if (synth)
            fluid_synth_pitch_bend(synth, ch, (e.data2 << 7) | e.data1);
        break;
    default:
        break;
    }
}

// Notes still held where the sequence ends or starts over would otherwise ring for ever; a
// note-off keeps their natural release, so the join stays smooth.
void ReleaseHeld(fluid_synth_t* synth, MidiStream& stream)
{
    if (stream.heldNotes.none())
        return;
    for (std::size_t i = 0; i < stream.heldNotes.size(); ++i)
        if (stream.heldNotes.test(i) && synth)
            fluid_synth_noteoff(synth, int(i / 128), int(i % 128));
    stream.heldNotes.reset();
}

} // namespace

MidiRenderer::MidiRenderer() : _chunk(std::size_t(ChunkFrames) * 2, 0.0f)
{
    _thread = std::thread([this] { Run(); });
}

MidiRenderer::~MidiRenderer()
{
    {
        std::lock_guard lock(_mutex);
        _quit = true;
    }
    _work.notify_all();
    _thread.join();
}

std::shared_ptr<MidiStream> MidiRenderer::Start(std::shared_ptr<const MidiSequence> sequence, int64_t startFrame,
                                                bool loop)
{
    auto stream = std::make_shared<MidiStream>(std::move(sequence), startFrame, loop);
    _liveStarts.fetch_add(1, std::memory_order_relaxed);
    {
        std::lock_guard lock(_mutex);
        _streams.push_back(stream);
    }
    _work.notify_one();
    return stream;
}

void MidiRenderer::Wake() { _work.notify_one(); }

void MidiRenderer::WaitFor(MidiStream& stream, int frames)
{
    frames = std::min(frames, MidiStream::CapacityFrames);
    if (stream.Available() >= frames || stream.EndWritten())
        return;
    stream.Want(frames);
    std::unique_lock lock(_mutex);
    _work.notify_one();
    _done.wait(lock, [&] { return stream.Available() >= frames || stream.EndWritten() || stream.Released() || _quit; });
}

std::string MidiRenderer::SoundFontPath()
{
    std::unique_lock lock(_mutex);
    _done.wait(lock, [&] { return _ready; });
    return _soundFontPath;
}

void MidiRenderer::LoadSoundFont()
{
    RouteFluidLogOnce();
    _settings = new_fluid_settings();
    fluid_settings_setnum(_settings, "synth.sample-rate", AudioFormat::SampleRate);
    // Only the samples of the instruments a piece selects are read from the font.
    fluid_settings_setint(_settings, "synth.dynamic-sample-loading", 1);
    fluid_settings_setint(_settings, "synth.lock-memory", 0);
    // One thread drives every synthesiser, so FluidSynth's own locking is dead weight.
    fluid_settings_setint(_settings, "synth.threadsafe-api", 0);
    fluid_settings_setint(_settings, "synth.cpu-cores", 1);
    fluid_settings_setint(_settings, "synth.polyphony", 96);
    // The pieces send reverb, never chorus; leaving chorus off saves a third of the effect cost.
    fluid_settings_setint(_settings, "synth.chorus.active", 0);
    fluid_settings_setint(_settings, "synth.reverb.active", 1);
    fluid_settings_setnum(_settings, "synth.gain", 1.0);

    _host = new_fluid_synth(_settings);
    std::string loaded;
    if (_host) {
        for (const auto& path : SoundFontCandidates()) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(path, ec))
                continue;
            const int id = fluid_synth_sfload(_host, path.c_str(), 0);
            if (id != FLUID_FAILED) {
                _soundFont = fluid_synth_get_sfont_by_id(_host, id);
                loaded = path;
                break;
            }
        }
    }
    if (loaded.empty())
        Log::Error("No General MIDI sound font could be loaded (install timgm6mb-soundfont or set "
                   "ABRA_SOUNDFONT); music and phrases play as silence");
    std::lock_guard lock(_mutex);
    _soundFontPath = loaded;
    _ready = true;
    _done.notify_all();
}

void MidiRenderer::UnloadSoundFont()
{
    if (!_host || !_soundFont)
        return;
    delete_fluid_synth(_host);   // frees the loaded font with it
    _host = nullptr;
    _soundFont = nullptr;
    _unloaded = true;
#ifdef __GLIBC__
    // The font's samples came in many small blocks: give the freed pages back to the system.
    malloc_trim(0);
#endif
}

void MidiRenderer::ReloadSoundFont()
{
    if (!_unloaded)
        return;
    _unloaded = false;
    std::string path;
    {
        std::lock_guard lock(_mutex);
        path = _soundFontPath;
    }
    _host = new_fluid_synth(_settings);
    const int id = _host ? fluid_synth_sfload(_host, path.c_str(), 0) : FLUID_FAILED;
    if (id != FLUID_FAILED)
        _soundFont = fluid_synth_get_sfont_by_id(_host, id);
    else
        Log::Warning("The sound font " + path + " could not be read again; music plays as silence");
}

void MidiRenderer::Setup(MidiStream& stream)
{
    stream.started = true;
    ReloadSoundFont();
    if (_soundFont) {
        stream.synth = new_fluid_synth(_settings);
        fluid_sfont_t* shared = stream.synth ? new_fluid_sfont(SharedName, SharedPreset, SharedIterationStart,
                                                               SharedIterationNext, SharedFree)
                                             : nullptr;
        if (shared) {
            fluid_sfont_set_data(shared, _soundFont);
            fluid_synth_add_sfont(stream.synth, shared);
            // Channels choose their presets when reset, which has to come after the font.
            fluid_synth_system_reset(stream.synth);
        }
    }
    // Starting inside the piece: the instruments and controllers set before that point apply,
    // the notes do not.
    const auto& events = stream.Sequence()->Events();
    std::size_t i = 0;
    while (i < events.size() && events[i].frame < stream.cursor) {
        if (!events[i].IsNote())
            Apply(stream.synth, stream, events[i]);
        ++i;
    }
    stream.nextEvent = i;
}

void MidiRenderer::Free(MidiStream& stream)
{
    if (stream.synth)
        delete_fluid_synth(stream.synth);
    stream.synth = nullptr;
}

void MidiRenderer::RenderChunk(MidiStream& stream, int frames)
{
    bool ended = false;
    const int done = Synthesize(stream, _chunk.data(), frames, ended);
    if (done > 0)
        stream.Write(_chunk.data(), done);
    if (ended) {
        Free(stream);
        stream.MarkEndWritten();
    }
}

std::shared_ptr<BakedPiece> MidiRenderer::Bake(std::shared_ptr<const MidiSequence> sequence, bool loop)
{
    auto piece = std::make_shared<BakedPiece>();
    piece->length = sequence ? sequence->LengthFrames() : 0;
    piece->loop = loop;
    {
        std::lock_guard lock(_mutex);
        _bakes.push_back({piece, std::make_shared<MidiStream>(std::move(sequence), 0, loop), 0});
    }
    _work.notify_one();
    return piece;
}

void MidiRenderer::WaitFor(const BakedPiece& piece)
{
    std::unique_lock lock(_mutex);
    _work.notify_one();
    _done.wait(lock, [&] { return piece.ready.load(std::memory_order_acquire) || _quit; });
}

void MidiRenderer::BakeChunk()
{
    // Worker, without the lock: the job stays at the front until it is done.
    BakeJob* job = nullptr;
    {
        std::lock_guard lock(_mutex);
        if (_bakes.empty())
            return;
        job = &_bakes.front();
    }
    BakedPiece& piece = *job->piece;
    const int64_t length = piece.length;
    // A loop's rendering goes on round it for two seconds more, each frame overwriting the one
    // a pass earlier: the opening then carries the release tails and reverb of the loop's end,
    // as every later pass does, and a short loop is taken from its settled passes. A phrase
    // renders once from the top, as it sounds when played live.
    const int64_t tail = piece.loop ? 2 * AudioFormat::SampleRate : 0;
    if (!job->begun) {
        job->begun = true;
        if (piece.loop && length * 4 >= FileFromBytes)
            job->file = OpenNamelessFile(length * 4);
        if (job->file < 0)
            piece.frames.assign(std::size_t(std::max<int64_t>(length, 0)) * 2, 0);
    }
    bool ended = false;
    const int n = length > 0 ? Synthesize(*job->state, _chunk.data(), int(std::min<int64_t>(ChunkFrames, length + tail - job->done)), ended) : 0;
    if (job->file >= 0 && !WriteToFile(*job, job->done % length, n)) {
        // The disk is full or gone: the piece goes on in memory, with what the file holds.
        piece.frames.assign(std::size_t(length) * 2, 0);
#ifdef __unix__
        (void)!pread(job->file, piece.frames.data(), std::size_t(length) * 4, 0);
        close(job->file);
#endif
        job->file = -1;
    }
    if (job->file < 0) {
        for (int i = 0; i < n; ++i) {
            const int64_t at = (job->done + i) % std::max<int64_t>(length, 1);
            for (int c = 0; c < 2; ++c) {
                const float v = std::clamp(_chunk[std::size_t(i) * 2 + c], -1.0f, 1.0f);
                piece.frames[std::size_t(at) * 2 + c] = int16_t(std::lrint(v * 32767.0f));
            }
        }
    }
    job->done += n;
    if (job->done < length + tail && n > 0 && !ended)
        return;
    Free(*job->state);
    if (job->file >= 0) {
        if (piece.MapFile(job->file, length)) {
            std::lock_guard lock(_mutex);
            _mapped.push_back(job->piece);
        } else {
            piece.frames.assign(std::size_t(length) * 2, 0);
#ifdef __unix__
            (void)!pread(job->file, piece.frames.data(), std::size_t(length) * 4, 0);
#endif
        }
#ifdef __unix__
        close(job->file);
#endif
        job->file = -1;
    }
    bool inFile = false;
    if (!piece.loop) {
        Compact(piece);
        inFile = MoveToFile(piece);
    }
    std::lock_guard lock(_mutex);
    if (inFile)
        _mapped.push_back(job->piece);
    piece.ready.store(true, std::memory_order_release);
    _bakes.erase(_bakes.begin());
}

bool MidiRenderer::WriteToFile(BakeJob& job, int64_t at, int n)
{
#ifdef __unix__
    _pcm.resize(std::size_t(ChunkFrames) * 2);
    for (int i = 0; i < n * 2; ++i)
        _pcm[std::size_t(i)] = int16_t(std::lrint(std::clamp(_chunk[std::size_t(i)], -1.0f, 1.0f) * 32767.0f));
    // A loop's join wraps round to the opening: at most two runs.
    const int64_t length = job.piece->length;
    const int first = int(std::min<int64_t>(n, length - at));
    auto put = [&](const int16_t* from, int frames, int64_t to) {
        const std::size_t bytes = std::size_t(frames) * 4;
        return frames == 0 || pwrite(job.file, from, bytes, off_t(to * 4)) == ssize_t(bytes);
    };
    return put(_pcm.data(), first, at) && put(_pcm.data() + first * 2, n - first, 0);
#else
    (void)job, (void)at, (void)n;
    return false;
#endif
}

bool MidiRenderer::MoveToFile(BakedPiece& piece)
{
#ifdef __unix__
    const std::size_t bytes = piece.frames.size() * sizeof(int16_t);
    if (bytes < PhraseFileFromBytes)
        return false;
    const int fd = OpenNamelessFile(int64_t(bytes));
    if (fd < 0)
        return false;
    const bool written = pwrite(fd, piece.frames.data(), bytes, 0) == ssize_t(bytes);
    const bool mapped = written && piece.MapFile(fd, int64_t(piece.frames.size()) / piece.channels, piece.channels);
    close(fd);
    if (!mapped)
        return false;   // it stays in memory, as it was
    std::vector<int16_t>().swap(piece.frames);
    return true;
#else
    (void)piece;
    return false;
#endif
}

void MidiRenderer::LetPlayedPagesGo()
{
    // Every second or so: each playing long loop keeps only what was read since.
    const auto now = std::chrono::steady_clock::now();
    if (now - _lastLetGo < std::chrono::seconds(1))
        return;
    _lastLetGo = now;
    for (const auto& piece : _mapped)
        piece->LetPlayedPagesGo();
}

void MidiRenderer::Compact(BakedPiece& piece)
{
    // What follows the last audible frame reads as silence; a phrase whose channels never
    // differ by more than the last bit is kept once.
    constexpr int Quiet = 1;
    const auto& f = piece.frames;
    std::size_t stored = f.size() / 2;
    while (stored > 0 && std::abs(f[stored * 2 - 2]) <= Quiet && std::abs(f[stored * 2 - 1]) <= Quiet)
        --stored;
    bool same = true;
    for (std::size_t i = 0; i < stored && same; ++i)
        same = std::abs(f[i * 2] - f[i * 2 + 1]) <= Quiet;
    std::vector<int16_t> kept;
    if (same) {
        kept.resize(stored);
        for (std::size_t i = 0; i < stored; ++i)
            kept[i] = f[i * 2];
        piece.channels = 1;
    } else {
        kept.assign(f.begin(), f.begin() + std::ptrdiff_t(stored * 2));
    }
    piece.frames = std::move(kept);
}

int MidiRenderer::Synthesize(MidiStream& stream, float* buf, int frames, bool& ended)
{
    if (!stream.started)
        Setup(stream);
    const MidiSequence& seq = *stream.Sequence();
    const auto& events = seq.Events();
    const int64_t length = seq.LengthFrames();
    int done = 0;
    ended = false;
    while (done < frames) {
        if (stream.cursor >= length) {
            while (stream.nextEvent < events.size())
                Apply(stream.synth, stream, events[stream.nextEvent++]);
            ReleaseHeld(stream.synth, stream);
            if (stream.Loop() && length > 0) {
                // Same synthesiser, sequence from the top: release tails and reverb carry
                // over the join exactly as they would inside the piece.
                stream.cursor = 0;
                stream.nextEvent = 0;
                continue;
            }
            ended = true;
            break;
        }
        while (stream.nextEvent < events.size() && events[stream.nextEvent].frame <= stream.cursor)
            Apply(stream.synth, stream, events[stream.nextEvent++]);
        int64_t until = length;
        if (stream.nextEvent < events.size())
            until = std::min(until, events[stream.nextEvent].frame);
        const int n = int(std::min<int64_t>(frames - done, until - stream.cursor));
        float* out = buf + done * 2;
        if (stream.synth)
            fluid_synth_write_float(stream.synth, n, out, 0, 2, out, 1, 2);
        else
            std::fill(out, out + n * 2, 0.0f);
        if (!stream.Loop()) {
            for (int i = 0; i < n; ++i) {
                const int64_t left = length - (stream.cursor + i);
                if (left < EndFadeFrames) {
                    const float g = float(left) / EndFadeFrames;
                    out[i * 2] *= g;
                    out[i * 2 + 1] *= g;
                }
            }
        }
        stream.cursor += n;
        done += n;
    }
    return done;
}

void MidiRenderer::Run()
{
    LoadSoundFont();
    std::unique_lock lock(_mutex);
    while (!_quit) {
        LetPlayedPagesGo();
        std::vector<std::shared_ptr<MidiStream>> finished;
        std::shared_ptr<MidiStream> next;
        int fewest = INT_MAX;
        for (auto it = _streams.begin(); it != _streams.end();) {
            auto& s = *it;
            if (s->Released() || s->EndWritten()) {
                finished.push_back(std::move(s));
                it = _streams.erase(it);
                continue;
            }
            const int have = s->Available();
            const int ahead = std::max(AheadFrames, s->Wanted());
            if (have < LowFrames || have < s->Wanted())
                s->filling = true;
            else if (have >= ahead || s->Free() < MinChunkFrames)
                s->filling = false;
            if (s->filling && have < fewest) {
                fewest = have;
                next = s;
            }
            ++it;
        }
        if (!finished.empty()) {
            lock.unlock();
            for (auto& s : finished)
                Free(*s);
            finished.clear();   // the last reference may go here: on this thread, not the mixer's
            lock.lock();
            _done.notify_all();
            continue;
        }
        if (!next && !_bakes.empty()) {
            // Spare time: a piece to bake. Live streams are looked at again after each chunk.
            lock.unlock();
            BakeChunk();
            lock.lock();
            _done.notify_all();
            continue;
        }
        if (!next) {
            // A consumer's wake-up can slip in between the check and the wait; the consumer
            // asks again at its next block, and the timeout is only a last resort.
            if (_streams.empty()) {
                // Nothing to render for a while (the game rests on a screen whose music is
                // baked): the sound font goes, and comes back (23 ms) with the next piece.
                if (_work.wait_for(lock, std::chrono::seconds(IdleSecondsBeforeUnload)) == std::cv_status::timeout &&
                    _streams.empty() && _bakes.empty() && !_quit) {
                    lock.unlock();
                    UnloadSoundFont();
                    lock.lock();
                }
            } else
                _work.wait_for(lock, std::chrono::milliseconds(50));
            continue;
        }
        lock.unlock();
        RenderChunk(*next, std::min(ChunkFrames, next->Free()));
        next.reset();
        lock.lock();
        _done.notify_all();
    }
    lock.unlock();
    for (auto& s : _streams)
        Free(*s);
    _streams.clear();
    for (auto& job : _bakes) {
        Free(*job.state);
#ifdef __unix__
        if (job.file >= 0)
            close(job.file);
#endif
        job.piece->abandoned.store(true, std::memory_order_release);
    }
    _bakes.clear();
    if (_host)
        delete_fluid_synth(_host);
    if (_settings)
        delete_fluid_settings(_settings);
    _host = nullptr;
    _settings = nullptr;
    _soundFont = nullptr;
}

} // namespace engine
