// Abracadino — the target score of a level file, read without placing the level.
#include "core/LevelTarget.h"

#include <climits>

#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Xml.h"

using namespace engine;

// White space as the invariant culture counts it around a number.
bool LevelTarget::IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool LevelTarget::IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only NUL characters left: the number ended there.
bool LevelTarget::OnlyNulsFrom(std::string_view s, size_t i)
{
    for (; i < s.size(); ++i)
        if (s[i] != '\0')
            return false;
    return true;
}

std::optional<int> LevelTarget::ParseInteger(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && IsWhite(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    if (i >= s.size() || !IsDigit(s[i]))
        return std::nullopt;
    long long value = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
        value = value * 10 + (s[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            return std::nullopt;
    }
    while (i < s.size() && IsWhite(s[i]))
        ++i;
    if (!OnlyNulsFrom(s, i))
        return std::nullopt;
    value = negative ? -value : value;
    if (value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<int> LevelTarget::ParseTarget(std::string_view text)
{
    auto value = ParseInteger(text);
    if (!value || *value < 0)
        return std::nullopt;
    return value;
}

namespace {

// The "Target" of the first "Level" of a parsed file; 0 (logged) when it is not a whole number
// from 0 up.
int TargetOf(const XmlDocument& doc, std::string_view path)
{
    auto levels = doc.FindAll("Level");
    const std::string* target = levels.empty() ? nullptr : levels.front()->Attribute("Target");
    if (!target)
        return 0;
    auto value = LevelTarget::ParseTarget(*target);
    if (!value)
        Log::Error("the level file " + std::string(path) + " has the target \"" + *target +
                   "\", which is not a whole number from 0 up; the target is 0");
    return value.value_or(0);
}

std::optional<XmlDocument> Read(std::string_view path, XmlError& error)
{
    auto text = Resources::LoadText(path);
    return text ? XmlDocument::Parse(*text, &error) : std::nullopt;
}

} // namespace

void LevelTarget::Load(std::string_view path)
{
    if (path.empty() || !Resources::Exists(path)) {
        Log::Warning("No se puede leer el objetivo del archivo");
        return;
    }
    XmlError error;
    auto doc = Read(path, error);
    if (!doc) {
        Log::Error("the level file " + std::string(path) + " cannot be read: " + error.Describe() +
                   "; the default level is played");
        XmlError defaultError;
        if (path != DefaultLevel)
            if (auto fallback = Read(DefaultLevel, defaultError)) {
                GameManager::ObjetivoNivel = TargetOf(*fallback, DefaultLevel);
                return;
            }
        // Without a readable default level the target stays what it was.
        return;
    }
    GameManager::ObjetivoNivel = TargetOf(*doc, path);
}
