// Abracadino — the interface language, translations and the language's fonts.
#include "core/LocalizationManager.h"

#include <algorithm>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Unicode.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Xml.h"
#include "engine/json/Json.h"

using engine::Log;

namespace {

using engine::JsonNode;

// The table's readers have always taken the first of a repeated name.
const JsonNode* FirstMember(const JsonNode& object, std::string_view name)
{
    // The result points into the object, so it is valid only while the parsed document lives and
    // stays unchanged.
    for (auto& member : object.members)
        if (member.name == name)
            return &member.value;
    return nullptr;
}

std::string StringMember(const JsonNode& record, std::string_view name)
{
    const JsonNode* v = FirstMember(record, name);
    // A member of another kind, such as a number, reads like a missing one: as an empty string.
    return v && v->kind == JsonNode::Kind::String ? v->text : std::string();
}

std::optional<FuentesIdiomasSO> ReadFontTable(std::string_view text, const std::string& sourceName)
{
    engine::JsonError error;
    auto doc = engine::Json::Parse(text, &error);
    if (doc && doc->kind != JsonNode::Kind::Object) {
        // The table is one object; point at where the other value starts.
        doc.reset();
        // A list after two spaces, for instance, is reported at byte 2. The parse succeeded, so
        // the text has a character that is not white space and the search finds one.
        error.offset = text.find_first_not_of(" \t\n\r");
        error.message = "expected an object";
    }
    if (!doc) {
        Log::Warning(sourceName + ": JSON mal formado en el byte " + std::to_string(error.offset) + " (" +
                     error.message + "); no se puede cargar la tabla de fuentes");
        return std::nullopt;
    }
    FuentesIdiomasSO table;
    // Both lists go through the same checks and differ only in what add stores. A missing list is
    // logged and left empty while the other is still read, so a table is returned in either case.
    auto records = [&](std::string_view arrayName, auto&& add) {
        const JsonNode* array = FirstMember(*doc, arrayName);
        if (!array || array->kind != JsonNode::Kind::Array) {
            Log::Warning(sourceName + ": falta la lista " + std::string(arrayName));
            return;
        }
        for (size_t i = 0; i < array->items.size(); ++i) {
            const JsonNode& r = array->items[i];
            std::string idioma = StringMember(r, "Idioma"), fuente = StringMember(r, "Fuente");
            // Wrong kinds have already become empty strings, so this one test rejects missing,
            // empty and mistyped members alike. One bad record does not cost the rest of the list.
            if (r.kind != JsonNode::Kind::Object || idioma.empty() || fuente.empty()) {
                Log::Warning(sourceName + ": " + std::string(arrayName) + "[" + std::to_string(i) +
                             "] no tiene Idioma y Fuente; se ignora");
                continue;
            }
            add(r, std::move(idioma), std::move(fuente));
        }
    };
    records("FuentesIdioma", [&](const JsonNode&, std::string idioma, std::string fuente) {
        table.FuentesIdioma.push_back({std::move(idioma), std::move(fuente)});
    });
    records("FuentesIdiomaTMPRO", [&](const JsonNode& r, std::string idioma, std::string fuente) {
        // Ligada may be missing; it is then stored empty, which ObtenerFuenteLigada reports as no
        // font.
        table.FuentesIdiomaTMPRO.push_back({std::move(idioma), std::move(fuente), StringMember(r, "Ligada")});
    });
    return table;
}

} // namespace

const std::vector<std::string>& LocalizationManager::AvailableLanguages()
{
    static const std::vector<std::string> languages{"en", "fr", "pt", "it", "de", "sv", "ru"};
    return languages;
}

bool LocalizationManager::IsInterfaceLanguage(std::string_view code)
{
    // The key language is not in AvailableLanguages, which lists only the languages translated
    // into, so it is tested apart.
    if (code == KeyLanguage)
        return true;
    auto& list = AvailableLanguages();
    return std::find(list.begin(), list.end(), code) != list.end();
}

const std::string& LocalizationManager::Language() { return _language; }

