// Abracadino — picture-word report: how the game's own catalogue files the words in each language.
//
// Usage: abracadino-picture-report [--quiet] [--log]
//   --quiet  only the summary line of each language
//   --log    also show the catalogue's own log lines on stderr
// Exit status: 0 when every letter of every language has a picture, 1 when one has none.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/ImagesManager.h"
#include "core/LetterImageList.h"
#include "core/LocalizationManager.h"
#include "engine/core/Log.h"
#include "engine/core/Unicode.h"

using engine::Unicode;

// Different words of one letter that one game asks for: the initials game shows up to three in a
// game without mistakes, the tracing game one per card (two).
constexpr size_t WordsOneGameAsks = 3;

int main(int argc, char** argv)
{
    bool quiet = false, showLog = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--quiet")
            quiet = true;
        else if (arg == "--log")
            showLog = true;
        else {
            std::fprintf(stderr, "usage: %s [--quiet] [--log]\n", argv[0]);
            return 2;
        }
    }
    engine::Log::SetQuiet(!showLog);

    // The build the game runs: the packaged list and localisation file, one language at a time.
    auto list = LetterImageListSO::Packaged();
    ImagesManager::SetLetterImages(list->images);
    std::printf("%zu picture words from %s\n", list->images.size(), LetterImageListSO::ResourcePath.c_str());

    std::vector<std::string> summary;
    int withoutPicture = 0;
    std::vector<std::string> languages = {LocalizationManager::KeyLanguage};
    for (auto& code : LocalizationManager::AvailableLanguages())
        languages.push_back(code);

    for (const std::string& language : languages) {
        LocalizationManager::SetLanguage(language);
        ImagesManager::Initialize(true);
        if (!quiet)
            std::printf("\n== %s ==\n", language.c_str());
        std::string empty, shortForAGame;
        for (const std::string& letter : Unicode::CodePoints(ImagesManager::Alphabet())) {
            const auto& images = ImagesManager::LetterImages(letter);
            int own = ImagesManager::OwnWordCount(letter);
            bool rare = ImagesManager::IsRareInitial(letter);
            if (images.empty()) {
                empty += " " + letter;
                ++withoutPicture;
            } else if (images.size() < WordsOneGameAsks) {
                shortForAGame += " " + letter + "(" + std::to_string(images.size()) + ")";
            }
            if (quiet)
                continue;
            std::string line = "  " + letter + "  " + std::to_string(own) + " own";
            if (rare) {
                line += ", rare initial, topped up with";
                for (size_t i = size_t(own); i < images.size(); ++i)
                    line += (i == size_t(own) ? " " : ", ") + images[i]->NameCurrentLanguage;
            }
            if (images.empty())
                line += ", NO PICTURE";
            std::printf("%s\n", line.c_str());
        }
        const auto& rareInitials = ImagesManager::RareInitials();
        std::string rareList;
        for (auto& r : rareInitials)
            rareList += " " + r;
        summary.push_back(language + ": " + std::to_string(Unicode::CodePoints(ImagesManager::Alphabet()).size()) +
                          " letters, " + std::to_string(rareInitials.size()) + " rare initials" +
                          (rareList.empty() ? "" : " (" + rareList.substr(1) + ")") + ", fewer words than one game asks (" +
                          std::to_string(WordsOneGameAsks) + "):" + (shortForAGame.empty() ? " none" : shortForAGame) +
                          ", no picture:" +
                          (empty.empty() ? " none" : empty));
    }

    std::printf("\nSummary\n");
    for (auto& line : summary)
        std::printf("  %s\n", line.c_str());
    return withoutPicture > 0 ? 1 : 0;
}
