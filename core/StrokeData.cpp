// Abracadino — the tracing strokes of every letter and digit, fitted to the font the game draws it in.
#include "core/StrokeData.h"

#include <fstream>
#include <sstream>

#include "core/LocalizationManager.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/render/FontTable.h"
#include "engine/resources/Resources.h"

using engine::JsonNode;
using engine::Log;

namespace {

// Reads a font's strokes from JSON and picks the set that fits the face a letter is drawn in.
// StrokeFont::Parse turns text into a font, with ReadLetter checking its letters; Load and
// StrokeData::Fuente supply that text. Fuente keeps the outcome in _fonts, and Letra asks it for
// the wanted face first, then for the print face. The pointers from Fuente and Letra lead into
// that cache, so they last only until Reset.
constexpr std::string_view PrintFont = "Andika";

// Leaves out as it was when there is no number to read, which lets Parse keep a font's defaults.
bool Number(const JsonNode* node, float& out)
{
    if (!node)
        return false;
    auto value = node->AsNumber();
    if (!value)
        return false;
    out = float(*value);
    return true;
}

// Gives back false whether or not error is null, so ReadLetter can report and leave in one
// statement.
bool Fail(std::string* error, std::string message)
{
    if (error)
        *error = std::move(message);
    return false;
}

bool ReadLetter(const std::string& name, const JsonNode& node, StrokeLetter& letter, std::string* error)
{
    const JsonNode* strokes = node.Member("strokes");
    if (!Number(node.Member("width"), letter.width) || !strokes || strokes->kind != JsonNode::Kind::Array)
        return Fail(error, "\"" + name + "\" needs a width and a list of strokes");
    for (const JsonNode& strokeNode : strokes->items) {
        Stroke stroke;
        for (const JsonNode& point : strokeNode.items) {
            StrokePoint p;
            // The size is checked before items[0] and items[1] are touched, so [0.1] and [0.1,
            // 0.7, 0] are both refused.
            if (point.kind != JsonNode::Kind::Array || point.items.size() != 2 || !Number(&point.items[0], p.x) ||
                !Number(&point.items[1], p.y))
                return Fail(error, "\"" + name + "\" has a checkpoint that is not [x, y]");
            stroke.push_back(p);
        }
        // An empty stroke skips the loop above and is caught here too.
        if (stroke.size() < 2)
            return Fail(error, "\"" + name + "\" has a stroke with fewer than two checkpoints");
        letter.strokes.push_back(std::move(stroke));
    }
    if (letter.strokes.empty())
        return Fail(error, "\"" + name + "\" has no strokes");
    return true;
}

} // namespace

const StrokeLetter* StrokeFont::Find(std::string_view letter) const
{
    auto it = letters.find(letter);
    return it == letters.end() ? nullptr : &it->second;
}

std::optional<StrokeFont> StrokeFont::Parse(std::string_view text, std::string* error)
{
    engine::JsonError jsonError;
    auto root = engine::Json::Parse(text, &jsonError);
    if (!root || root->kind != JsonNode::Kind::Object) {
        Fail(error, "malformed JSON at line " + std::to_string(jsonError.line) + ": " + jsonError.message);
        return std::nullopt;
    }
    StrokeFont font;
    if (auto* name = root->Member("font"))
        font.font = name->text;
    if (auto* style = root->Member("style"))
        font.style = style->text;
    // The results are ignored, so a missing number keeps its default. With ascent 0.8 and height
    // 1.2, CentreOf puts the centre at 0.8 - 0.6 = 0.2 em above the baseline.
    Number(root->Member("ascent"), font.ascent);
    Number(root->Member("height"), font.height);
    Number(root->Member("strokeWidth"), font.strokeWidth);
    const JsonNode* letters = root->Member("letters");
    if (!letters || letters->kind != JsonNode::Kind::Object) {
        Fail(error, "no \"letters\" object");
        return std::nullopt;
    }
    for (const auto& member : letters->members) {
        StrokeLetter letter;
        // One bad letter discards the whole font, so no half-read letter gets out.
        if (!ReadLetter(member.name, member.value, letter, error))
            return std::nullopt;
        font.letters[member.name] = std::move(letter);
    }
    return font;
}

std::optional<StrokeFont> StrokeFont::Load(const std::filesystem::path& file, std::string* error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Fail(error, "cannot read " + file.string());
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), error);
}

const StrokeFont* StrokeData::Fuente(std::string_view asset)
{
    auto it = _fonts.find(asset);
    if (it == _fonts.end()) {
        std::string path = "Strokes/" + std::string(asset);
        std::optional<StrokeFont> font;
        if (auto text = engine::Resources::LoadText(path)) {
            std::string error;
            font = StrokeFont::Parse(*text, &error);
            if (!font)
                Log::Error("Stroke data " + path + " is unreadable (" + error + ")");
        } else {
            Log::Warning("No stroke data for the font \"" + std::string(asset) + "\" (" + path + ")");
        }
        // A failed load is stored as an empty optional, so the file is tried and logged once until
        // Reset. Adding to a std::map moves no existing entry, so pointers given out earlier stay
        // valid.
        it = _fonts.emplace(std::string(asset), std::move(font)).first;
    }
    return it->second ? &*it->second : nullptr;
}

const StrokeLetter* StrokeData::Letra(std::string_view letter, bool ligada, const StrokeFont** font)
{
    auto asset = ligada ? LocalizationManager::ObtenerFuenteLigada() : LocalizationManager::ObtenerFuenteTMPRO();
    std::string wanted = asset ? *asset : std::string(PrintFont);
    // A joined-up face comes from the font cache; without it the game would draw another face, which
    // these strokes do not fit, so the letter is traced in print.
    if (wanted != PrintFont && ligada) {
        std::string path = engine::FontTable::PathFor(wanted);
        // rfind from position 0 can only match at the start, so this asks whether the path lies
        // outside the font cache.
        if (path.rfind(engine::FontTable::FontCacheDir(), 0) != 0) {
            // The warning comes once per face, but the switch to print happens on every call.
            if (_missingFaces.insert(wanted).second)
                Log::Warning("The joined-up face " + wanted + " is not installed; tracing print letters in Andika");
            wanted = PrintFont;
        }
    }
    if (const StrokeFont* data = Fuente(wanted))
        if (const StrokeLetter* strokes = data->Find(letter)) {
            if (font)
                *font = data;
            return strokes;
        }
    // Skipped when the print face was the one just searched. The caller's font is written only
    // along with a result, so it keeps its old value when null is returned.
    if (wanted != PrintFont)
        if (const StrokeFont* data = Fuente(PrintFont))
            if (const StrokeLetter* strokes = data->Find(letter)) {
                Log::Warning("No strokes for \"" + std::string(letter) + "\" in " + wanted +
                             "; tracing the print letter in Andika");
                if (font)
                    *font = data;
                return strokes;
            }
    Log::Error("No strokes for the letter \"" + std::string(letter) + "\" in any font");
    return nullptr;
}

void StrokeData::Reset()
{
    _fonts.clear();
    _missingFaces.clear();
}
