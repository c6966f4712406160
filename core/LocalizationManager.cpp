// Abracadino — the interface language, translations and the language's fonts.
#include "core/LocalizationManager.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Unicode.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Xml.h"

using engine::Log;

namespace {

// ---- The font table is a small JSON file whose records sit in arrays; the engine's JSON reader
// keeps flat objects only, so the table has this little reader of its own.
struct JsonNode {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    std::string text;               // a string's decoded text
    std::vector<JsonNode> items;    // an array's items, or an object's member values
    std::vector<std::string> keys;  // an object's member names, one per item

    const JsonNode* Member(std::string_view name) const
    {
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == name)
                return &items[i];
        return nullptr;
    }
};

class JsonReader {
public:
    explicit JsonReader(std::string_view text) : _text(text) {}

    // The table is one object.
    std::optional<JsonNode> ReadDocument()
    {
        SkipSpace();
        if (_pos >= _text.size() || _text[_pos] != '{')
            return Fail("expected an object");
        JsonNode root;
        if (!Value(root, 0))
            return std::nullopt;
        SkipSpace();
        if (_pos != _text.size())
            return Fail("text after the end of the document");
        return root;
    }
    size_t errorOffset() const { return _errorAt; }
    const std::string& error() const { return _error; }

private:
    static constexpr int MaxDepth = 16;

