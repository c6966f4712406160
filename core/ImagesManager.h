// Abracadino — the picture-word catalogue: every picture-word named in the interface language and
// filed by its initial, every letter topped up to enough words, simple unmet words drawn first.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/LetterImage.h"
#include "core/LetterImageList.h"
#include "engine/scene/Component.h"

// The script only hands its list to the static catalogue on its first frame and leaves; the
// catalogue lasts for the whole process. Entries are handed out as pointers that stay valid as long
// as the list in use is not replaced (the game's list never is). Main thread only.
class ImagesManager : public engine::Component {
public:
    // Designer data: the game's list.
    std::shared_ptr<LetterImageListSO> imageList;

    // First frame: the list becomes the catalogue's, which is built unless it already is, and the
    // script removes itself from its object.
    void Start() override;
    const char* TypeName() const override { return "ImagesManager"; }

    // Builds the lists by initial and the rare initials for the interface language. Without force
    // it does nothing when they exist for this language; a build for another language counts as
    // none, so a language change is never served stale lists.
    static void Initialize(bool force);
    // One picture-word for the letter (either case): a simple word not used yet when there is one,
    // whose use is then counted; else any word of the letter. None when the letter has no word.
    static LetterImage* SortearImagen(std::string_view letra);
    // All picture-words of the letter in random order, simple words not used yet first. Counts
    // nothing.
    static std::vector<LetterImage*> ImagenesDesordenadas(std::string_view letra);
    // The entries in random order; the given list is left empty.
    static std::vector<LetterImage*> RandomizeList(std::vector<LetterImage*>& ListaOrdenada);
    // Whether the letter had 3 words of its own or fewer and was topped up with words that contain
    // it. False before the first build.
    static bool IsRareInitial(std::string_view letter);

    // The letters every picture-word list is made for: the Latin alphabet, or the Russian one.
    static inline const std::string LatinAlphabet = "abcdefghijklmnopqrstuvwxyz";
    static inline const std::string RussianAlphabet = "аэыоуяеиёюбвгджзйклмнпрстфхцчшщь";
    static const std::string& Alphabet();

    // The entries a build uses (set by the script's first frame; the tools and tests set it
    // directly). A different set of entries drops the lists built from the old one.
    static void SetLetterImages(std::vector<std::shared_ptr<LetterImage>> images);
    // After a build: the words filed under a lower-case initial, its own words first and then
    // those it was topped up with; how many of them are its own; the rare initials in alphabet order.
    static const std::vector<LetterImage*>& LetterImages(std::string_view letter);
    static int OwnWordCount(std::string_view letter);
    static const std::vector<std::string>& RareInitials() { return rareInitials; }
    // Back to the state of a new process (tests).
    static void Reset();

private:
    // A fresh word: simple and never used.
    static bool Fresca(const LetterImage& image);

    static inline std::vector<std::shared_ptr<LetterImage>> letterImagesArray;
    static inline bool _arrayAsignado = false;
    static inline std::optional<std::map<std::string, std::vector<LetterImage*>, std::less<>>> letterImages;
    static inline std::vector<std::string> rareInitials;
    static inline std::map<std::string, int, std::less<>> _propias;
    static inline std::string _idiomaConstruido;
};
