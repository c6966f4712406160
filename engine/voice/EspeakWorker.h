// Abracadino — the one thread that owns espeak-ng, for the whole process.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/mixer/PcmStream.h"
#include "engine/voice/VoiceInfo.h"

namespace engine {

// espeak-ng keeps global state and crashes when two threads call it, so every call happens on
// this thread, and there is one of it however many speech engines exist. Requests queue; a
// request whose stream has moved on to a newer utterance is skipped, and one that becomes stale
// while it is being synthesised stops within a fraction of a millisecond (the synthesis callback
// says stop; espeak_Cancel would wait for the end of the sentence).
class EspeakWorker {
public:
    static constexpr int DefaultSampleRate = 22050;

    static EspeakWorker& Instance();
    ~EspeakWorker();
    EspeakWorker(const EspeakWorker&) = delete;
    EspeakWorker& operator=(const EspeakWorker&) = delete;

    // These wait for the library to have started (a few milliseconds, once).
    bool Available();
    int SampleRate();                       // 22050 for espeak-ng
    const std::vector<VoiceInfo>& Voices();
    std::string Version();                  // "1.51"

    void Submit(std::shared_ptr<PcmStream> stream, uint64_t utterance, std::string text, std::string voice);

    // The synthesis callback's body (worker thread): 1 asks the library to stop.
    int OnSynth(const short* samples, int count);

private:
    struct Request {
        std::shared_ptr<PcmStream> stream;
        uint64_t utterance = 0;
        std::string text;
        std::string voice;
    };

    EspeakWorker();
    static void GuardedRun(EspeakWorker* self);
    void Run();
    void Start();
    void WaitReady();
    void Speak(Request& request);
    bool SelectVoice(const std::string& voice);
    void Deliver(const short* samples, int count);

    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<Request> _queue;
    std::atomic<bool> _quit{false};
    bool _ready = false;
    bool _available = false;
    int _sampleRate = DefaultSampleRate;
    std::string _version;
    std::vector<VoiceInfo> _voices;

    // Worker only.
    Request* _current = nullptr;
    std::string _currentVoice;
    bool _heard = false;              // the sentence's first audible sample has gone out
    std::vector<int16_t> _preRoll;    // the quiet moment kept just before it

    std::thread _thread;
};

} // namespace engine
