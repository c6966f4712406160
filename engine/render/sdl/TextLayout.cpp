// Abracadino — lays out a text request (markup, fonts, wrapping) and draws it into an image.
#include "engine/render/sdl/TextLayout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "engine/render/FontTable.h"

namespace engine::sdl {
namespace {

// Textures larger than this fail on some drivers; a text that long is a mistake anyway.
constexpr int MaxImagePx = 8192;

// The lead byte gives the sequence length, and i moves past whatever was consumed. The bytes C3 A9
// give length 2: 0xc3 & 0x1f is 3, then (3 << 6) | 0x29 is 0xe9. Malformed input yields 0xfffd and
// still advances i by at least one, so a caller's loop over the text must end.
char32_t DecodeNext(std::string_view s, size_t& i)
{
    // Reads past the end give 0, which is no continuation byte, so a sequence cut off by the end
    // of the text takes the malformed path below and leaves i at the end.
    auto byte = [&](size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    unsigned c = byte(i);
    int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    if (length == 0) {
        ++i;
        return 0xfffd;
    }
    char32_t cp = length == 1 ? c : c & (0x7f >> length);
    for (int k = 1; k < length; ++k) {
        unsigned next = byte(i + k);
        // Only the bytes before the mismatch are skipped. The byte that broke the sequence is
        // decoded afresh on the next call, so a plain letter after a truncated sequence is kept.
        if ((next & 0xc0) != 0x80) {
            i += k;
            return 0xfffd;
        }
        cp = (cp << 6) | (next & 0x3f);
    }
    i += length;
    return cp;
}

// The inverse of DecodeNext: 0xe9 becomes C3 A9. Atomise works on code points but stores UTF-8
// again, because the SDL_ttf calls that measure and render take UTF-8 strings.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xc0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += char(0xe0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3f));
        out += char(0x80 | (cp & 0x3f));
    } else {
        out += char(0xf0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3f));
        out += char(0x80 | ((cp >> 6) & 0x3f));
        out += char(0x80 | (cp & 0x3f));
    }
}

// Accepts a value with or without matching quotes: '#' with 3, 4, 6 or 8 hex digits, or one of the
// names below in lower case. Anything else gives nullopt, and ParseMarkup then keeps the colour
// already in force.
std::optional<Color> ParseColorValue(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (!value.empty() && value[0] == '#') {
        std::string_view hex = value.substr(1);
        if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8)
            return std::nullopt;
        // Alpha starts opaque and is overwritten only when the value has a fourth channel, that is
        // with 4 or 8 digits.
        uint32_t channels[4] = {0, 0, 0, 255};
        bool shortForm = hex.size() <= 4;
        size_t count = shortForm ? hex.size() : hex.size() / 2;
        for (size_t k = 0; k < count; ++k) {
            std::string_view digits = shortForm ? hex.substr(k, 1) : hex.substr(k * 2, 2);
            uint32_t v = 0;
            for (char ch : digits) {
                if (!std::isxdigit(static_cast<unsigned char>(ch)))
                    return std::nullopt;
                v = v * 16 + uint32_t(std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0' : std::tolower(ch) - 'a' + 10);
            }
            // Multiplying by 17 repeats the digit, so the short form spans the full range: "#f80"
            // gives 255, 136, 0, the same as "#ff8800".
            channels[k] = shortForm ? v * 17 : v;
        }
        return Color{channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, channels[3] / 255.0f};
    }
    struct Named {
        std::string_view name;
        uint32_t rgb;
    };
    static constexpr Named names[] = {{"red", 0xff0000},    {"green", 0x00ff00}, {"blue", 0x0000ff},
                                      {"yellow", 0xffff00}, {"orange", 0xff8000}, {"purple", 0xa020f0},
                                      {"white", 0xffffff},  {"black", 0x000000}};
    for (const Named& named : names)
        if (named.name == value)
            return Color::Hex(named.rgb);
    return std::nullopt;
}

// Only s is lowered, so the prefix must be passed in lower case or it can't match.
bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size())
        return false;
    for (size_t k = 0; k < prefix.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(s[k])) != prefix[k])
            return false;
    return true;
}