    std::nullopt_t Fail(const char* why)
    {
        if (_error.empty()) {
            _error = why;
            _errorAt = _pos;
        }
        return std::nullopt;
    }
    bool Failed(const char* why)
    {
        Fail(why);
        return false;
    }
    void SkipSpace()
    {
        while (_pos < _text.size() && (_text[_pos] == ' ' || _text[_pos] == '\t' || _text[_pos] == '\n' || _text[_pos] == '\r'))
            ++_pos;
    }
    bool Literal(std::string_view word)
    {
        if (_text.substr(_pos, word.size()) != word)
            return Failed("unknown value");
        _pos += word.size();
        return true;
    }
    bool Value(JsonNode& out, int depth)
    {
        if (depth > MaxDepth)
            return Failed("nested too deep");
        SkipSpace();
        if (_pos >= _text.size())
            return Failed("unexpected end of text");
        char c = _text[_pos];
        if (c == '{')
            return Object(out, depth);
        if (c == '[')
            return Array(out, depth);
        if (c == '"') {
            out.kind = JsonNode::Kind::String;
            return String(out.text);
        }
        if (c == 't' || c == 'f') {
            out.kind = JsonNode::Kind::Bool;
            return Literal(c == 't' ? "true" : "false");
        }
        if (c == 'n')
            return Literal("null");
        if (c == '-' || (c >= '0' && c <= '9')) {
            out.kind = JsonNode::Kind::Number;
            size_t start = _pos;
            while (_pos < _text.size() && std::string_view("+-.eE0123456789").find(_text[_pos]) != std::string_view::npos)
                ++_pos;
            out.text = std::string(_text.substr(start, _pos - start));
            return true;
        }
        return Failed("unexpected character");
    }
    bool Object(JsonNode& out, int depth)
    {
        out.kind = JsonNode::Kind::Object;
        ++_pos;
        SkipSpace();
        if (_pos < _text.size() && _text[_pos] == '}') {
            ++_pos;
            return true;
        }
        while (true) {
            SkipSpace();
            std::string key;
            if (_pos >= _text.size() || _text[_pos] != '"')
                return Failed("expected a member name");
            if (!String(key))
                return false;
            SkipSpace();
            if (_pos >= _text.size() || _text[_pos] != ':')
                return Failed("expected ':'");
            ++_pos;
            JsonNode value;
            if (!Value(value, depth + 1))
                return false;
            out.keys.push_back(std::move(key));
            out.items.push_back(std::move(value));
            SkipSpace();
            if (_pos < _text.size() && _text[_pos] == ',') {
                ++_pos;
                continue;
            }
            if (_pos < _text.size() && _text[_pos] == '}') {
                ++_pos;
                return true;
            }
            return Failed("expected ',' or '}'");
        }
    }
    bool Array(JsonNode& out, int depth)
    {
        out.kind = JsonNode::Kind::Array;
        ++_pos;
        SkipSpace();
        if (_pos < _text.size() && _text[_pos] == ']') {
            ++_pos;
            return true;
        }
        while (true) {
            JsonNode item;
            if (!Value(item, depth + 1))
                return false;
            out.items.push_back(std::move(item));
            SkipSpace();
            if (_pos < _text.size() && _text[_pos] == ',') {
                ++_pos;
                continue;
            }
            if (_pos < _text.size() && _text[_pos] == ']') {
                ++_pos;
                return true;
            }
            return Failed("expected ',' or ']'");
        }
    }
    bool Hex4(uint32_t& out)
    {
        if (_pos + 4 > _text.size())
            return Failed("short \\u escape");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            char h = _text[_pos++];
            out <<= 4;
            if (h >= '0' && h <= '9')
                out |= uint32_t(h - '0');
            else if (h >= 'a' && h <= 'f')
                out |= uint32_t(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                out |= uint32_t(h - 'A' + 10);
            else
                return Failed("bad \\u escape");
        }
        return true;
    }
    static void AppendUtf8(std::string& out, uint32_t cp)
    {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    bool String(std::string& out)
    {
        ++_pos;
        while (true) {
            if (_pos >= _text.size())
                return Failed("unterminated string");
            char c = _text[_pos];
            if (c == '"') {
                ++_pos;
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                return Failed("control character in a string");
            if (c != '\\') {
                out += c;
                ++_pos;
                continue;
            }
            if (++_pos >= _text.size())
                return Failed("unterminated string");
            char e = _text[_pos++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                uint32_t cp = 0;
                if (!Hex4(cp))
                    return false;
                if (cp >= 0xD800 && cp < 0xDC00) {
                    uint32_t low = 0;
                    if (_text.substr(_pos, 2) != "\\u")
                        return Failed("lone surrogate");
                    _pos += 2;
                    if (!Hex4(low))
                        return false;
                    if (low < 0xDC00 || low > 0xDFFF)
                        return Failed("lone surrogate");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    return Failed("lone surrogate");
                }
                AppendUtf8(out, cp);
                break;
            }
            default:
                --_pos;
                return Failed("unknown escape");
            }
        }
    }

    std::string_view _text;
    size_t _pos = 0;
    std::string _error;
    size_t _errorAt = 0;
};

std::string StringMember(const JsonNode& record, std::string_view name)
{
    const JsonNode* v = record.Member(name);
    return v && v->kind == JsonNode::Kind::String ? v->text : std::string();
}

std::optional<FuentesIdiomasSO> ReadFontTable(std::string_view text, const std::string& sourceName)
{
    JsonReader reader(text);
    auto doc = reader.ReadDocument();
    if (!doc) {
        Log::Warning(sourceName + ": JSON mal formado en el byte " + std::to_string(reader.errorOffset()) + " (" +
                     reader.error() + "); no se puede cargar la tabla de fuentes");
        return std::nullopt;
    }
    FuentesIdiomasSO table;
    auto records = [&](std::string_view arrayName, auto&& add) {
        const JsonNode* array = doc->Member(arrayName);
        if (!array || array->kind != JsonNode::Kind::Array) {
            Log::Warning(sourceName + ": falta la lista " + std::string(arrayName));
            return;
        }
        for (size_t i = 0; i < array->items.size(); ++i) {
            const JsonNode& r = array->items[i];
            std::string idioma = StringMember(r, "Idioma"), fuente = StringMember(r, "Fuente");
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
    if (code == KeyLanguage)
        return true;
    auto& list = AvailableLanguages();
    return std::find(list.begin(), list.end(), code) != list.end();
}

const std::string& LocalizationManager::Language() { return _language; }

void LocalizationManager::SetLanguage(std::string_view code)
{
    if (code == _language || !IsInterfaceLanguage(code))
        return;
    _language = std::string(code);
    // A subscriber may subscribe or unsubscribe others (a text disabling its panel): walk the
    // tokens as they were, and call only those still subscribed, each through its own copy.
    std::vector<int> tokens;
    for (auto& [token, handler] : _onLanguageChanged)
        tokens.push_back(token);
    for (int token : tokens) {
        auto it = _onLanguageChanged.find(token);
        if (it == _onLanguageChanged.end())
            continue;
        auto handler = it->second;
        if (handler)
            handler();
    }
}

int LocalizationManager::AddLanguageChanged(std::function<void()> handler)
{
    // Tokens only grow, so the map's order is the subscription order.
    int token = _nextToken++;
    _onLanguageChanged.emplace(token, std::move(handler));
    return token;
}

void LocalizationManager::RemoveLanguageChanged(int token) { _onLanguageChanged.erase(token); }

bool LocalizationManager::Load(std::string_view resourcePath)
{
    auto text = engine::Resources::LoadText(resourcePath);
    if (!text) {
        localizationStrings.emplace();
        Log::Error("No se encuentra el archivo de localización " + std::string(resourcePath) +
                   "; los textos se quedan en español");
        return false;
    }
    return LoadFromText(*text, resourcePath);
}

bool LocalizationManager::LoadFromText(std::string_view xml, std::string_view sourceName)
{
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
        for (auto& attribute : cadena->attributes)
            if (IsInterfaceLanguage(attribute.name))
                entry.localized.emplace_back(attribute.name, attribute.value);
        localizationStrings->push_back(std::move(entry));
    }
    return true;
}

const std::vector<LocalizationString>& LocalizationManager::Entries()
{
    if (!localizationStrings)
        Load(LocalizationFile);
    return *localizationStrings;
}

std::string LocalizationManager::Localize(std::string_view sourceString)
{
    auto& entries = Entries();
    std::string result(sourceString);
    if (_language != KeyLanguage) {
        for (auto& entry : entries) {
            const std::string* es = entry.Get(KeyLanguage);
            if (!es || *es != sourceString)
                continue;
            if (const std::string* translated = entry.Get(_language))
                result = *translated;
            break;
        }
    }
    if (result.empty())
        Log::Info("unable to localize \"" + std::string(sourceString) + "\" in " + _language);
    return result;
}

std::string LocalizationManager::RemoveDiacritics(std::string_view text)
{
    if (_language == "ru")
        return std::string(text);
    using engine::Unicode;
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
        if (!fuentesIdiomasSO)
            return nullptr;
    }
    return &*fuentesIdiomasSO;
}

std::optional<std::string> LocalizationManager::ObtenerFuente()
{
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
    if (text.find_first_of(",\n") != std::string_view::npos)
        cell = '"' + cell + '"';
    return cell;
}

bool LocalizationManager::Export(const std::string& path)
{
    std::string out = KeyLanguage;
    for (auto& code : AvailableLanguages())
        out += "," + code;
    out += '\n';
    for (auto& entry : Entries()) {
        const std::string* es = entry.Get(KeyLanguage);
        out += ExportCell(es ? *es : std::string_view());
        for (auto& code : AvailableLanguages()) {
            out += ',';
            if (const std::string* text = entry.Get(code))
                out += ExportCell(*text);
        }
        out += '\n';
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), std::streamsize(out.size()));
    file.close();
    if (!file) {
        Log::Error("No se puede escribir la exportación de textos en " + path);
        return false;
    }
    return true;
}

void LocalizationManager::Reset()
{
    _language = KeyLanguage;
    _onLanguageChanged.clear();
    localizationStrings.reset();
    fuentesIdiomasSO.reset();
}
