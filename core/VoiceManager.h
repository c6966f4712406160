// Abracadino — reads instructions, words and letter names aloud in the saved language.
#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/audio/AudioSource.h"

class GameManager;

class VoiceManager : public engine::Component {
public:
    static inline std::string VoiceLanguage = "es";
    static inline bool initialized = false;
    static inline std::string spanishCode = "es-ES";
    static inline std::string englishCode = "en-US";
    static inline std::string portugueseCode = "pt-BR";

    static VoiceManager* Instance() { return s_voiceManager; }

    ~VoiceManager() override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "VoiceManager"; }

    // Speaks an already localised text at once, interrupting what was being said.
    static void TTSRead(std::string_view textToRead);
    static void ReloadLanguage() { InitializeTTS(); }
    static void InitializeTTS();
    // The culture of the voice for a saved language code.
    static std::string CultureFor(std::string_view idioma);
    // The text as the voice should say it: letter keys such as "[B]" left in a sentence (Spanish
    // texts are their own keys) become the letter's name as a Spanish teacher says it.
    static std::string Hablado(std::string_view text, std::string_view culture);

    bool VoiceEnabled() const { return _voiceEnabled; }
    void SetVoiceEnabled(bool enabled);
    // Ends the sentence being spoken, if any, and keeps the setting: the pause screen is silent.
    static void Callar();

    // What was last spoken (for tests and the automation dump).
    static const std::string& lastSpoken() { return _lastSpoken; }
    static void ResetShared();

private:
    static inline VoiceManager* s_voiceManager = nullptr;
    static inline bool _voiceEnabled = false;
    static inline std::string _lastSpoken;
    engine::Ref<engine::AudioSource> _audioSource;
    engine::Ref<GameManager> _gm;
};

// A panel that speaks whatever is typed into its field (a maintainer's check of the voices).
class RepetirLector : public engine::Component {
public:
    // The field's text (the scene's input field writes here).
    std::string texto;
    void Leer();
    void Inicializar(std::string_view idioma);
    const char* TypeName() const override { return "RepetirLector"; }
};