// Code points that draw as emoji, either always or when the text font has no glyph for them.
bool IsEmojiCandidate(char32_t c)
{
    // Regional indicators fall inside the first range, which is how flags reach the emoji branch
    // of Atomise. Signs such as 0xa9 and 0x2122 are merely candidates: a text font that has them
    // keeps them as text unless an emoji mark follows.
    return (c >= 0x1f000 && c <= 0x1faff) || (c >= 0x2600 && c <= 0x27bf) || (c >= 0x2300 && c <= 0x23ff) ||
           (c >= 0x2b00 && c <= 0x2bff) || (c >= 0x2190 && c <= 0x21ff) || (c >= 0x25a0 && c <= 0x25ff) ||
           c == 0x3030 || c == 0x303d || c == 0x3297 || c == 0x3299 || c == 0xa9 || c == 0xae ||
           c == 0x203c || c == 0x2049 || c == 0x2122 || c == 0x2139 || c == 0x24c2 || c == 0x2934 ||
           c == 0x2935;
}
bool IsSkinTone(char32_t c) { return c >= 0x1f3fb && c <= 0x1f3ff; }
bool IsRegionalIndicator(char32_t c) { return c >= 0x1f1e6 && c <= 0x1f1ff; }
bool IsTagCharacter(char32_t c) { return c >= 0xe0020 && c <= 0xe007f; }
bool IsCombiningMark(char32_t c)
{
    // 0x20e3 is left out because it is Keycap, which Atomise joins to a digit, '#' or '*' as an
    // emoji cluster, not to a letter as an accent.
    return (c >= 0x300 && c <= 0x36f) || (c >= 0x1ab0 && c <= 0x1aff) || (c >= 0x1dc0 && c <= 0x1dff) ||
           (c >= 0x20d0 && c <= 0x20ff && c != 0x20e3) || (c >= 0xfe20 && c <= 0xfe2f);
}
constexpr char32_t Zwj = 0x200d, EmojiPresentation = 0xfe0f, TextPresentation = 0xfe0e, Keycap = 0x20e3;

// Which face draws an atom. Atomise chooses it, and from then on measuring and drawing look the
// font up through Faces::For, so both use the same one.
enum class Slot : uint8_t { Main, Fallback, Emoji };

// The smallest unit that wrapping handles; a line never breaks inside one. A tab is stored as a
// single space, and a line break has empty text with only the flag set.
struct Atom {
    std::string text;
    Slot slot = Slot::Main;
    Color color;
    bool space = false;
    bool newline = false;
};

// The fonts of one request with the metrics derived from them. The pointers come from the
// FontCache and aren't closed here. Any of them may be null, so users test before calling SDL_ttf.
struct Faces {
    TTF_Font* main = nullptr;
    TTF_Font* fallback = nullptr;  // Andika, for letters the requested font lacks (Cyrillic in cursive)
    TTF_Font* emoji = nullptr;
    TTF_Font* mainOutline = nullptr;
    TTF_Font* fallbackOutline = nullptr;
    TTF_Font* mainWeight = nullptr;
    int weightPx = 0;
    int lineHeight = 0, ascent = 0;
    int fallbackOffset = 0;        // lowers fallback glyphs onto the main baseline
    int emojiHeight = 0, emojiTop = 0;
    int emojiStrikeHeight = 128;

    TTF_Font* For(Slot slot) const { return slot == Slot::Main ? main : slot == Slot::Fallback ? fallback : emoji; }
};

