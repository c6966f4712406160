// Abracadino — font asset names and the files that provide them.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Font assets are named in scenes and in the language font table ("Andika", "Joined-es", "Emoji").
// This maps each name to a file on this machine; a name it does not know, or whose file is missing,
// falls back to Andika with one log line per name.
class FontTable {
public:
    // The file to open for a font asset.
    static std::string PathFor(std::string_view assetName);
    // Where the joined-up school fonts are: $ABRA_FONT_CACHE, else the fonts folder among the
    // packaged resources (an installed game), else the cache scripts/install-deps fills
    // (~/.cache/abracadino/fonts, or the one the build was configured with).
    static std::string FontCacheDir();
    static std::string AndikaPath();
    static std::string EmojiPath();
};

} // namespace engine
