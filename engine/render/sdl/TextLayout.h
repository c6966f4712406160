// Abracadino — lays out a text request (markup, fonts, wrapping) and draws it into an image.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/sdl/FontCache.h"
#include "engine/render/sdl/RgbaImage.h"

namespace engine::sdl {

// A stretch of text in one colour, after the markup is read.
struct TextSpan {
    std::string text;
    Color color;
    bool operator==(const TextSpan&) const = default;
};

// One piece drawn with one font and colour, placed in the image.
struct LaidOutRun {
    std::string text;
    TTF_Font* font = nullptr;
    TTF_Font* outlineFont = nullptr;  // the same face with the outline; none for emoji
    int outlineRadius = 0;            // how far that outline reaches past the glyphs
    // Joined-up letters: the same face outlined in the letters' own colour, which makes their
    // thin pen line a stroke as bold as print (none for other faces).
    TTF_Font* weightFont = nullptr;
    int weightPx = 0;
    Color color;
    bool emoji = false;
    int x = 0, y = 0;                 // top left of the glyphs (outline excluded) in the image
    int width = 0, height = 0;
};

struct LaidOutText {
    int width = 0, height = 0;
    int outlinePx = 0;
    Color outlineColor;
    Color baseColor;
    std::vector<LaidOutRun> runs;
};

class TextLayout {
public:
    explicit TextLayout(FontCache& fonts) : _fonts(fonts) {}

    // Measures only: nothing is rasterised. Font pointers in the result live until FontCache::Trim.
    LaidOutText Layout(const TextRequest& request);
    // Draws a layout into an image of its size.
    RgbaImage Rasterise(const LaidOutText& text);
    // The box the glyphs' ink covers (outline and added stroke included), in pixels of the
    // layout's image from its top left corner; from the fonts' metrics, so nothing is drawn.
    static Rect Ink(const LaidOutText& text);

    // Reads <color=#RRGGBB>, <color=#RRGGBBAA> (also #RGB, #RGBA, quoted, and a few names) and
    // </color>; other tags are dropped, a "<" that starts no tag stays as it is.
    static std::vector<TextSpan> ParseMarkup(std::string_view text, Color base);

private:
    using EmojiKey = std::tuple<std::string, int, int>;
    const RgbaImage& EmojiAt(const LaidOutRun& run);

    FontCache& _fonts;
    std::map<EmojiKey, RgbaImage> _emoji;  // emoji shrunk to text size
};

} // namespace engine::sdl