// Splits spans into atoms: one letter (with its combining marks), one space, one line break, or
// one emoji cluster (ZWJ sequences, skin tones, flags and keycaps stay whole).
std::vector<Atom> Atomise(const std::vector<TextSpan>& spans, const Faces& faces)
{
    std::vector<Atom> atoms;
    std::vector<char32_t> cps;
    for (const TextSpan& span : spans) {
        cps.clear();
        for (size_t i = 0; i < span.text.size();)
            cps.push_back(DecodeNext(span.text, i));
        for (size_t i = 0; i < cps.size();) {
            char32_t c = cps[i];
            // Dropping '\r' makes "\r\n" count as one line break.
            if (c == '\r') {
                ++i;
                continue;
            }
            if (c == '\n') {
                atoms.push_back({"", Slot::Main, span.color, false, true});
                ++i;
                continue;
            }
            if (c == ' ' || c == '\t') {
                atoms.push_back({" ", Slot::Main, span.color, true, false});
                ++i;
                continue;
            }
            // The mark joins the letter before it and takes that letter's colour and font, even
            // when a colour tag stands between them, because atoms run on across spans. After a
            // space, a line break or at the very start it has nothing to join and becomes an atom
            // of its own.
            if (IsCombiningMark(c) && !atoms.empty() && !atoms.back().space && !atoms.back().newline) {
                AppendUtf8(atoms.back().text, c);
                ++i;
                continue;
            }
            size_t end = i + 1;
            // A digit, '#' or '*' is ordinary text unless Keycap follows, with or without
            // EmojiPresentation between. '1' 0xfe0f 0x20e3 becomes one cluster of three code
            // points, while "12" stays two letters.
            bool keycapBase = (c >= '0' && c <= '9') || c == '#' || c == '*';
            bool cluster = false;
            if (keycapBase) {
                size_t k = i + 1;
                if (k < cps.size() && cps[k] == EmojiPresentation)
                    ++k;
                if (k < cps.size() && cps[k] == Keycap) {
                    end = k + 1;
                    cluster = true;
                }
            } else if (IsEmojiCandidate(c)) {
                // Regional indicators are taken two at a time, so four in a row make two flags
                // rather than one long cluster.
                if (IsRegionalIndicator(c) && end < cps.size() && IsRegionalIndicator(cps[end]))
                    ++end;
                while (end < cps.size()) {
                    char32_t n = cps[end];
                    if (n == EmojiPresentation || n == TextPresentation || IsSkinTone(n) || IsTagCharacter(n) ||
                        n == Keycap) {
                        ++end;
                    } else if (n == Zwj && end + 1 < cps.size()) {
                        // A joiner pulls in the code point after it, whatever that is, and the
                        // loop then goes on to collect that one's own marks. A joiner at the end
                        // of the span has no partner and isn't taken.
                        end += 2;
                    } else {
                        break;
                    }
                }
                cluster = true;
            }
            bool textStyle = false, hasEmojiMarks = end - i > 1;
            for (size_t k = i; k < end; ++k)
                textStyle = textStyle || cps[k] == TextPresentation;
            Atom atom{"", Slot::Main, span.color, false, false};
            for (size_t k = i; k < end; ++k)
                AppendUtf8(atom.text, cps[k]);
            // Only the first code point is looked up, and its result decides the font for the
            // whole atom.
            bool mainHas = faces.main && TTF_GlyphIsProvided32(faces.main, c);
            bool emojiHas = faces.emoji && TTF_GlyphIsProvided32(faces.emoji, c);
            bool asEmoji = false;
            // A picture is used when the cluster has further code points, lies at 0x1f000 or
            // above, or is missing from the text font. So 0x2764 alone stays a text glyph if the
            // main font has it, 0x2764 0xfe0f becomes emoji, and 0x2764 0xfe0e stays text.
            if (cluster && !textStyle && emojiHas)
                asEmoji = hasEmojiMarks || c >= 0x1f000 || !mainHas;
            if (asEmoji)
                atom.slot = Slot::Emoji;
            else if (!mainHas && c >= 0x20 && faces.fallback && faces.fallback != faces.main &&
                     TTF_GlyphIsProvided32(faces.fallback, c))
                atom.slot = Slot::Fallback;
            atoms.push_back(std::move(atom));
            i = end;
        }
    }
    return atoms;
}

// A stretch of text that goes to SDL_ttf in one call; Layout turns each into at most one run.
struct Piece {
    std::string text;
    Slot slot;
    Color color;
};

// Consecutive atoms with the same font and colour draw as one piece (kerning and shaping intact).
std::vector<Piece> Pieces(const std::vector<Atom>& atoms, size_t begin, size_t end)
{
    std::vector<Piece> pieces;
    for (size_t k = begin; k < end; ++k) {
        const Atom& atom = atoms[k];
        if (!pieces.empty() && pieces.back().slot == atom.slot && pieces.back().color == atom.color)
            pieces.back().text += atom.text;
        else
            pieces.push_back({atom.text, atom.slot, atom.color});
    }
    return pieces;
}

