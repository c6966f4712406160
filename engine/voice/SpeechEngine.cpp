// Abracadino — text to speech: a voice chosen by culture code, speaking through one sound source.
#include "engine/voice/SpeechEngine.h"

#include <cctype>
#include <tuple>

#include "engine/voice/EspeakWorker.h"

namespace engine {
namespace {

std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = c == '_' ? '-' : char(std::tolower(uint8_t(c)));
    return out;
}

} // namespace

SpeechEngine::SpeechEngine(std::shared_ptr<MixerChannel> output) : _output(std::move(output))
{
    // espeak-ng speaks at 22050 Hz; the worker corrects the stream should a build differ, so
    // making an engine never waits for the library to start (it starts now, on its thread).
    _stream = std::make_shared<PcmStream>(EspeakWorker::DefaultSampleRate);
    _clip = AudioClip::FromStream("speech", _stream);
    EspeakWorker::Instance();
}

SpeechEngine::~SpeechEngine()
{
    _stream->Close();
    if (_output && _output->Clip() == _clip)
        _output->Stop();
}

std::optional<std::string> SpeechEngine::MatchVoice(std::string_view culture, const std::vector<VoiceInfo>& voices)
{
    const std::string wanted = Lower(culture);
    const std::string language = wanted.substr(0, wanted.find('-'));
    if (language.empty())
        return std::nullopt;
    // Ranked by how well the tag fits, then by the library's own priority for the tag, then by
    // list order, so the answer is stable.
    std::optional<std::tuple<int, int, std::size_t>> best;
    std::string identifier;
    for (std::size_t i = 0; i < voices.size(); ++i) {
        for (const auto& [priority, tag] : voices[i].languages) {
            int fit;
            if (tag == wanted)
                fit = 0;
            else if (tag == language)
                fit = 1;
            else if (tag.size() > language.size() && tag.compare(0, language.size(), language) == 0 &&
                     tag[language.size()] == '-')
                fit = 2;
            else
                continue;
            const auto rank = std::make_tuple(fit, priority, i);
            if (!best || rank < *best) {
                best = rank;
                identifier = voices[i].identifier;
            }
        }
    }
    if (!best)
        return std::nullopt;
    return identifier;
}

std::optional<std::string> SpeechEngine::FindVoice(std::string_view culture) const
{
    return MatchVoice(culture, EspeakWorker::Instance().Voices());
}

void SpeechEngine::Speak(std::string_view text, std::string_view voice)
{
    const uint64_t utterance = _stream->CurrentUtterance() + 1;
    // Begin drops what the last sentence still had queued; the worker's stop check sees the new
    // utterance and ends that sentence's synthesis.
    _stream->Begin(utterance);
    if (_output) {
        if (_output->Clip() != _clip)
            _output->SetClip(_clip);
        if (!_output->IsPlaying())
            _output->Play();
    }
    EspeakWorker::Instance().Submit(_stream, utterance, std::string(text), std::string(voice));
}

void SpeechEngine::Stop() { _stream->Close(); }

bool SpeechEngine::IsSpeaking() const { return !_stream->Drained(); }

std::string SpeechEngine::DefaultEngineName()
{
    const std::string version = EspeakWorker::Instance().Version();
    return version.empty() ? "espeak-ng" : "espeak-ng " + version;
}

} // namespace engine
