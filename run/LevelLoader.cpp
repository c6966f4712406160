// Abracadino — level files.
#include "run/LevelLoader.h"

#include <cctype>
#include <charconv>

#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Xml.h"

namespace {

// A whole number with optional white space around it and a leading sign; 0 when it is not one
// or does not fit in 32 bits.
int ParseTarget(std::string_view text)
{
    // std::isspace is undefined for negative values, which a plain char can hold for bytes above
    // 127; hence the cast.
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        // std::from_chars does not accept a leading plus, so the sign is taken off beforehand.
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return 0;
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text: "12a" gives 0, not 12.
    if (ec != std::errc() || end != text.data() + text.size())
        return 0;
    value = negative ? -value : value;
    // Parsing in 64 bits lets -2147483648 through, while 2147483648 gives 0.
    if (value < INT32_MIN || value > INT32_MAX)
        return 0;
    return int(value);
}

} // namespace

void LevelLoader::LoadTarget(std::string_view path)
{
    // A missing file leaves ObjetivoNivel as it was; one that exists but cannot be read sets it to
    // 0.
    if (path.empty() || !engine::Resources::Exists(path)) {
        engine::Log::Warning("No se puede leer el objetivo del archivo");
        return;
    }
    auto text = engine::Resources::LoadText(path);
    engine::XmlError error;
    auto doc = text ? engine::XmlDocument::Parse(*text, &error) : std::nullopt;
    if (!doc) {
        engine::Log::Error("the level file " + std::string(path) + " cannot be read: " + error.Describe());
        GameManager::ObjetivoNivel = 0;
        return;
    }
    auto levels = doc->FindAll("Level");
    // Only the first Level element counts, and without a Target attribute the target is 0.
    const std::string* target = levels.empty() ? nullptr : levels.front()->Attribute("Target");
    GameManager::ObjetivoNivel = target ? ParseTarget(*target) : 0;
}
