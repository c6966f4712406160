// Abracadino — the voice: culture by saved language, the switch, and speaking at once.
#include "support/EngineFixture.h"

#include "core/DatosJuego.h"
#include "core/LocalizationManager.h"
#include "core/VoiceManager.h"
#include "engine/scene/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/store/Settings.h"

using namespace engine;

namespace {

// Drives a VoiceManager that sits beside an AudioSource on one object, and checks which culture it
// picks, what it speaks and when it stays quiet. The culture, the last sentence and the
// initialized flag are statics, so SetUp resets them and empties the settings store. A test saves
// its language first and then calls MakeManager, whose single frame lets the manager settle on a
// voice. The letter-name test is apart from this: it calls the static Hablado with no engine at
// all.
class VoiceManagerTest : public test::EngineFixture {
protected:
    void SetUp() override
    {
        // Set ahead of the base SetUp, so the flag is already in force when that runs.
        withAudio = true;
        EngineFixture::SetUp();
        VoiceManager::ResetShared();
        Services::settings().Clear();
    }
    AudioSource* MakeManager()
    {
        auto* go = scene().CreateObject("VoiceManager");
        auto* source = go->AddComponent<AudioSource>();
        go->AddComponent<VoiceManager>();
        Step();
        return source;
    }
};

} // namespace

TEST_F(VoiceManagerTest, TheVoiceFollowsTheSavedLanguage)
{
    // A saved code the texts do not have (from the device: da, fi, no) speaks the language of
    // the texts on the screen, never Danish over Spanish sentences.
    struct Case {
        const char* idioma;
        const char* texts;   // the language the texts are shown in
        const char* culture;
        const char* voicePrefix; // the language of the voice that speaks
    } cases[] = {
        {"sv", "sv", "sv-SE", "sv"}, {"ru", "ru", "ru-RU", "ru"}, {"es", "es", "es-ES", "es"},
        {"de", "de", "de-DE", "de"}, {"en", "en", "en-US", "en"}, {"da", "es", "es-ES", "es"},
        {"fi", "sv", "sv-SE", "sv"}, {"no", "en", "en-US", "en"}, {"xx", "fr", "fr-FR", "fr"},
    };
    for (auto& c : cases) {
        // The culture is static, so the one chosen for the previous row is dropped before the next
        // language is saved.
        VoiceManager::ResetShared();
        LocalizationManager::SetLanguage(c.texts);
        DatosJuego::SetIdioma(c.idioma);
        // The load and its frame come before MakeManager, so the new object is created in the new
        // scene and not in the one being left.
        SceneManager::LoadScene("TestScene");
        Step();
        auto* source = MakeManager();
        EXPECT_EQ(VoiceManager::VoiceLanguage, c.culture) << c.idioma;
        VoiceManager::TTSRead("hola");
        // espeak names its voices by family and language: "gmq/sv".
        std::string voice = source->voiceName();
        // For "gmq/sv" this keeps "sv". A name without a slash stays whole, because npos + 1 wraps
        // round to 0.
        std::string language = voice.substr(voice.rfind('/') + 1);
        EXPECT_EQ(language.substr(0, 2), c.voicePrefix) << c.idioma << " spoke with " << voice;
        EXPECT_TRUE(source->isSpeaking()) << c.idioma;
    }
}

TEST_F(VoiceManagerTest, RemoteSettingsChangeTheSpanishCultureAndTheSwitchSilencesIt)
{
    // Must be saved before the manager's first frame, when the culture is chosen; without it "es"
    // gives es-ES, as in the test above.
    Services::settings().SetString("SpanishCode", "es-MX");
    DatosJuego::SetIdioma("es");
    auto* source = MakeManager();
    EXPECT_EQ(VoiceManager::VoiceLanguage, "es-MX");
    // Long on purpose: the voice must still be busy when the switch is turned off.
    VoiceManager::TTSRead("una frase larga que el interruptor corta por la mitad");
    ASSERT_TRUE(source->isSpeaking());
    VoiceManager::Instance()->SetVoiceEnabled(false);
    EXPECT_FALSE(source->isSpeaking()) << "switched off mid-sentence, it stops there";
    EXPECT_FALSE(DatosJuego::Voz());
    VoiceManager::TTSRead("no digas nada");
    EXPECT_FALSE(source->isSpeaking());
    // The source was already silent, so only lastSpoken can tell that the text was turned away.
    EXPECT_NE(VoiceManager::lastSpoken(), "no digas nada");
}

TEST_F(VoiceManagerTest, WithoutAManagerNothingIsSpokenAndItSaysSo)
{
    VoiceManager::TTSRead("hola");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No hay instance de voiceManager"));
}

TEST_F(VoiceManagerTest, ReadingBeforeTheFirstFrameChoosesTheVoiceThere)
{
    DatosJuego::SetIdioma("it");
    auto* go = scene().CreateObject("VoiceManager");
    go->AddComponent<AudioSource>();
    go->AddComponent<VoiceManager>();
    // No frame has run since the manager was added, so TTSRead has to do the choosing itself.
    VoiceManager::TTSRead("ciao");
    EXPECT_TRUE(VoiceManager::initialized);
    EXPECT_EQ(VoiceManager::VoiceLanguage, "it-IT");
}

TEST(VoiceText, LetterKeysLeftInASentenceAreSpokenAsLetterNames)
{
    // Only a single letter inside closed brackets is replaced: by its Spanish name in es-ES and
    // es-MX, by the bare letter in en-US.
    struct Case {
        const char* text;
        const char* culture;
        const char* spoken;
    } cases[] = {
        {"Recoge la letra [Y].", "es-ES", "Recoge la letra ye."},
        {"Recoge la letra [W].", "es-ES", "Recoge la letra uve doble."},
        {"[b] y [Ñ]", "es-MX", "be y eñe"},
        {"Collect the letter [B].", "en-US", "Collect the letter B."},
        {"Recoge el número 3", "es-ES", "Recoge el número 3"},
        {"a [long bracket] stays", "es-ES", "a [long bracket] stays"},
        {"unclosed [A", "es-ES", "unclosed [A"},
    };
    for (auto& c : cases)
        EXPECT_EQ(VoiceManager::Hablado(c.text, c.culture), c.spoken) << c.text;
}
