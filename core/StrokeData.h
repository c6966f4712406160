// Abracadino — the tracing strokes of every letter and digit, fitted to the font the game draws it in.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The packaged files assets/Strokes/<font asset>.json ("Andika", "Joined-es", ..., "Joined-ru") hold,
// for one font, the strokes of every letter the game can ask to trace in it, in the order and
// direction a child writes them. Made by tools/strokes.cpp from tools/stroke-models.txt; see
// assets/Strokes/README.md for the format.
//
// Coordinates are in em units of the font (multiply by the text's font size in world units): x to
// the right from the left edge of the box the game lays the letter out in (the letter alone as one
// text), y up from the baseline. With a text drawn centred (pivot 0.5, 0.5) at P, a point q lies at
// P + fontSize * (q - CentreOf(letter)).
struct StrokePoint {
    float x = 0, y = 0;
};

// One stroke: the checkpoints, in the order the pen passes them (at least two).
using Stroke = std::vector<StrokePoint>;

struct StrokeLetter {
    float width = 0;             // the letter's laid-out width, em
    std::vector<Stroke> strokes; // in writing order
};

struct StrokeFont {
    std::string font;        // the font asset the strokes are fitted to
    std::string style;       // "print" or "joined"
    float ascent = 0.8f;     // baseline below the top of the laid-out box, em
    float height = 1.2f;     // the laid-out box's height, em
    float strokeWidth = 0.1f; // typical width of the font's ink, em (a guide for line and checkpoint sizes)
    std::map<std::string, StrokeLetter, std::less<>> letters;

    const StrokeLetter* Find(std::string_view letter) const;
    // The centre of the letter's laid-out box, in the letters' coordinates.
    StrokePoint CentreOf(const StrokeLetter& letter) const { return {letter.width / 2, ascent - height / 2}; }

    // Nothing on malformed text or a stroke with fewer than two checkpoints; the error says why.
    static std::optional<StrokeFont> Parse(std::string_view text, std::string* error = nullptr);
    static std::optional<StrokeFont> Load(const std::filesystem::path& file, std::string* error = nullptr);
};

// The packaged stroke data, loaded once per font. Main thread only.
class StrokeData {
public:
    StrokeData() = delete;

    // The strokes of a letter (exact case) or digit in the current language's font of that style
    // (the joined-up face when `ligada`, else the print face). When that font has no data for it, the
    // print strokes in Andika, with a warning; none (and an error line) when no data has the letter.
    // When the joined-up face is not installed (the game then draws another face), the print strokes.
    // `font`, when given, receives the font whose strokes were returned: draw the sample letter in
    // that font asset, so the strokes lie on it.
    static const StrokeLetter* Letra(std::string_view letter, bool ligada, const StrokeFont** font = nullptr);

    // The data of one font asset ("Strokes/<asset>"); none, logged once, when it is missing or bad.
    static const StrokeFont* Fuente(std::string_view asset);

    // Back to the state of a new process (tests).
    static void Reset();

private:
    static inline std::map<std::string, std::optional<StrokeFont>, std::less<>> _fonts;
    static inline std::set<std::string> _missingFaces;
};
