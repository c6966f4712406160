// Abracadino — where the joined-up school fonts are read from: an installed game carries them
// among its packaged files; a game run from its build reads the cache scripts/install-deps fills.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/render/FontTable.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(FontFolder, TheInstalledFontsComeFirstAndTheCacheWhenThereAreNone)
{
    const fs::path saved = Resources::Root();
    std::optional<std::string> env;
    if (const char* e = std::getenv("ABRA_FONT_CACHE"))
        env = e;
    ::unsetenv("ABRA_FONT_CACHE");

    const fs::path installed = fs::path(ABRA_TEST_OUT) / "font-folder" / "share" / "abracadino";
    fs::remove_all(installed.parent_path());
    fs::create_directories(installed / "Levels");
    Resources::SetRoot(installed);
    const std::string cache = FontTable::FontCacheDir();
    EXPECT_NE(cache, (installed / "fonts").string()) << "no fonts were installed";

    fs::create_directories(installed / "fonts");
    std::ofstream(installed / "fonts" / "joined-es.woff") << "wOFF";
    EXPECT_EQ(FontTable::FontCacheDir(), (installed / "fonts").string());

    // An explicit folder overrides both.
    ::setenv("ABRA_FONT_CACHE", "/nowhere/fonts", 1);
    EXPECT_EQ(FontTable::FontCacheDir(), "/nowhere/fonts");

    if (env)
        ::setenv("ABRA_FONT_CACHE", env->c_str(), 1);
    else
        ::unsetenv("ABRA_FONT_CACHE");
    Resources::SetRoot(saved);
    EXPECT_EQ(FontTable::FontCacheDir(), cache);
}

} // namespace
} // namespace engine