// Emoji are measured at the size of their strike and scaled to the line: 136 px wide at strike
// height 128 becomes 34 px at emojiHeight 32. A missing font, empty text or failed measurement
// gives 0, and Layout drops such a piece.
int PieceWidth(const Piece& piece, const Faces& faces)
{
    TTF_Font* font = faces.For(piece.slot);
    int w = 0, h = 0;
    if (!font || piece.text.empty() || TTF_SizeUTF8(font, piece.text.c_str(), &w, &h) != 0)
        return 0;
    if (piece.slot == Slot::Emoji)
        return int(std::lround(double(w) * faces.emojiHeight / std::max(1, faces.emojiStrikeHeight)));
    return w;
}

// Measures through the same Pieces that Layout places later, so the wrap test and the final line
// width agree, kerning included. Adding up single atoms would lose the kerning between them.
int SpanWidth(const std::vector<Atom>& atoms, size_t begin, size_t end, const Faces& faces)
{
    int width = 0;
    for (const Piece& piece : Pieces(atoms, begin, end))
        width += PieceWidth(piece, faces);
    return width;
}

// School joined-up faces draw a pen line a third as thick as a bold print stem: letters in them
// get this much more stroke on each side (a share of the em), so a child reads them as easily.
constexpr float JoinedUpWeight = 0.03f;

bool JoinedUp(std::string_view font) { return font.substr(0, 7) == "Joined-"; }

// Opens the faces in order of dependence: the main one first, since the fallback, weight and
// outline faces depend on the path that really opened. Metrics come last, because the emoji and
// fallback offsets are measured against the main ascent.
Faces OpenFaces(FontCache& fonts, const TextRequest& request, int pixelSize, int outline)
{
    Faces faces;
    std::string path = FontTable::PathFor(request.font);
    std::string andika = FontTable::AndikaPath();
    // The emoji font has no letters: a text asked in it gets Andika letters and emoji pictures.
    if (path == FontTable::EmojiPath())
        path = andika;
    faces.main = fonts.Get(path, pixelSize);
    if (!faces.main && path != andika) {
        path = andika;
        faces.main = fonts.Get(path, pixelSize);
    }
    // With Andika as the main font both pointers are equal, and Atomise then skips the pointless
    // second glyph lookup.
    faces.fallback = path == andika ? faces.main : fonts.Get(andika, pixelSize);
    faces.emoji = fonts.Emoji();
    if (faces.main && path != andika && JoinedUp(request.font)) {
        // At 100 px this adds 3 px on each side; small sizes still get 1 px. The path test keeps
        // the stroke off Andika when it has replaced a joined-up font that failed to open.
        faces.weightPx = std::max(1, int(std::lround(float(pixelSize) * JoinedUpWeight)));
        faces.mainWeight = fonts.Get(path, pixelSize, faces.weightPx);
        // Without the heavier face no stroke is drawn, so its width must go back to 0, or the
        // margin and outline would still make room for it.
        if (!faces.mainWeight)
            faces.weightPx = 0;
    }
    if (outline > 0) {
        // Around the thickened stroke, so the outline stays as thick as on print.
        faces.mainOutline = faces.main ? fonts.Get(path, pixelSize, outline + faces.weightPx) : nullptr;
        faces.fallbackOutline = faces.fallback ? fonts.Get(andika, pixelSize, outline) : nullptr;
    }
    if (faces.main) {
        faces.lineHeight = TTF_FontHeight(faces.main);
        faces.ascent = TTF_FontAscent(faces.main);
    } else {
        // With no main font the lines still need a height, so one is estimated from the size: 40
        // px gives an ascent of 32.
        faces.lineHeight = pixelSize;
        faces.ascent = pixelSize * 4 / 5;
    }
    if (faces.fallback)
        faces.fallbackOffset = faces.ascent - TTF_FontAscent(faces.fallback);
    if (faces.emoji) {
        // The strike is drawn for 109 px em: at the text's em size it is 128/109 of it, sitting on
        // the baseline like the letters around it.
        faces.emojiStrikeHeight = std::max(1, TTF_FontHeight(faces.emoji));
        int emojiAscent = TTF_FontAscent(faces.emoji);
        faces.emojiHeight = std::min(faces.lineHeight, int(std::lround(pixelSize * 128.0 / 109.0)));
        faces.emojiTop = std::max(0, faces.ascent - faces.emojiHeight * emojiAscent / faces.emojiStrikeHeight);
        faces.emojiTop = std::min(faces.emojiTop, faces.lineHeight - faces.emojiHeight);
    }
    return faces;
}

