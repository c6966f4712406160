// Abracadino — packaged resources by path ("Levels/1-1", "Idiomas/LanguagesXML").
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
public:
    // The folder that holds the packaged resources: $ABRA_ASSETS_DIR, else share/abracadino beside
    // the installed program's bin folder, else the source tree's assets folder it was built from.
    static std::filesystem::path Root();
    static void SetRoot(std::filesystem::path root);

    // A resource path names a file with or without its extension (.xml, .txt, .json, .tsv, .png).
    static bool Exists(std::string_view path);
    static std::optional<std::filesystem::path> Locate(std::string_view path);
    static std::optional<std::string> LoadText(std::string_view path);

private:
    static inline std::filesystem::path _root;
};

} // namespace engine
