// Abracadino — the picture-word list of the game, read from its packaged tab-separated file.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/LetterImage.h"

// One list for all languages. Entries are shared, so the catalogue's static state keeps them
// alive whatever happens to the scene that brought the list in.
class LetterImageListSO {
public:
    static inline const std::string ResourcePath = "Pictures/LetterImageList";
    // The columns the file must name on its first line (in any order; others are ignored).
    static inline const std::string Header = "Name\tImage\tArea\tpalabraSencilla";

    std::vector<std::shared_ptr<LetterImage>> images;

    // Reads the text of a list; sourceName names it in log lines. A malformed line logs one line
    // naming the source and the line number and is skipped; a header without the four columns
    // gives an empty list.
    static LetterImageListSO FromText(std::string_view text, std::string_view sourceName);
    // The same from a packaged resource; a missing file logs one line and gives an empty list.
    static LetterImageListSO Load(std::string_view resourcePath);
    // The game's own list, read once per process.
    static std::shared_ptr<LetterImageListSO> Packaged();
};
