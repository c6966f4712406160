// Abracadino — tests of speech: voice choice by culture code, audible speech, interruption.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/mixer/Mixer.h"
#include "engine/voice/SpeechEngine.h"

namespace engine {
namespace {

// Checks how a culture code picks a voice and how a spoken sentence starts, sounds and ends. The
// first test needs no engine object: it hands a made-up voice table to the static MatchVoice. The
// others share a mixer, one source channel and a SpeechEngine built on it; they call Speak, pull
// audio out of the mixer block by block and judge the samples, so durations are counted in
// rendered frames and not by a clock.
TEST(VoiceMatchTest, ExactCultureThenSameLanguageThenNothing)
{
    // The shape of espeak-ng's own list: tags with priorities (lower is better).
    const std::vector<VoiceInfo> voices = {
        {"gmw/en", "English (Great Britain)", {{2, "en-gb"}, {2, "en"}}},
        {"gmw/en-US", "English (America)", {{2, "en-us"}, {3, "en"}}},
        {"roa/es", "Spanish (Spain)", {{5, "es"}}},
        {"roa/es-419", "Spanish (Latin America)", {{5, "es-419"}, {6, "es-mx"}, {6, "es"}}},
        {"roa/pt", "Portuguese (Portugal)", {{5, "pt"}, {5, "pt-pt"}}},
        {"roa/pt-BR", "Portuguese (Brazil)", {{5, "pt-br"}, {6, "pt"}}},
        {"roa/fr-BE", "French (Belgium)", {{5, "fr-be"}, {8, "fr"}}},
        {"roa/fr", "French (France)", {{5, "fr-fr"}, {5, "fr"}}},
        {"gmq/nb", "Norwegian Bokmål", {{5, "nb"}, {5, "no"}}},
        {"zle/ru-LV", "Russian (Latvia)", {{2, "ru-lv"}}},
    };
    // An exact tag wins even at a worse priority: es-MX takes es-419 through es-mx at 6, though
    // roa/es has es at 5. Otherwise the lowest priority for the bare language decides, not list
    // order: fr-CA passes over fr-BE (8) for fr (5). ru-RU settles for ru-lv, another region, and
    // a lone e must not match as a prefix of en or es.
    const struct {
        const char* culture;
        const char* voice;   // null: none
    } cases[] = {
        {"en-US", "gmw/en-US"}, {"en-GB", "gmw/en"},   {"en-AU", "gmw/en"},       {"EN_us", "gmw/en-US"},
        {"es-ES", "roa/es"},    {"es-MX", "roa/es-419"}, {"es-AR", "roa/es"},     {"pt-BR", "roa/pt-BR"},
        {"pt-PT", "roa/pt"},    {"fr-FR", "roa/fr"},   {"fr-CA", "roa/fr"},       {"no-NO", "gmq/nb"},
        {"nb-NO", "gmq/nb"},    {"ru-RU", "zle/ru-LV"}, {"xx-YY", nullptr},       {"", nullptr},
        {"e", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.culture);
        const auto found = SpeechEngine::MatchVoice(c.culture, voices);
        if (c.voice)
            EXPECT_EQ(found, std::optional<std::string>(c.voice));
        else
            EXPECT_EQ(found, std::nullopt);
    }
}

class Speech : public ::testing::Test {
protected:
    // Order matters: source comes from mixer and speech from source, and they are destroyed in
    // reverse, speech first.
    std::unique_ptr<Mixer> mixer = Mixer::ForTesting();
    std::shared_ptr<MixerChannel> source = mixer->CreateSource();
    SpeechEngine speech{source};