void LocalizationManager::SetLanguage(std::string_view code)
{
    // An unknown code is ignored without a log line, and setting the current language again does
    // not call the subscribers.
    if (code == _language || !IsInterfaceLanguage(code))
        return;
    // Stored before the event fires, so that subscribers asking for texts or fonts already get the
    // new language.
    _language = std::string(code);
    // A subscriber may subscribe or unsubscribe others (a text disabling its panel): the event
    // calls only those still subscribed.
    _onLanguageChanged.Invoke();
}

engine::Subscription LocalizationManager::AddLanguageChanged(std::function<void()> handler)
{
    // The caller receives the Subscription that belongs to its handler; Reset clears the handlers
    // whatever their subscriptions.
    return _onLanguageChanged.Add(std::move(handler));
}

bool LocalizationManager::Load(std::string_view resourcePath)
{
    auto text = engine::Resources::LoadText(resourcePath);
    if (!text) {
        // An empty list is set even on failure. Entries relies on it: it dereferences the list
        // right after Load, and a list that is set is not loaded again on every text.
        localizationStrings.emplace();
        Log::Error("No se encuentra el archivo de localización " + std::string(resourcePath) +
                   "; los textos se quedan en español");
        return false;
    }
    return LoadFromText(*text, resourcePath);
}

bool LocalizationManager::LoadFromText(std::string_view xml, std::string_view sourceName)
{
    // The old entries go before the parsing starts, so malformed XML leaves an empty list, not the
    // previous texts.
    localizationStrings.emplace();
    engine::XmlError error;
    auto doc = engine::XmlDocument::Parse(xml, &error);
    if (!doc) {
        Log::Error(std::string(sourceName) + ": XML mal formado en el byte " + std::to_string(error.offset) + ", línea " +
                   std::to_string(error.line) + " (" + error.message + "); los textos se quedan en español");
        return false;
    }
    for (const engine::XmlElement* cadena : doc->FindAll("Cadena")) {
        LocalizationString entry;
        // Only attributes named after an interface language are kept. Others are dropped here and
        // so do not appear in what Save writes.
        for (auto& attribute : cadena->attributes)
            if (IsInterfaceLanguage(attribute.name))
                entry.localized.emplace_back(attribute.name, attribute.value);
        localizationStrings->push_back(std::move(entry));
    }
    return true;
}

const std::vector<LocalizationString>& LocalizationManager::Entries()
{
    // The file is read on the first request. The reference returned is to the shared list, which
    // Load, LoadFromText and Reset replace or clear, so it should not be held across them.
    if (!localizationStrings)
        Load(LocalizationFile);
    return *localizationStrings;
}

std::string LocalizationManager::Localize(std::string_view sourceString)
{
    auto& entries = Entries();
    // The source text is the fallback for each miss: no matching entry, or an entry without the
    // current language.
    std::string result(sourceString);
    if (_language != KeyLanguage) {
        for (auto& entry : entries) {
            const std::string* es = entry.Get(KeyLanguage);
            if (!es || *es != sourceString)
                continue;
            if (const std::string* translated = entry.Get(_language))
                result = *translated;
            // The search ends at the first entry with this Spanish text, translated or not, so a
            // later duplicate is never consulted.
            break;
        }
    }
    if (result.empty())
        Log::Info("unable to localize \"" + std::string(sourceString) + "\" in " + _language);
    return result;
}

std::string LocalizationManager::RemoveDiacritics(std::string_view text)
{
    // Russian is left alone because "й" and "ё" decompose into a base letter and a mark: stripping
    // would turn them into "и" and "е", which are different letters.
    if (_language == "ru")
        return std::string(text);
    using engine::Unicode;
    // Decomposing splits "ó" into "o" and an accent, the accent is removed, and the rest is
    // composed again: "canción" becomes "cancion".
    return Unicode::Nfc(Unicode::RemoveNonSpacingMarks(Unicode::Nfd(text)));
}

