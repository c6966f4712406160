// Abracadino — one picture-word: a picture, its Spanish word and whether it is a simple word.
#pragma once

#include <string>

struct LetterImage {
    // Sprite key of the picture: "emoji:🐘", or "apples:3" for a digit (the card draws that many apples).
    std::string Image;
    // The word in Spanish: the localisation key of the word and the key of its use counter. For
    // the number pictures it is the digit itself.
    std::string Name;
    // The word in the current interface language; rewritten on every build of the catalogue.
    std::string NameCurrentLanguage;
    // A designer's label; the game does not read it.
    std::string Area;
    // Preferred for children who have not met the word yet.
    bool palabraSencilla = false;
};
