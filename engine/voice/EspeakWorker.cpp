// Abracadino — the one thread that owns espeak-ng, for the whole process.
#include "engine/voice/EspeakWorker.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Speech starts with a few tens of milliseconds of near silence; skipping it makes the voice
// answer sooner. A 5 ms lead-in before the first audible sample keeps the onset soft.
constexpr int AudibleLevel = 300;
constexpr std::size_t LeadInSamples = 110;

EspeakWorker* g_worker = nullptr;

int SynthCallback(short* samples, int count, espeak_EVENT*)
{
    return g_worker ? g_worker->OnSynth(samples, count) : 1;
}

std::vector<VoiceInfo> ListVoices()
{
    std::vector<VoiceInfo> voices;
    const espeak_VOICE** list = espeak_ListVoices(nullptr);
    for (int i = 0; list && list[i]; ++i) {
        const espeak_VOICE* v = list[i];
        if (!v->identifier || std::strncmp(v->identifier, "mb/", 3) == 0)
            continue;   // MBROLA voices need databases this game does not ship
        VoiceInfo info;
        info.identifier = v->identifier;
        info.name = v->name ? v->name : v->identifier;
        // Priority byte, NUL-terminated tag, ..., then a zero priority byte.
        for (const char* p = v->languages; p && *p;) {
            const int priority = uint8_t(*p);
            const char* tag = p + 1;
            std::string lower(tag);
            for (char& c : lower)
                c = char(std::tolower(uint8_t(c)));
            info.languages.emplace_back(priority, lower);
            p = tag + std::strlen(tag) + 1;
        }
        voices.push_back(std::move(info));
    }
    return voices;
}

} // namespace

EspeakWorker& EspeakWorker::Instance()
{
    // Made on first use and joined at exit; espeak-ng must not be driven from two threads, and
    // this is the only place that drives it.
    static EspeakWorker worker;
    return worker;
}

EspeakWorker::EspeakWorker()
{
    g_worker = this;
    _thread = std::thread(&EspeakWorker::GuardedRun, this);
}

void EspeakWorker::GuardedRun(EspeakWorker* self)
{
    // espeak-ng 1.51 sometimes reads on past the end of a word buffer of its own until it meets a
    // space (Spanish "colores" does it). On a thread's stack that scan can run off the top and
    // crash the game; a band of spaces above the library's frames ends it inside our memory.
    std::array<char, 16384> spaces;
    spaces.fill(' ');
    asm volatile("" : : "r"(spaces.data()) : "memory");
    self->Run();
    asm volatile("" : : "r"(spaces.data()) : "memory");
}

EspeakWorker::~EspeakWorker()
{
    {
        std::lock_guard lock(_mutex);
        _quit = true;
        _queue.clear();
    }
    _changed.notify_all();
    if (_thread.joinable())
        _thread.join();
    g_worker = nullptr;
}

void EspeakWorker::WaitReady()
{
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [&] { return _ready; });
}

bool EspeakWorker::Available()
{
    WaitReady();
    return _available;
}

int EspeakWorker::SampleRate()
{
    WaitReady();
    return _sampleRate;
}

const std::vector<VoiceInfo>& EspeakWorker::Voices()
{
    WaitReady();
    return _voices;
}

std::string EspeakWorker::Version()
{
    WaitReady();
    return _version;
}

void EspeakWorker::Submit(std::shared_ptr<PcmStream> stream, uint64_t utterance, std::string text, std::string voice)
{
    {
        std::lock_guard lock(_mutex);
        // Only the newest sentence of a stream matters: older ones would be dropped anyway.
        for (auto it = _queue.begin(); it != _queue.end();)
            it = it->stream == stream ? _queue.erase(it) : it + 1;
        _queue.push_back({std::move(stream), utterance, std::move(text), std::move(voice)});
    }
    _changed.notify_all();
}