// Alpha is fixed at 255 because Rasterise passes the colour's own alpha to CompositeOver; setting
// it here too would apply it twice.
SDL_Color ToSdl(Color c)
{
    auto u8 = [](float v) { return Uint8(std::clamp(int(std::lround(v * 255.0f)), 0, 255)); };
    return {u8(c.r), u8(c.g), u8(c.b), 255};
}

RgbaImage Render(TTF_Font* font, const std::string& text, Color color)
{
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), ToSdl(color));
    RgbaImage image = RgbaImage::FromSurface(surface);
    SDL_FreeSurface(surface);
    return image;
}

} // namespace

// Keeps a stack of colours whose bottom entry, base, is never popped. "a<color=red>b</color>c"
// gives three spans. Tags with other names vanish but their contents stay, and an unclosed colour
// runs to the end of the text.
std::vector<TextSpan> TextLayout::ParseMarkup(std::string_view text, Color base)
{
    std::vector<TextSpan> spans;
    std::vector<Color> stack{base};
    auto emit = [&](std::string_view piece) {
        if (piece.empty())
            return;
        if (!spans.empty() && spans.back().color == stack.back())
            spans.back().text += piece;
        else
            spans.push_back({std::string(piece), stack.back()});
    };
    size_t plainStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<')
            continue;
        // A tag is "<name...>" or "</name>" on one line; anything else is literal text ("a < b").
        size_t close = text.find('>', i + 1);
        size_t nameAt = i + 1 < text.size() && text[i + 1] == '/' ? i + 2 : i + 1;
        if (close == std::string_view::npos || close - i > 64 || nameAt >= close ||
            !std::isalpha(static_cast<unsigned char>(text[nameAt])))
            continue;
        std::string_view body = text.substr(i + 1, close - i - 1);
        // Only this '<' is taken as literal. The scan moves on by one character, so a real tag
        // that starts inside the body is still found.
        if (body.find('<') != std::string_view::npos || body.find('\n') != std::string_view::npos)
            continue;
        emit(text.substr(plainStart, i - plainStart));
        if (StartsWithNoCase(body, "color=")) {
            // A colour that cannot be read still opens a span, so its </color> closes the right one.
            stack.push_back(ParseColorValue(body.substr(6)).value_or(stack.back()));
        } else if (StartsWithNoCase(body, "/color")) {
            if (stack.size() > 1)
                stack.pop_back();
        }
        plainStart = close + 1;
        i = close;
    }
    emit(text.substr(plainStart));
    return spans;
}