    // Renders in 1/60 s steps until the voice has finished (at most `limit` seconds); returns
    // the seconds of output that were louder than a whisper, and the peak.
    std::pair<double, float> Listen(double limit = 15.0)
    {
        // 735 stereo frames are 1/60 s at 44100 Hz.
        std::vector<float> block(735 * 2);
        int loud = 0;
        float peak = 0;
        // The default limit gives 900 steps, so a voice that never ends fails a check instead of
        // hanging the test.
        for (int step = 0; step < int(limit * 60) && (source->IsPlaying() || speech.IsSpeaking()); ++step) {
            mixer->RenderInto(block);
            // Reads the left sample of each frame, so loud counts frames: 22050 of them make 0.5
            // s. Pauses and samples near zero are left out, which makes the result shorter than
            // the sentence lasts.
            for (std::size_t i = 0; i < block.size(); i += 2) {
                peak = std::max(peak, std::fabs(block[i]));
                loud += std::fabs(block[i]) > 0.02f;
            }
        }
        return {loud / 44100.0, peak};
    }
    std::string Voice(const char* culture)
    {
        auto v = speech.FindVoice(culture);
        EXPECT_TRUE(v) << culture;
        return v.value_or("");
    }
};

TEST_F(Speech, EveryCultureOfTheGameHasAVoice)
{
    for (const char* culture : {"es-ES", "en-US", "pt-BR", "fr-FR", "de-DE", "it-IT", "sv-SE", "ru-RU", "da-DK",
                                "fi-FI", "no-NO", "nb-NO"})
        EXPECT_TRUE(speech.FindVoice(culture)) << culture;
    EXPECT_EQ(speech.FindVoice("xx-YY"), std::nullopt);
    EXPECT_EQ(SpeechEngine::DefaultEngineName().rfind("espeak-ng", 0), 0u);
}

TEST_F(Speech, SwedishAndRussianAreHeard)
{
    const struct {
        const char* culture;
        const char* text;
    } sentences[] = {
        {"sv-SE", "Hej! Nu ska vi leka med bokstäver."},
        {"ru-RU", "Привет! Давай играть с буквами."},
    };
    for (const auto& s : sentences) {
        SCOPED_TRACE(s.culture);
        speech.Speak(s.text, Voice(s.culture));
        EXPECT_TRUE(source->IsPlaying());   // at once, before any sample exists
        const auto [seconds, peak] = Listen();
        EXPECT_GT(seconds, 0.5);
        EXPECT_GT(peak, 0.2f);
        EXPECT_FALSE(source->IsPlaying());
    }
}

TEST_F(Speech, NewSentenceInterruptsTheOneSpeaking)
{
    const std::string voice = Voice("es-ES");
    const char* first = "Había una vez una bruja muy simpática que vivía en una casa llena de letras de colores.";
    const char* second = "¡Hola!";
    speech.Speak(first, voice);
    const double firstAlone = Listen().first;
    speech.Speak(second, voice);
    const double secondAlone = Listen().first;
    // The last check below needs this margin: with rest close to secondAlone, it holds only if
    // firstAlone exceeds about 1.5 s.
    ASSERT_GT(firstAlone, 2.0);
    ASSERT_GT(secondAlone, 0.1);

    speech.Speak(first, voice);
    std::vector<float> block(735 * 2);
    for (int step = 0; step < 30; ++step)   // half a second of the long sentence
        mixer->RenderInto(block);
    speech.Speak(second, voice);
    const double rest = Listen().first;
    // Any remainder of the first sentence still sounding would push this past the 0.05 s
    // tolerance.
    EXPECT_NEAR(rest, secondAlone, 0.05);
    // Had the second sentence waited its turn, the total would come near firstAlone + secondAlone;
    // it must be at least a second shorter.
    EXPECT_LT(0.5 + rest, firstAlone + secondAlone - 1.0);
}

TEST_F(Speech, StopSilencesAtOnceAndNoVoiceSaysNothing)
{
    speech.Speak("Una frase bastante larga para poder cortarla a tiempo.", Voice("es-ES"));
    std::vector<float> block(735 * 2);
    mixer->RenderInto(block);
    speech.Stop();
    // Exactly zero: after Stop not one left sample may exceed 0.02.
    EXPECT_EQ(Listen().first, 0.0);
    speech.Speak("Nada", "");
    EXPECT_EQ(Listen().first, 0.0);
    EXPECT_FALSE(speech.IsSpeaking());
}

} // namespace
} // namespace engine
