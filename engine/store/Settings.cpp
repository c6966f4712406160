// Abracadino — integer and string settings read from a local JSON file.
#include "engine/store/Settings.h"

#include "engine/core/Log.h"
#include "engine/core/SafeFile.h"
#include "engine/json/Json.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// A settings file is a handful of lines; anything this big is not one.
constexpr std::size_t kMaxFileBytes = 1 << 20;

// Both failures make Load drop the key; they are kept apart so that its warning can give the
// reason.
enum class IntegerRead { Ok, NotInteger, OutOfRange };

// JSON has one number type: 3, 3.0 and 3e0 are the same integer; 3.5 is not one.
IntegerRead ReadInteger(const std::string& text, int& out)
{
    const char* first = text.data();
    const char* last = text.data() + text.size();
    std::int64_t whole = 0;
    // Parsing stops at the first character that is not part of an integer, so "3.0" yields 3 with
    // end at the point. Only text consumed to its end counts here; the rest is read again as a
    // double.
    auto [end, error] = std::from_chars(first, last, whole);
    if (error == std::errc() && end == last) {
        if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
            return IntegerRead::OutOfRange;
        out = int(whole);
        return IntegerRead::Ok;
    }
    // Plain digits too long for 64 bits are settled here. With an exponent the value may still
    // fit: 10000000000000000000e-19 overflows as an integer but is 1 as a double.
    if (error == std::errc::result_out_of_range && text.find_first_of(".eE") == std::string::npos)
        return IntegerRead::OutOfRange;
    double real = 0;
    auto [realEnd, realError] = std::from_chars(first, last, real);
    if (realError == std::errc::result_out_of_range)
        // Too small to hold (1e-400) is a fraction; too big (1e400) is out of range.
        return (text.find("e-") != std::string::npos || text.find("E-") != std::string::npos)
                   ? IntegerRead::NotInteger
                   : IntegerRead::OutOfRange;
    if (realError != std::errc() || realEnd != last || real != std::floor(real))
        return IntegerRead::NotInteger;
    // Both int limits are exact as doubles, so the comparison is exact and the cast below stays in
    // range; 3e9 is refused.
    if (real < double(std::numeric_limits<int>::min()) || real > double(std::numeric_limits<int>::max()))
        return IntegerRead::OutOfRange;
    out = int(real);
    return IntegerRead::Ok;
}

// Returns nothing on any failure. Failures other than a missing file are logged here; that one is
// only flagged, for the caller to report.
std::optional<std::string> ReadFile(const std::string& path, bool& missing)
{
    missing = false;
    // A link to a settings file is fine to read; a FIFO or a device is not waited on.
    std::string why;
    int fd = OpenRegularFile(path, O_RDONLY, 0, true, why);
    struct stat info {};
    // lstat looks at the name itself, so a link whose target is gone counts as unreadable, not
    // missing, and gets the warning.
    missing = fd < 0 && ::lstat(path.c_str(), &info) != 0 && errno == ENOENT;
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (!file) {
        // When fdopen fails the descriptor is still ours to close, and the reason is taken first
        // because close may change errno.
        if (fd >= 0) {
            why = std::strerror(errno);
            ::close(fd);
        }
        if (!missing)
            Log::Warning("Settings: cannot read " + path + ": " + why + "; using the defaults");
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    std::size_t n;
    // The size test bounds memory: text can pass the limit by at most one buffer, enough for the
    // check below to notice. A file of exactly the limit is accepted.
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() <= kMaxFileBytes)
        text.append(buffer, n);
    // fread also returns 0 on an error, so without this check a partly read file would pass for a
    // whole one.
    bool failed = std::ferror(file);
    std::fclose(file);
    if (failed) {
        Log::Warning("Settings: cannot read " + path + "; using the defaults");
        return std::nullopt;
    }
    if (text.size() > kMaxFileBytes) {
        Log::Warning("Settings: " + path + " is too large to be a settings file; using the defaults");
        return std::nullopt;
    }
    return text;
}

} // namespace

bool Settings::Load(const std::string& path)
{
    // Cleared before reading, so a failed load also drops earlier values, including those set
    // directly.
    _values.clear();
    bool missing = false;
    auto text = ReadFile(path, missing);
    if (!text) {
        if (missing)
            Log::Info("Settings: no settings file at " + path + "; using the defaults");
        return false;
    }
    JsonError error;
    auto members = Json::ParseObject(*text, &error);
    if (!members) {
        Log::Warning("Settings: " + path + " is not valid JSON at line " + std::to_string(error.line) + ", column "
                     + std::to_string(error.column) + ": " + error.message + "; using the defaults");
        return false;
    }
    // Members are applied in file order and the last of a repeated name decides, even when it is
    // unusable: {"a": 1, "a": null} leaves "a" unset. That is why the rejected kinds erase the key
    // instead of skipping it.
    for (auto& [key, value] : *members) {
        std::string where = "Settings: \"" + key + "\" in " + path;
        switch (value.kind) {
        case JsonValue::Kind::String: _values[key] = value.text; break;
        case JsonValue::Kind::Bool: _values[key] = value.boolean ? 1 : 0; break;
        case JsonValue::Kind::Number: {
            int number = 0;
            switch (ReadInteger(value.text, number)) {
            case IntegerRead::Ok: _values[key] = number; break;
            case IntegerRead::NotInteger:
                _values.erase(key);
                Log::Warning(where + " is not an integer (" + value.text + "); the default applies");
                break;
            case IntegerRead::OutOfRange:
                _values.erase(key);
                Log::Warning(where + " is out of the integer range (" + value.text + "); the default applies");
                break;
            }
            break;
        }
        case JsonValue::Kind::Null: _values.erase(key); break;
        case JsonValue::Kind::Nested:
            _values.erase(key);
            Log::Warning(where + " is an object or a list, which settings cannot hold; the default applies");
            break;
        }
    }
    return true;
}

int Settings::GetInt(std::string_view key, int defaultValue) const
{
    auto it = _values.find(key);
    if (it == _values.end())
        return defaultValue;
    if (auto* number = std::get_if<int>(&it->second))
        return *number;
    // A configuration service hands out "7" as 7 too.
    auto& text = std::get<std::string>(it->second);
    // The whole text must be an integer: "7" gives 7, while "7.0", " 7" and "7x" give the default,
    // unlike an unquoted 7.0 in the file, which Load stores as 7.
    int number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return (error == std::errc() && end == text.data() + text.size() && !text.empty()) ? number : defaultValue;
}

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) const
{
    auto it = _values.find(key);
    if (it == _values.end())
        return std::string(defaultValue);
    // Numbers come back in plain decimal, not as the file wrote them: 3e0 reads as "3" and true as
    // "1".
    if (auto* number = std::get_if<int>(&it->second))
        return std::to_string(*number);
    return std::get<std::string>(it->second);
}

bool Settings::Has(std::string_view key) const { return _values.find(key) != _values.end(); }

// Replaces a value of either type under the key, so a string set earlier becomes an integer.
void Settings::SetInt(std::string_view key, int value) { _values.insert_or_assign(std::string(key), value); }

void Settings::SetString(std::string_view key, std::string_view value)
{
    _values.insert_or_assign(std::string(key), std::string(value));
}

void Settings::Clear() { _values.clear(); }

} // namespace engine