// Works in a fixed order: fonts, atoms, line ranges, runs placed from x = 0, then alignment. The
// result holds font pointers from the cache, which must still be open when Ink or Rasterise uses
// it.
LaidOutText TextLayout::Layout(const TextRequest& request)
{
    LaidOutText result;
    const int pixelSize = std::clamp(request.pixelSize, 1, 1000);
    const int outline = std::clamp(request.outlinePx, 0, pixelSize);
    result.outlinePx = outline;
    result.outlineColor = request.outlineColor;
    result.baseColor = request.color;
    Faces faces = OpenFaces(_fonts, request, pixelSize, outline);
    // Room around the glyphs for the outline and the added stroke.
    const int margin = outline + faces.weightPx;
    std::vector<Atom> atoms = Atomise(ParseMarkup(request.text, request.color), faces);

    // Lines: hard breaks first, then greedy wrapping at spaces. Spaces at a wrap are dropped.
    std::vector<std::pair<size_t, size_t>> lines;
    size_t hardStart = 0;
    // Running k one past the last atom closes the final line without a line break. Empty text
    // therefore gives one empty line, and "a\n" gives two, so lines is never empty when the height
    // is computed.
    for (size_t k = 0; k <= atoms.size(); ++k) {
        if (k < atoms.size() && !atoms[k].newline)
            continue;
        size_t lineStart = hardStart, committed = hardStart, pos = hardStart;
        while (pos < k) {
            size_t wordStart = pos;
            while (wordStart < k && atoms[wordStart].space)
                ++wordStart;
            size_t wordEnd = wordStart;
            while (wordEnd < k && !atoms[wordEnd].space)
                ++wordEnd;
            // The committed test keeps a word wider than the limit on a line of its own instead of
            // pushing an empty line before it. For "aa bb cc" with room for "aa bb", the third
            // word pushes atoms 0 to 5 and starts the next line at 6, leaving out the space
            // between.
            if (request.maxWidthPx > 0 && wordStart < wordEnd && committed > lineStart &&
                SpanWidth(atoms, lineStart, wordEnd, faces) > request.maxWidthPx) {
                lines.push_back({lineStart, committed});
                lineStart = wordStart;
            }
            committed = wordEnd;
            pos = wordEnd;
        }
        lines.push_back({lineStart, k});
        hardStart = k + 1;
    }

    const int lineSkip = faces.main ? TTF_FontLineSkip(faces.main) : faces.lineHeight;
    const int advance = std::max(1, int(std::lround(lineSkip * double(request.lineSpacing))));
    std::vector<int> lineWidths;
    // Runs parallel to result.runs, so both must be pushed together; the alignment pass uses it to
    // find each run's line width.
    std::vector<size_t> runLine;
    int widest = 0;
    for (auto [begin, end] : lines) {
        const size_t line = lineWidths.size();
        const int top = margin + int(line) * advance;
        int x = 0;
        for (Piece& piece : Pieces(atoms, begin, end)) {
            int w = PieceWidth(piece, faces);
            LaidOutRun run;
            run.font = faces.For(piece.slot);
            run.outlineFont = piece.slot == Slot::Main       ? faces.mainOutline
                              : piece.slot == Slot::Fallback ? faces.fallbackOutline
                                                             : nullptr;
            // The outlined glyph image is larger than the face by this radius on each side.
            // Rasterise shifts it left and up by the same amount to centre it on the letters.
            run.outlineRadius = run.outlineFont ? outline + (piece.slot == Slot::Main ? faces.weightPx : 0) : 0;
            if (piece.slot == Slot::Main && faces.mainWeight) {
                run.weightFont = faces.mainWeight;
                run.weightPx = faces.weightPx;
            }
            run.color = piece.color;
            run.emoji = piece.slot == Slot::Emoji;
            run.x = x;
            run.y = top + (piece.slot == Slot::Emoji      ? faces.emojiTop
                           : piece.slot == Slot::Fallback ? faces.fallbackOffset
                                                          : 0);
            run.width = w;
            run.height = run.emoji ? faces.emojiHeight : run.font ? TTF_FontHeight(run.font) : 0;
            run.text = std::move(piece.text);
            x += w;
            if (run.font && w > 0) {
                result.runs.push_back(std::move(run));
                runLine.push_back(line);
            }
        }
        lineWidths.push_back(x);
        widest = std::max(widest, x);
    }
    // Alignment needs the widest line, so runs are shifted once every line is measured.
    for (size_t r = 0; r < result.runs.size(); ++r) {
        // With the widest line at 200 and this one at 140, 60 px are free: centred text moves by
        // 30, right-aligned text by 60.
        int free = widest - lineWidths[runLine[r]];
        result.runs[r].x += margin + (request.align == TextAlign::Left    ? 0
                                       : request.align == TextAlign::Right ? free
                                                                           : free / 2);
    }
    result.width = widest > 0 ? std::min(MaxImagePx, widest + 2 * margin) : 0;
    // The last line counts with its full height, the ones before it with their advance: three
    // lines of height 50 and advance 60 take 170 px plus the margins. Text with nothing to draw
    // keeps this height but has width 0.
    result.height = std::min(MaxImagePx, faces.lineHeight + int(lines.size() - 1) * advance + 2 * margin);
    return result;
}

