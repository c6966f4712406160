// Abracadino — packaged resources.
#include "engine/resources/Resources.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

#ifndef ABRA_INSTALLED_ASSETS
// Turns short resource paths into files under one root folder and reads them as text. The root is
// worked out on first use and kept in _root. Existence checks and loading both go through Locate,
// so they agree on which file a path names.
#define ABRA_INSTALLED_ASSETS "../share/abracadino"
#endif

// An installed game keeps its resources in share/abracadino beside the bin folder it runs from,
// wherever the whole tree was put.
std::filesystem::path InstalledRoot()
{
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || program.empty())
        return {};
    // From /opt/game/bin/play this gives /opt/game/bin/../share/abracadino, returned as
    // /opt/game/share/abracadino. If the macro held an absolute path, that path would replace the
    // program's folder.
    std::filesystem::path candidate = program.parent_path() / ABRA_INSTALLED_ASSETS;
    if (!std::filesystem::is_directory(candidate / "Levels", ec))
        return {};
    return candidate.lexically_normal();
}

} // namespace

std::filesystem::path Resources::Root()
{
    // Empty means not yet searched: a root set beforehand skips the search, and setting an empty
    // one makes the next call search again.
    if (_root.empty()) {
        const char* env = std::getenv("ABRA_ASSETS_DIR");
        if (env && *env)
            _root = env;
        else if (auto installed = InstalledRoot(); !installed.empty())
            _root = installed;
        else
            _root = ABRA_ASSETS_DIR;
    }
    return _root;
}

void Resources::SetRoot(std::filesystem::path root) { _root = std::move(root); }

std::optional<std::filesystem::path> Resources::Locate(std::string_view path)
{
    if (path.empty())
        return std::nullopt;
    // Resource paths stay inside the packaged folder.
    std::filesystem::path rel(path);
    // Joining an absolute path with / would discard the root.
    if (rel.is_absolute())
        return std::nullopt;
    for (auto& part : rel)
        if (part == "..")
            return std::nullopt;
    std::error_code ec;
    auto base = Root() / rel;
    if (std::filesystem::is_regular_file(base, ec))
        return base;
    for (const char* ext : {".xml", ".txt", ".json", ".tsv", ".png"}) {
        // The extension is appended, not swapped, so "Levels/1-1" tries Levels/1-1.xml first; an
        // exact file name has already won above.
        auto p = base;
        p += ext;
        if (std::filesystem::is_regular_file(p, ec))
            return p;
    }
    return std::nullopt;
}

bool Resources::Exists(std::string_view path) { return Locate(path).has_value(); }

std::optional<std::string> Resources::LoadText(std::string_view path)
{
    auto file = Locate(path);
    if (!file)
        return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream ss;
    // An empty file leaves the stream empty, so the caller gets an empty string, not nullopt.
    ss << in.rdbuf();
    return ss.str();
}

} // namespace engine
