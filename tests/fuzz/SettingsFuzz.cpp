// Abracadino — fuzzes the settings file: arbitrary contents are written to a file the game loads
// the way it loads settings.json, and every value read is asked for as both kinds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/store/Settings.h"

namespace {

// One file per process, in the temporary folder, removed at exit.
const std::string& SettingsPath()
{
    static const std::string path = [] {
        engine::Log::SetQuiet(true);
        const char* tmp = std::getenv("TMPDIR");
        std::string p = std::string(tmp && *tmp ? tmp : "/tmp") + "/abracadino-fuzz-settings-" +
                        std::to_string(::getpid()) + ".json";
        std::atexit([] { std::remove(SettingsPath().c_str()); });
        return p;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = SettingsPath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        __builtin_trap();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        __builtin_trap();
    std::fclose(file);

    engine::Settings settings;
    bool read = settings.Load(path);
    if (size > (1u << 20))
        return 0; // too large to be a settings file: refused before it is parsed
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto members = engine::Json::ParseObject(text);
    // The file is read exactly when it is one JSON object.
    if (read != members.has_value())
        __builtin_trap();
    if (!members)
        return 0;
    // Readers take the last of a repeated name.
    std::map<std::string, engine::JsonValue::Kind> last;
    for (const auto& [key, value] : *members)
        last[key] = value.kind;
    for (const auto& [key, kind] : last) {
        // A value the file names is there as written, or left to its default.
        int number = settings.GetInt(key, -7);
        std::string asText = settings.GetString(key, "default");
        if (!settings.Has(key) && (number != -7 || asText != "default"))
            __builtin_trap();
        bool kept = kind == engine::JsonValue::Kind::String || kind == engine::JsonValue::Kind::Bool;
        if (kept != settings.Has(key) && kind != engine::JsonValue::Kind::Number)
            __builtin_trap(); // strings and booleans are kept; null, objects and lists never
    }
    // The whole-document reader agrees that an object is well-formed JSON.
    if (!engine::Json::Parse(text))
        __builtin_trap();
    return 0;
}