// Finds the box of the visible glyph pixels, which is usually tighter than the laid-out size. The
// box starts inside out, so the first glyph sets all four sides, and if it is still inverted at
// the end there was no ink.
Rect TextLayout::Ink(const LaidOutText& text)
{
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    auto add = [&](float ax, float ay, float bx, float by) {
        x0 = std::min(x0, ax), y0 = std::min(y0, ay), x1 = std::max(x1, bx), y1 = std::max(y1, by);
    };
    for (const LaidOutRun& run : text.runs) {
        if (run.emoji || !run.font) {
            add(float(run.x), float(run.y), float(run.x + run.width), float(run.y + run.height));
            continue;
        }
        // An outline radius already includes the added stroke on main-font runs; the maximum
        // covers runs that have the stroke but no outline.
        const float grow = float(std::max(run.outlineRadius, run.weightPx));
        const int baseline = run.y + TTF_FontAscent(run.font);
        int pen = run.x;
        for (size_t i = 0; i < run.text.size();) {
            const char32_t c = DecodeNext(run.text, i);
            int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
            if (TTF_GlyphMetrics32(run.font, Uint32(c), &minX, &maxX, &minY, &maxY, &advance) != 0)
                continue;
            // Glyph metrics count y upwards from the baseline, while the image counts down:
            // baseline 40 with maxY 30 and minY -5 covers rows 10 to 45. A space has an empty box
            // and only moves the pen.
            if (maxX > minX || maxY > minY)
                add(float(pen + minX) - grow, float(baseline - maxY) - grow, float(pen + maxX) + grow,
                    float(baseline - minY) + grow);
            pen += advance;
        }
    }
    if (x1 < x0)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Returns a reference into the cache, so use it before the next call, which may clear the map.
// Colour isn't part of the key, because the picture is rendered in white and the run's alpha is
// applied when it is composited.
const RgbaImage& TextLayout::EmojiAt(const LaidOutRun& run)
{
    // Labels that change (a score with a star) draw the same emoji again and again.
    EmojiKey key{run.text, run.width, run.height};
    if (auto it = _emoji.find(key); it != _emoji.end())
        return it->second;
    // Clearing has to come before the insertion, or the entry about to be returned would go too.
    if (_emoji.size() >= 64)
        _emoji.clear();
    return _emoji[key] = Render(run.font, run.text, Color::White()).Resized(run.width, run.height);
}

RgbaImage TextLayout::Rasterise(const LaidOutText& text)
{
    if (text.width <= 0 || text.height <= 0)
        return {};
    // Transparent pixels carry the colour found at glyph edges, so filtering never darkens them.
    const Color edge = text.outlinePx > 0 ? text.outlineColor : text.baseColor;
    const SDL_Color edgeRgb = ToSdl(edge);
    RgbaImage canvas(text.width, text.height, RgbaImage::Pack(edgeRgb.r, edgeRgb.g, edgeRgb.b, 0));
    // Outlines first, so no outline covers a neighbouring letter's face.
    if (text.outlinePx > 0)
        for (const LaidOutRun& run : text.runs)
            if (run.outlineFont)
                canvas.CompositeOver(Render(run.outlineFont, run.text, text.outlineColor), run.x - run.outlineRadius,
                                     run.y - run.outlineRadius, text.outlineColor.a);
    // Then the added stroke of joined-up letters, in their own colour, under their faces.
    for (const LaidOutRun& run : text.runs)
        if (run.weightFont)
            canvas.CompositeOver(Render(run.weightFont, run.text, run.color), run.x - run.weightPx, run.y - run.weightPx,
                                 run.color.a);
    // Faces are drawn last, over the outlines and strokes of all runs. Layout keeps only runs that
    // have a font, so Render gets a valid one here. An emoji keeps its own colours and takes only
    // the alpha of the text colour.
    for (const LaidOutRun& run : text.runs) {
        if (run.emoji) {
            canvas.CompositeOver(EmojiAt(run), run.x, run.y, run.color.a);
        } else {
            canvas.CompositeOver(Render(run.font, run.text, run.color), run.x, run.y, run.color.a);
        }
    }
    return canvas;
}

} // namespace engine::sdl
