// Abracadino — the translators' tool: export, rewrite and check the localisation file.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/LocalizationManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Xml.h"

namespace {

// Exports, rewrites or checks the packaged localisation file. For export and save, main loads it
// into LocalizationManager and has the manager write it out. Check reads the text twice, through
// the manager for the entries and as an XML document for their lines, and pairs the two by index.
// The program exits with 0 on success, 1 when a file fails or problems are found, and 2 on wrong
// usage.
const char* Usage =
    "usage: abracadino-loc COMMAND\n"
    "\n"
    "Works on the packaged localisation file Idiomas/LanguagesXML (under $ABRA_ASSETS_DIR when set).\n"
    "\n"
    "commands:\n"
    "  export FILE   write the spreadsheet export (es,en,fr,pt,it,de,sv,ru; one line per entry)\n"
    "  save FILE     write the entries back as a localisation file, indented\n"
    "  check         report repeated \"es\" texts, entries missing a language and empty texts;\n"
    "                exits with 1 when there is any\n"
    "  --help        show this text\n";

int Check()
{
    const std::string& resource = LocalizationManager::LocalizationFile;
    auto file = engine::Resources::Locate(resource);
    auto text = engine::Resources::LoadText(resource);
    if (!file || !text) {
        std::fprintf(stderr, "%s is not under %s\n", resource.c_str(), engine::Resources::Root().c_str());
        return 1;
    }
    std::string name = file->string();
    // The game's own reader decides what the entries are; the document gives their lines.
    if (!LocalizationManager::LoadFromText(*text, name))
        return 1;
    auto doc = engine::XmlDocument::Parse(*text);
    if (!doc)
        return 1;
    auto elements = doc->FindAll("Cadena");
    const auto& entries = LocalizationManager::Entries();

    // The key language joins the list so that an entry without an es text is reported like one
    // lacking a translation.
    std::vector<std::string> languages{LocalizationManager::KeyLanguage};
    for (auto& code : LocalizationManager::AvailableLanguages())
        languages.push_back(code);

    int problems = 0;
    auto report = [&](size_t index, const std::string& what) {
        int line = index < elements.size() ? engine::XmlDocument::LineAt(*text, elements[index]->offset) : 0;
        std::printf("%s:%d: %s\n", name.c_str(), line, what.c_str());
        ++problems;
    };
    std::map<std::string, size_t> firstOf;
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        const std::string* es = entry.Get(LocalizationManager::KeyLanguage);
        if (es) {
            // emplace leaves an existing key alone, so every repeat is compared with the first: if
            // entries 2, 5 and 9 share a text, 5 and 9 both point to the line of 2.
            auto [it, fresh] = firstOf.emplace(*es, i);
            if (!fresh) {
                int firstLine = engine::XmlDocument::LineAt(*text, elements[it->second]->offset);
                report(i, "\"" + *es + "\" repeats the es text of line " + std::to_string(firstLine) +
                              " (the first one wins)");
            }
        }
        std::string missing, empty;
        for (auto& code : languages) {
            // Null means the language is absent, an empty string that it is present with no text;
            // the two are reported apart.
            const std::string* t = entry.Get(code);
            if (!t)
                missing += " " + code;
            else if (t->empty())
                empty += " " + code;
        }
        std::string label = es ? "\"" + *es + "\"" : "entry without es";
        if (!missing.empty())
            report(i, label + " lacks" + missing);
        if (!empty.empty())
            report(i, label + " has an empty text in" + empty);
    }
    std::printf("%zu entries, %d problem%s\n", entries.size(), problems, problems == 1 ? "" : "s");
    return problems == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs(Usage, stderr);
        return 2;
    }
    std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(Usage, stdout);
        return 0;
    }
    // The argument count has to match exactly, so a command with a missing or extra argument falls
    // through to the usage text and exit code 2.
    if (command == "check" && argc == 2)
        return Check();
    if ((command == "export" || command == "save") && argc == 3) {
        // Both writers work from the entries held by the manager, so the file has to be loaded
        // first.
        if (!LocalizationManager::Load(LocalizationManager::LocalizationFile))
            return 1;
        bool ok = command == "export" ? LocalizationManager::Export(argv[2]) : LocalizationManager::Save(argv[2]);
        if (!ok)
            return 1;
        std::printf("%zu entries written to %s\n", LocalizationManager::Entries().size(), argv[2]);
        return 0;
    }
    std::fputs(Usage, stderr);
    return 2;
}
