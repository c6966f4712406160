// Abracadino — the voice.
#include "core/VoiceManager.h"

#include <cctype>

#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "engine/app/Services.h"
#include "engine/json/JsonWriter.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/audio/Audio.h"
#include "engine/store/Settings.h"

using engine::Log;

// Speaks a text in the game's language through static calls. The current component registers
// itself in s_voiceManager on Awake and supplies the AudioSource, while the language, the on/off
// setting and the last text are static and outlive it. Start reads the saved codes, InitializeTTS
// picks the culture through CultureFor, and TTSRead passes the text through Hablado to the source.
// The pointer is cleared, here and in OnDestroy, only by the component it names, so a newer one
// stays registered.
VoiceManager::~VoiceManager()
{
    if (s_voiceManager == this)
        s_voiceManager = nullptr;
}

void VoiceManager::Awake()
{
    s_voiceManager = this;
    _audioSource = gameObject()->GetComponent<engine::AudioSource>();
}

void VoiceManager::OnDestroy()
{
    if (s_voiceManager == this)
        s_voiceManager = nullptr;
}

void VoiceManager::Start()
{
    auto& settings = engine::Services::settings();
    spanishCode = settings.GetString("SpanishCode", "es-ES");
    englishCode = settings.GetString("EnglishCode", "en-US");
    portugueseCode = settings.GetString("PortugueseCode", "pt-BR");
    // The three codes must be read first, since CultureFor returns them and InitializeTTS stores
    // its answer in VoiceLanguage.
    InitializeTTS();
    _voiceEnabled = DatosJuego::Voz();
    _gm = GameManager::Instance();
}

// Spanish, Portuguese and English use the codes from the settings; a language not listed gets the
// English one.
std::string VoiceManager::CultureFor(std::string_view idioma)
{
    if (idioma == "es") return spanishCode;
    if (idioma == "de") return "de-DE";
    if (idioma == "fr") return "fr-FR";
    if (idioma == "pt") return portugueseCode;
    if (idioma == "it") return "it-IT";
    if (idioma == "fi") return "fi-FI";
    if (idioma == "da") return "da-DK";
    if (idioma == "no") return "no-NO";
    if (idioma == "sv") return "sv-SE";
    if (idioma == "ru") return "ru-RU";
    return englishCode;
}

void VoiceManager::InitializeTTS()
{
    initialized = true;
    // A saved code the texts do not have (da, fi, no from the device) keeps its place in the
    // saved data, but the voice reads the texts shown: a Danish voice spelling out Spanish
    // sentences helps nobody.
    const std::string idioma = DatosJuego::Idioma();
    // With "da" saved and the texts in "es", the culture is spanishCode. The saved language also
    // stands while Language() is empty, as there is no text language to follow yet.
    VoiceLanguage = CultureFor(LocalizationManager::IsInterfaceLanguage(idioma) || LocalizationManager::Language().empty()
                                   ? idioma
                                   : LocalizationManager::Language());
    Log::Info("Initialize language: " + VoiceLanguage);
    Log::Info("Engine name: " + engine::Audio::SpeechEngineName());
}

std::string VoiceManager::Hablado(std::string_view text, std::string_view culture)
{
    // How a teacher in Spain names each letter to a child (a voice left alone reads "[Y]" as "i").
    static const char* const nombres[26] = {"a",  "be", "ce",  "de",   "e",  "efe", "ge",  "hache", "i",
                                            "jota", "ka", "ele", "eme", "ene", "o",  "pe",  "cu",   "erre",
                                            "ese", "te", "u",  "uve", "uve doble", "equis", "ye", "zeta"};
    const bool spanish = culture.substr(0, 2) == "es";
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        size_t open = text.find('[', i);
        size_t close = open == std::string_view::npos ? open : text.find(']', open);
        // The distance counts one bracket as well, so a key has at most four bytes. Without such a
        // pair, the rest of the text goes out unchanged.
        if (open == std::string_view::npos || close == std::string_view::npos || close - open > 5) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, open - i));
        std::string_view key = text.substr(open + 1, close - open - 1);
        // Ñ takes two bytes in UTF-8, so the one-byte test below cannot match it. For a plain
        // letter, [b] gives 'B' - 'A' = 1, hence "be"; a key such as [Ll] only loses its brackets.
        if (spanish && key == "Ñ")
            out.append("eñe");
        else if (spanish && key.size() == 1 && std::isalpha(static_cast<unsigned char>(key[0])))
            out.append(nombres[std::toupper(static_cast<unsigned char>(key[0])) - 'A']);
        else
            out.append(key);
        i = close + 1;
    }
    return out;
}

void VoiceManager::TTSRead(std::string_view textToRead)
{
    if (!s_voiceManager) {
        Log::Warning("No hay instance de voiceManager");
        return;
    }
    if (!initialized)
        InitializeTTS();
    // False until Start reads the setting or SetVoiceEnabled turns it on; calls before that say
    // nothing and leave _lastSpoken alone.
    if (!_voiceEnabled)
        return;
    // Kept before Hablado changes the text, so letter keys still have their brackets here.
    _lastSpoken = std::string(textToRead);
    // Headless runs have no listener: the log says what would have been spoken.
    if (engine::Services::muted() || !engine::Audio::MakesSound())
        Log::Info("Diría: " + _lastSpoken);
    if (auto* source = s_voiceManager->_audioSource.Get())
        source->Speak(Hablado(textToRead, VoiceLanguage), VoiceLanguage);
}

void VoiceManager::SetVoiceEnabled(bool enabled)
{
    _voiceEnabled = enabled;
    DatosJuego::SetVoz(enabled);
    // Switched off mid-sentence, the voice stops there.
    if (!enabled)
        Callar();
}

void VoiceManager::Callar()
{
    if (s_voiceManager)
        if (auto* source = s_voiceManager->_audioSource.Get())
            source->Stop();
}

void VoiceManager::Inspect(engine::JsonWriter& out) const
{
    out.Field("voice", VoiceLanguage).Field("enabled", _voiceEnabled).Field("lastSpoken", _lastSpoken);
}

// Repeats the starting values given in the class, so a changed default has to be changed in both
// places.
void VoiceManager::ResetShared()
{
    VoiceLanguage = "es";
    initialized = false;
    spanishCode = "es-ES";
    englishCode = "en-US";
    portugueseCode = "pt-BR";
    s_voiceManager = nullptr;
    _voiceEnabled = false;
    _lastSpoken.clear();
}

// Goes through TTSRead, so it obeys the voice setting too.
void RepetirLector::Leer() { VoiceManager::TTSRead(texto); }

void RepetirLector::Inicializar(std::string_view idioma)
{
    // The voice engine needs no set-up per locale; it is chosen when speaking.
    Log::Info("Voz para " + std::string(idioma) + ": " + VoiceManager::CultureFor(idioma));
}
