// Abracadino — font asset names and the files that provide them.
#include "engine/render/FontTable.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

bool Exists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// The first candidate that exists, else the first one (so the open fails with a clear path).
std::string FirstExisting(std::initializer_list<const char*> candidates)
{
    for (const char* candidate : candidates)
        if (Exists(candidate))
            return candidate;
    return *candidates.begin();
}

std::string AndikaFile(std::string_view style)
{
    if (style == "Bold")
        return FirstExisting({"/usr/share/fonts/truetype/andika/Andika-Bold.ttf",
                              "/usr/share/fonts/truetype/andika/Andika-B.ttf"});
    if (style == "Italic")
        return FirstExisting({"/usr/share/fonts/truetype/andika/Andika-Italic.ttf",
                              "/usr/share/fonts/truetype/andika/Andika-I.ttf"});
    return FirstExisting({"/usr/share/fonts/truetype/andika/Andika-Regular.ttf",
                          "/usr/share/fonts/truetype/andika/Andika-R.ttf"});
}

std::string DancingScriptFile()
{
    return FirstExisting({"/usr/share/fonts/opentype/dancingscript/DancingScript-Regular.otf",
                          "/usr/share/fonts/truetype/dancingscript/DancingScript-Regular.ttf"});
}

// Resolves a name once; the result (and the log line about a fallback) is remembered.
std::string Resolve(std::string_view name)
{
    if (name == "Andika")
        return AndikaFile("Regular");
    if (name == "Andika-Bold")
        return AndikaFile("Bold");
    if (name == "Andika-Italic")
        return AndikaFile("Italic");
    if (name == "DancingScript")
        return DancingScriptFile();
    if (name == "Emoji")
        return FontTable::EmojiPath();
    constexpr std::string_view joined = "Joined-";
    if (name.substr(0, joined.size()) == joined && name.size() > joined.size()) {
        std::string lang(name.substr(joined.size()));
        std::string base = FontTable::FontCacheDir() + "/joined-" + lang;
        for (const char* ext : {".woff2", ".woff", ".ttf", ".otf"})
            if (Exists(base + ext))
                return base + ext;
        // Dancing Script has no Cyrillic: joined-up Russian falls back to Andika's italic.
        bool cyrillic = lang == "ru";
        Log::Info("Fonts: \"" + std::string(name) + "\" is not in " + FontTable::FontCacheDir() +
                  " (scripts/install-deps fetches it); using " + (cyrillic ? "Andika Italic" : "Dancing Script"));
        return cyrillic ? AndikaFile("Italic") : DancingScriptFile();
    }
    Log::Warning("Fonts: unknown font \"" + std::string(name) + "\"; using Andika");
    return AndikaFile("Regular");
}

} // namespace

std::string FontTable::PathFor(std::string_view assetName)
{
    static std::mutex mutex;
    static std::map<std::string, std::string, std::less<>> resolved;
    std::lock_guard lock(mutex);
    auto it = resolved.find(assetName);
    if (it == resolved.end()) {
        std::string path = Resolve(assetName);
        if (!Exists(path) && path != AndikaPath()) {
            Log::Warning("Fonts: the file " + path + " of \"" + std::string(assetName) +
                         "\" is missing; using Andika");
            path = AndikaPath();
        }
        it = resolved.emplace(std::string(assetName), path).first;
    }
    return it->second;
}

std::string FontTable::FontCacheDir()
{
    if (const char* env = std::getenv("ABRA_FONT_CACHE"); env && *env)
        return env;
    std::error_code error;
    // An installed game carries a copy of the fonts among its resources.
    if (auto packaged = Resources::Root() / "fonts"; std::filesystem::is_directory(packaged, error))
        return packaged.string();
    // Else the cache scripts/install-deps fills: the player's own, or the one of the build.
    const char* home = std::getenv("HOME");
    std::string own = std::string(home && *home ? home : ".") + "/.cache/abracadino/fonts";
#ifdef ABRA_FONT_CACHE
    if (!std::filesystem::is_directory(own, error) && std::string_view(ABRA_FONT_CACHE).size() > 0 &&
        std::filesystem::is_directory(ABRA_FONT_CACHE, error))
        return ABRA_FONT_CACHE;
#endif
    return own;
}

std::string FontTable::AndikaPath() { return AndikaFile("Regular"); }

std::string FontTable::EmojiPath()
{
    return FirstExisting({"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"});
}

} // namespace engine
