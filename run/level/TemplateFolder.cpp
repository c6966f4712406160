// Abracadino — template folders.
#include "run/level/TemplateFolder.h"

#include <algorithm>

// Keeps named builders in one list per folder, inside a single table that the static methods
// share. The table is built on first use, so a registration made during static initialisation
// finds it ready.
std::map<std::string, std::vector<TemplateFolder::Entry>, std::less<>>& TemplateFolder::Folders()
{
    static std::map<std::string, std::vector<Entry>, std::less<>> folders;
    return folders;
}

void TemplateFolder::Register(std::string_view folder, std::string name, TemplateObject build)
{
    auto& entries = Folders()[std::string(folder)];
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; });
    if (it != entries.end())
        it->build = std::move(build);
    else
        entries.push_back({std::move(name), std::move(build)});
}

void TemplateFolder::Clear(std::string_view folder)
{
    auto& folders = Folders();
    if (auto it = folders.find(folder); it != folders.end())
        folders.erase(it);
}

std::vector<TemplateFolder::Entry> TemplateFolder::Load(std::string_view folder)
{
    auto& folders = Folders();
    auto it = folders.find(folder);
    // An unknown folder gives an empty list and, unlike operator[] in Register, adds no entry to
    // the table.
    return it == folders.end() ? std::vector<Entry>{} : it->second;
}
