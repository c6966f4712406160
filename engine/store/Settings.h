// Abracadino — integer and string settings read from a local JSON file, with defaults.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// Stands in for a remote configuration service: the game asks for a setting by name with the
// default it would use when the service has no value, and never learns whether a file was there.
// The file is one flat JSON object: {"MomentoDeOfrecerValorar": 3, "SpanishCode": "es-MX"}.
class Settings {
public:
    // Replaces every value with those of the file. A missing file leaves only the defaults (an
    // info line); a malformed one too, with a warning naming the file and the position. Members
    // that are neither an integer nor a string (or a boolean, read as 1 or 0) are left out with a
    // warning, so their default applies. True when the file was read.
    bool Load(const std::string& path);

    int GetInt(std::string_view key, int defaultValue) const;
    std::string GetString(std::string_view key, std::string_view defaultValue) const;
    bool Has(std::string_view key) const;

    // Tests and automation set values directly.
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    void Clear();

private:
    std::map<std::string, std::variant<int, std::string>, std::less<>> _values;
};

} // namespace engine