const FuentesIdiomasSO* LocalizationManager::FontTable()
{
    // Looked for again on every request until found, so a table that appears later is picked up.
    if (!fuentesIdiomasSO) {
        auto text = engine::Resources::LoadText(FontTablePath);
        if (!text) {
            Log::Info("No se puede cargar la tabla de fuentes: no está en " + FontTablePath);
            return nullptr;
        }
        fuentesIdiomasSO = ReadFontTable(*text, FontTablePath);
        // A table that failed to parse is not remembered, so the next request reads the file again
        // and logs the problem again.
        if (!fuentesIdiomasSO)
            return nullptr;
    }
    return &*fuentesIdiomasSO;
}

std::optional<std::string> LocalizationManager::ObtenerFuente()
{
    // The first record for the language wins. Without a table or a record the result is empty, and
    // the caller has to choose the font.
    if (auto* table = FontTable())
        for (auto& record : table->FuentesIdioma)
            if (record.Idioma == _language)
                return record.Fuente;
    return std::nullopt;
}

std::optional<std::string> LocalizationManager::ObtenerFuenteTMPRO()
{
    if (auto* table = FontTable())
        for (auto& record : table->FuentesIdiomaTMPRO)
            if (record.Idioma == _language)
                return record.Fuente;
    return std::nullopt;
}

std::optional<std::string> LocalizationManager::ObtenerFuenteLigada()
{
    // The search stops at the language's first record even when its Ligada is empty, so a later
    // record for that language is not tried.
    if (auto* table = FontTable())
        for (auto& record : table->FuentesIdiomaTMPRO)
            if (record.Idioma == _language)
                return record.Ligada.empty() ? std::nullopt : std::optional<std::string>(record.Ligada);
    return std::nullopt;
}

bool LocalizationManager::Save(const std::string& path)
{
    engine::XmlDocument doc;
    doc.root.name = "Cadenas";
    // Entries loads the list if nothing has yet, so saving does not depend on an earlier lookup.
    for (auto& entry : Entries()) {
        auto& cadena = doc.root.AddChild("Cadena");
        for (auto& [code, text] : entry.localized)
            cadena.attributes.push_back({code, text});
    }
    std::string error;
    if (!doc.Save(path, &error)) {
        Log::Error("No se puede guardar el archivo de localización: " + error);
        return false;
    }
    return true;
}

std::string LocalizationManager::ExportCell(std::string_view text)
{
    std::string cell;
    cell.reserve(text.size() + 2);
    for (char c : text) {
        cell += c;
        if (c == '"')
            cell += '"';
    }
    // A comma or newline would otherwise split the cell, so such text is wrapped in quotes; quotes
    // inside it were doubled above. The text "Hola", dijo (with its quotes) becomes """Hola"",
    // dijo".
    if (text.find_first_of(",\n") != std::string_view::npos)
        cell = '"' + cell + '"';
    return cell;
}

bool LocalizationManager::Export(const std::string& path)
{
    // The header and the rows must list the languages in the same order: the key language first,
    // then AvailableLanguages.
    std::string out = KeyLanguage;
    for (auto& code : AvailableLanguages())
        out += "," + code;
    out += '\n';
    for (auto& entry : Entries()) {
        const std::string* es = entry.Get(KeyLanguage);
        out += ExportCell(es ? *es : std::string_view());
        for (auto& code : AvailableLanguages()) {
            // The comma is written even without a translation, so a gap leaves an empty cell and
            // later languages stay in their columns.
            out += ',';
            if (const std::string* text = entry.Get(code))
                out += ExportCell(*text);
        }
        out += '\n';
    }
    // Binary mode keeps each '\n' as one byte on Windows too.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), std::streamsize(out.size()));
    file.close();
    // Tested after close, so one check covers a failed open, a failed write and a failed final
    // flush.
    if (!file) {
        Log::Error("No se puede escribir la exportación de textos en " + path);
        return false;
    }
    return true;
}

void LocalizationManager::Reset()
{
    _language = KeyLanguage;
    // Subscribers are dropped without being told of the return to the key language. The texts and
    // the font table are read again at the next request, so pointers and references taken from
    // them before must not be used.
    _onLanguageChanged.Clear();
    localizationStrings.reset();
    fuentesIdiomasSO.reset();
}