void EspeakWorker::Start()
{
    // DONT_EXIT: without it the library ends the process when its data is missing.
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 20, nullptr, espeakINITIALIZE_DONT_EXIT);
    std::vector<VoiceInfo> voices;
    std::string version;
    if (rate > 0) {
        espeak_SetSynthCallback(SynthCallback);
        voices = ListVoices();
        const char* data = nullptr;
        const char* v = espeak_Info(&data);
        version = v ? v : "";
    } else {
        Log::Error("espeak-ng could not start (is espeak-ng-data installed?); the game speaks nothing");
    }
    std::lock_guard lock(_mutex);
    _available = rate > 0;
    if (rate > 0)
        _sampleRate = rate;
    _voices = std::move(voices);
    _version = std::move(version);
    _ready = true;
    _changed.notify_all();
}

void EspeakWorker::Run()
{
    Start();
    std::unique_lock lock(_mutex);
    while (true) {
        _changed.wait(lock, [&] { return _quit || !_queue.empty(); });
        if (_quit)
            break;
        Request request = std::move(_queue.front());
        _queue.pop_front();
        lock.unlock();
        Speak(request);
        lock.lock();
    }
    lock.unlock();
    if (_available)
        espeak_Terminate();
}

bool EspeakWorker::SelectVoice(const std::string& voice)
{
    if (voice == _currentVoice)
        return true;
    // By identifier first ("gmq/sv" is one exact voice), then by language tag.
    bool ok = espeak_SetVoiceByName(voice.c_str()) == EE_OK;
    if (!ok) {
        espeak_VOICE wanted{};
        wanted.languages = voice.c_str();
        ok = espeak_SetVoiceByProperties(&wanted) == EE_OK;
    }
    _currentVoice = ok ? voice : std::string();
    return ok;
}

void EspeakWorker::Speak(Request& request)
{
    PcmStream& stream = *request.stream;
    if (stream.CurrentUtterance() != request.utterance)
        return;   // interrupted before it started
    if (!_available || request.voice.empty() || request.text.empty()) {
        stream.End(request.utterance);
        return;
    }
    if (!SelectVoice(request.voice)) {
        Log::Warning("No speech voice \"" + request.voice + "\"; the sentence stays silent");
        stream.End(request.utterance);
        return;
    }
    if (stream.SourceRate() != _sampleRate)
        stream.SetSourceRate(_sampleRate);
    _current = &request;
    _heard = false;
    _preRoll.clear();
    espeak_Synth(request.text.c_str(), request.text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    _current = nullptr;
    stream.End(request.utterance);
}

int EspeakWorker::OnSynth(const short* samples, int count)
{
    if (!_current || _quit || _current->stream->CurrentUtterance() != _current->utterance)
        return 1;   // a newer sentence (or shutdown): stop synthesising this one now
    if (samples && count > 0)
        Deliver(samples, count);
    return 0;
}

void EspeakWorker::Deliver(const short* samples, int count)
{
    PcmStream& stream = *_current->stream;
    const uint64_t utterance = _current->utterance;
    if (_heard) {
        stream.Push(utterance, samples, std::size_t(count));
        return;
    }
    int first = 0;
    while (first < count && std::abs(int(samples[first])) < AudibleLevel)
        ++first;
    if (first == count) {
        _preRoll.insert(_preRoll.end(), samples, samples + count);
        if (_preRoll.size() > LeadInSamples)
            _preRoll.erase(_preRoll.begin(), _preRoll.end() - std::ptrdiff_t(LeadInSamples));
        return;
    }
    _heard = true;
    _preRoll.insert(_preRoll.end(), samples, samples + first);
    const std::size_t lead = std::min(_preRoll.size(), LeadInSamples);
    stream.Push(utterance, _preRoll.data() + (_preRoll.size() - lead), lead);
    stream.Push(utterance, samples + first, std::size_t(count - first));
    _preRoll.clear();
}

} // namespace engine
