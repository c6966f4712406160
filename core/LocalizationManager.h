// Abracadino — the interface language, the translation of Spanish source texts, and the fonts
// that suit each language.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/LocalizationString.h"
#include "engine/core/Event.h"

// One record of the font table: the font a language's texts are drawn with.
struct FuenteIdioma {
    std::string Idioma;
    std::string Fuente;
};

// The same for text objects, with the joined-up font of the language.
struct FuenteIdiomaTMPRO {
    std::string Idioma;
    std::string Fuente;
    std::string Ligada;
};

// The per-language font table, packaged at "Idiomas/FuentesIdiomas".
struct FuentesIdiomasSO {
    std::vector<FuenteIdioma> FuentesIdioma;
    std::vector<FuenteIdiomaTMPRO> FuentesIdiomaTMPRO;
};

// Every text is written in Spanish in the code and the scenes; the Spanish text is the key of its
// translations. Static members only: one language for the whole process.
class LocalizationManager {
public:
    static inline const std::string KeyLanguage = "es";
    static inline const std::string LocalizationFile = "Idiomas/LanguagesXML";
    static inline const std::string FontTablePath = "Idiomas/FuentesIdiomas";

    // The other interface languages, in this order: en fr pt it de sv ru.
    static const std::vector<std::string>& AvailableLanguages();
    static bool IsInterfaceLanguage(std::string_view code);

    static const std::string& Language();
    // Ignored when code is the current language or not an interface language; otherwise stores
    // it and raises the language change once. Saving is GameManager's business.
    static void SetLanguage(std::string_view code);
    // Subscribers are called in subscription order, synchronously, after each change. One removed
    // during a change is not called any more; one added during a change waits for the next.
    // Keep the subscription for as long as the handler may run: dropping it unsubscribes.
    static engine::Subscription AddLanguageChanged(std::function<void()> handler);

    // Replaces the entries with the localisation file at a packaged resource path. A missing or
    // malformed file leaves no entries (texts stay Spanish) and logs one line; false then.
    static bool Load(std::string_view resourcePath);
    // The same from a text already in memory; sourceName names it in log lines.
    static bool LoadFromText(std::string_view xml, std::string_view sourceName);
    // The entries in file order; reads the packaged file on first need.
    static const std::vector<LocalizationString>& Entries();

    // The translation of a Spanish source text into the current language; the source itself in
    // Spanish, or when the file lacks the text or its translation.
    static std::string Localize(std::string_view sourceString);
    // The text without its combining marks (for comparing letters), except in Russian, where
    // й and ё are letters of their own.
    static std::string RemoveDiacritics(std::string_view text);

    // The current language's plain font, text font asset and joined-up font asset; none when the
    // font table is missing or has no record for the language.
    static std::optional<std::string> ObtenerFuente();
    static std::optional<std::string> ObtenerFuenteTMPRO();
    static std::optional<std::string> ObtenerFuenteLigada();

    // Maintainers' tools: the entries as a localisation file, and as a spreadsheet export.
    static bool Save(const std::string& path);
    static bool Export(const std::string& path);
    // One spreadsheet cell: quotes doubled, enclosed in quotes when it holds a comma or line feed.
    static std::string ExportCell(std::string_view text);

    // Back to the state of a new process (tests).
    static void Reset();

private:
    static const FuentesIdiomasSO* FontTable();

    static inline std::string _language = "es";
    static inline engine::Event<> _onLanguageChanged;
    static inline std::optional<std::vector<LocalizationString>> localizationStrings;
    static inline std::optional<FuentesIdiomasSO> fuentesIdiomasSO;
};
