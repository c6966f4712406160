// Abracadino — the stroke-data tool: fits the tracing strokes to the letters the game draws,
// checks them, and draws pages for a person to look at.
//
//   abracadino-strokes fit [--only FONT]        writes assets/Strokes/<font>.json from tools/stroke-models.txt
//   abracadino-strokes check [--assets DIR]     renders every letter, checks every checkpoint, prints the report
//   abracadino-strokes render FONT LETTERS FILE a PNG of the letters: each glyph, its strokes numbered, arrows
//   abracadino-strokes sheet FONT TEXT FILE     the text in that font, for comparing faces
//
// Pages for writing models: STROKES_GRID=1 draws the models' coordinate grid, STROKES_SKELETON=1 the
// middle line of the ink (STROKES_SKELETON_ONLY=1 without the strokes), STROKES_EM=N the size.
//
// The models (tools/stroke-models.txt) say how a child writes each letter: its strokes, in order,
// each as a few waypoints in the letter's ink box (0,0 bottom left, 1,1 top right). Fitting renders
// the letter in the game's font, thins its ink to a one-pixel skeleton, snaps every waypoint onto the
// skeleton and follows the skeleton from waypoint to waypoint, then lays checkpoints along that path.
// Fonts are found the way the game finds them (ABRA_FONT_CACHE for the joined-up faces).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <queue>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/StrokeData.h"
#include "engine/json/Json.h"
#include "engine/render/FontTable.h"

namespace {

namespace fs = std::filesystem;

// A letter is turned into a bitmap of ink and thinned to a middle line, and a hand-written model
// is laid over that line to give ordered checkpoints in em units. The fit command writes those
// points as one JSON file per font; check and render read the files back through StrokeFont and
// compare or draw them against a freshly rendered glyph, so fit has to run first after a model or
// a font changes. Glyph holds the conversions between pixels and em that the steps share, and Jobs
// says which fonts and letters fit and check go through. SDL_ttf has to be running before a
// command starts, which main sees to.
constexpr int FitEm = 256;       // pixels per em when fitting
constexpr int CheckEm = 200;     // another size when checking, so the data is not tied to one raster
// At FitEm this is 0.09 * 256 = 23.04 pixels, the step that Resample receives.
constexpr double Spacing = 0.09; // largest distance between checkpoints, in em
// In percent, on the same scale as LetterCheck::Coverage; one letter below it makes its font fail
// the check.
constexpr double MinCoverage = 95.0;

// ---------------------------------------------------------------------------------------------
// Letters and fonts

std::vector<std::string> SplitUtf8(const std::string& text)
{
    // The lead byte gives the length: а begins with 0xd0, at least 0xc0 and below 0xe0, so two
    // bytes are taken. substr stops at the end of the text, so a sequence cut short there comes
    // out shorter instead of reading past the end.
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        unsigned char c = text[i];
        if (c >= 0xf0) n = 4;
        else if (c >= 0xe0) n = 3;
        else if (c >= 0xc0) n = 2;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// Expects one whole UTF-8 character, as SplitUtf8 yields from well-formed text. The payload bits
// of the lead byte go above six bits from each following byte: а is d0 b0, so (0x10 << 6) | 0x30 =
// 0x430.
char32_t Decode(const std::string& s)
{
    unsigned char c = s[0];
    if (c < 0x80) return c;
    if (c < 0xe0) return char32_t(((c & 0x1f) << 6) | (s[1] & 0x3f));
    if (c < 0xf0) return char32_t(((c & 0x0f) << 12) | ((s[1] & 0x3f) << 6) | (s[2] & 0x3f));
    return char32_t(((c & 0x07) << 18) | ((s[1] & 0x3f) << 12) | ((s[2] & 0x3f) << 6) | (s[3] & 0x3f));
}

// The order of the letters here is their order in the JSON files, and a letter that is not listed
// is neither fitted nor checked.
const std::string LatinLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string CyrillicLetters =
    "абвгдеёжзийклмнопрстуфхцчшщыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЫЬЭЮЯ";
const std::string Digits = "123456789";

struct FontJob {
    std::string asset;   // font asset name, as in the language font table
    std::string style;   // "print" or "joined"
    std::string letters; // every letter the game can ask to trace in it
    bool fromCache;      // fetched from npm by scripts/install-deps, so possibly absent
};

// The asset name is also the name of the JSON file and the second half of a model section such as
// "joined Joined-fr", so renaming a font here means renaming those too.
std::vector<FontJob> Jobs()
{
    std::vector<FontJob> jobs = {{"Andika", "print", LatinLetters + CyrillicLetters + Digits, false}};
    for (const char* lang : {"es", "en", "fr", "pt", "it", "de", "sv"})
        jobs.push_back({std::string("Joined-") + lang, "joined", LatinLetters + Digits, true});
    jobs.push_back({"Joined-ru", "joined", CyrillicLetters + Digits, true});
    return jobs;
}

// Owns both fonts. When the job's face is Andika itself, main and andika are the same pointer,
// which the destructor tests so that the font is closed once.
struct Face {
    TTF_Font* main = nullptr;
    TTF_Font* andika = nullptr;
    std::string path;
    int em = 0;
    ~Face()
    {
        if (main && main != andika) TTF_CloseFont(main);
        if (andika) TTF_CloseFont(andika);
    }
};

// Opens the face the game would use; none when a cached face is absent or fell back.
std::unique_ptr<Face> OpenFace(const FontJob& job, int em, std::string* why)
{
    // The early returns below leave the closing of whatever was opened to the Face destructor.
    auto face = std::make_unique<Face>();
    face->em = em;
    face->path = engine::FontTable::PathFor(job.asset);
    std::string andika = engine::FontTable::AndikaPath();
    // rfind from position 0 is a prefix test. A path outside the cache directory belongs to some
    // other font, and strokes fitted to that would not match the joined letters.
    if (job.fromCache && face->path.rfind(engine::FontTable::FontCacheDir(), 0) != 0) {
        *why = "not in " + engine::FontTable::FontCacheDir() + " (scripts/install-deps fetches it)";
        return nullptr;
    }
    face->andika = TTF_OpenFont(andika.c_str(), em);
    face->main = face->path == andika ? face->andika : TTF_OpenFont(face->path.c_str(), em);
    if (!face->main || !face->andika) {
        *why = std::string("cannot open ") + face->path + ": " + TTF_GetError();
        return nullptr;
    }
    // The weight is read from the names inside the font. Either name may be null, hence the empty
    // strings. A thin cut would give a smaller stroke width than the regular one the data
    // describes.
    if (job.fromCache) {
        const char* familyName = TTF_FontFaceFamilyName(face->main);
        const char* styleName = TTF_FontFaceStyleName(face->main);
        std::string s = std::string(familyName ? familyName : "") + " " + (styleName ? styleName : "");
        if (s.find("Thin") != std::string::npos || s.find("Light") != std::string::npos) {
            *why = "the cached face is \"" + s + "\"; the data is fitted to the regular weight "
                   "(run scripts/install-deps)";
            return nullptr;
        }
    }
    return face;
}

// One letter as the game lays it out alone: an image as wide as the text and as high as the main
// face's line, the baseline `ascent` pixels from the top.
struct Glyph {
    int w = 0, h = 0, ascent = 0, em = 0;
    std::vector<uint8_t> ink; // 1 where the coverage is at least one half
    bool fallback = false;

    // Outside the image counts as no ink, so callers can look at the neighbours of an edge pixel
    // without testing bounds themselves.
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && ink[size_t(y) * w + x]; }
    // Em coordinates run upwards from the baseline while pixel rows run down: with ascent 200 and
    // em 256, row 72 gives (200 - 72) / 256 = 0.5, and Py(0.5) leads back to 72. This is what
    // frees the stroke data from the size of the raster.
    double Ex(double px) const { return px / em; }
    double Ey(double py) const { return double(ascent - py) / em; }
    double Px(double ex) const { return ex * em; }
    double Py(double ey) const { return ascent - ey * em; }
};

// Gives nothing when SDL cannot render or convert the text. A letter missing from the main face is
// drawn from Andika, but ascent and line height stay those of the main face; fallback tells
// callers to take the print model and no slant.
std::optional<Glyph> RenderGlyph(const Face& face, const std::string& letter)
{
    Glyph g;
    g.em = face.em;
    TTF_Font* font = face.main;
    if (!TTF_GlyphIsProvided32(font, Decode(letter))) {
        font = face.andika;
        g.fallback = true;
    }
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, letter.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return std::nullopt;
    // RGBA32 means red, green, blue, alpha in memory order on either endianness; reading the alpha
    // at offset 3 below depends on it.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return std::nullopt;
    int lineHeight = TTF_FontHeight(face.main);
    g.ascent = TTF_FontAscent(face.main);
    // With a main ascent of 250 and an Andika ascent of 240, each row moves down by 10 pixels.
    int drop = g.fallback ? g.ascent - TTF_FontAscent(face.andika) : 0; // onto the main baseline
    g.w = rgba->w;
    // Makes room for a shifted glyph that reaches below the main line: line height 300, glyph
    // height 310 and drop 10 give 320.
    g.h = std::max(lineHeight, rgba->h + drop);
    g.ink.assign(size_t(g.w) * g.h, 0);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are stepped by pitch, since a surface may pad them beyond four bytes per pixel.
        const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            if (row[x * 4 + 3] >= 128 && y + drop < g.h) g.ink[size_t(y + drop) * g.w + x] = 1;
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return g;
}

// Starts inside out, so that the first pixel fed through min and max sets all four sides. The
// bounds are inclusive.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool Empty() const { return x1 < 0; }
};


// Distance in pixels from each ink pixel to the nearest background pixel (chamfer 3-4).
std::vector<float> DistanceInside(const Glyph& g)
{
    // Two sweeps: the first carries distances from the left and from above, the second from the
    // right and from below, with 1 for a straight step and 1.4142 for a diagonal one. Outside the
    // image counts as background. Across the middle of a long upright bar three pixels wide the
    // result is 1, 2, 1.
    const float inf = 1e9f;
    std::vector<float> d(size_t(g.w) * g.h);
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) d[size_t(y) * g.w + x] = g.At(x, y) ? inf : 0;
    auto at = [&](int x, int y) { return (x < 0 || y < 0 || x >= g.w || y >= g.h) ? 0.0f : d[size_t(y) * g.w + x]; };
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) {
            float& v = d[size_t(y) * g.w + x];
            if (v == 0) continue;
            v = std::min({v, at(x - 1, y) + 1, at(x, y - 1) + 1, at(x - 1, y - 1) + 1.4142f, at(x + 1, y - 1) + 1.4142f});
        }
    // Runs backwards so that the right and lower neighbours are already updated when a pixel reads
    // them.
    for (int y = g.h - 1; y >= 0; --y)
        for (int x = g.w - 1; x >= 0; --x) {
            float& v = d[size_t(y) * g.w + x];
            if (v == 0) continue;
            v = std::min({v, at(x + 1, y) + 1, at(x, y + 1) + 1, at(x + 1, y + 1) + 1.4142f, at(x - 1, y + 1) + 1.4142f});
        }
    return d;
}

// Zhang–Suen thinning (with Lü and Wang's fix for diagonals): the ink reduced to one-pixel lines
// along its middle.
std::vector<uint8_t> Skeleton(const Glyph& g)
{
    // Works on a copy, because the full ink is needed again further down to find pieces that
    // vanished.
    std::vector<uint8_t> s = g.ink;
    auto P = [&](int x, int y) -> int { return (x < 0 || y < 0 || x >= g.w || y >= g.h) ? 0 : s[size_t(y) * g.w + x]; };
    bool changed = true;
    std::vector<size_t> remove;
    while (changed) {
        changed = false;
        // The first pass takes pixels open to the right or below, or at an upper left corner, and
        // the second does the reverse. Taking turns keeps the line near the middle and stops a
        // line two pixels thick from disappearing in one go.
        for (int pass = 0; pass < 2; ++pass) {
            remove.clear();
            for (int y = 0; y < g.h; ++y)
                for (int x = 0; x < g.w; ++x) {
                    if (!P(x, y)) continue;
                    // Clockwise from the pixel above: even indexes are up, right, down and left,
                    // odd ones the diagonals.
                    int p[8] = {P(x, y - 1), P(x + 1, y - 1), P(x + 1, y), P(x + 1, y + 1),
                                P(x, y + 1), P(x - 1, y + 1), P(x - 1, y), P(x - 1, y - 1)};
                    int b = 0, a = 0;
                    // b counts the ink neighbours, a the changes from empty to ink going round the
                    // ring. With a == 1 the neighbours form one run, so taking the pixel out does
                    // not split the line; the lower bound on b also spares the ends of lines.
                    for (int k = 0; k < 8; ++k) {
                        b += p[k];
                        if (!p[k] && p[(k + 1) % 8]) ++a;
                    }
                    if (b < 3 || b > 6 || a != 1) continue; // 3, not 2: keeps two-pixel diagonals (Lü–Wang)
                    if (pass == 0 && ((p[0] && p[2] && p[4]) || (p[2] && p[4] && p[6]))) continue;
                    if (pass == 1 && ((p[0] && p[2] && p[6]) || (p[0] && p[4] && p[6]))) continue;
                    remove.push_back(size_t(y) * g.w + x);
                }
            // Removal waits until the whole image has been looked at, so that no decision depends
            // on pixels taken out earlier in the same pass.
            for (size_t i : remove) s[i] = 0;
            changed = changed || !remove.empty();
        }
    }
    // Thinning can wipe out a small dot whole: give every piece of ink left bare its middle pixel.
    std::vector<int> label(g.ink.size(), -1);
    // A flood fill over the ink, corners included, gathers one connected piece at a time; bare
    // stays true while none of its pixels lies on the skeleton.
    for (int y0 = 0; y0 < g.h; ++y0)
        for (int x0 = 0; x0 < g.w; ++x0) {
            size_t i0 = size_t(y0) * g.w + x0;
            if (!g.ink[i0] || label[i0] >= 0) continue;
            std::vector<size_t> piece{i0}, todo{i0};
            label[i0] = 1;
            bool bare = !s[i0];
            while (!todo.empty()) {
                size_t i = todo.back();
                todo.pop_back();
                int x = int(i % g.w), y = int(i / g.w);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (g.At(x + dx, y + dy) && label[size_t(y + dy) * g.w + x + dx] < 0) {
                            size_t j = size_t(y + dy) * g.w + x + dx;
                            label[j] = 1;
                            bare = bare && !s[j];
                            piece.push_back(j);
                            todo.push_back(j);
                        }
            }
            if (!bare) continue;
            // The centre of mass may fall where there is no ink, so the ink pixel nearest to it is
            // chosen and the skeleton stays within the ink.
            double cx = 0, cy = 0;
            for (size_t i : piece) { cx += double(i % g.w); cy += double(i / g.w); }
            cx /= piece.size(); cy /= piece.size();
            size_t best = piece[0];
            double bestD = 1e30;
            for (size_t i : piece) {
                double d = std::hypot(double(i % g.w) - cx, double(i / g.w) - cy);
                if (d < bestD) { bestD = d; best = i; }
            }
            s[best] = 1;
        }
    return s;
}

// ---------------------------------------------------------------------------------------------
// Models

// A waypoint; `side` > 0 snaps to the rightmost middle line on its height, < 0 the leftmost (the
// two sides of a loop lie close together), 0 to the nearest.
struct Waypoint {
    // The reader does not clamp these, so a waypoint written slightly outside the box is still
    // snapped to a middle line.
    double x = 0, y = 0;
    int side = 0;
};

struct Model {
    std::vector<std::vector<Waypoint>> strokes; // waypoints in the ink box, 0..1
};

struct Models {
    // "@slant T" in a section: the tangent of the face's slant, so waypoints follow slanted letters.
    std::map<std::string, double> slant;
    // style ("print", "joined") or "joined Joined-fr" (one face's own shapes) -> letter -> model
    std::map<std::string, std::map<std::string, Model>> sections;

    // "@print LETTERS" in a section: these letters are written like the print ones (capitals and
    // digits of the faces whose school model keeps them upright and unjoined).
    std::map<std::string, std::string> printLetters;

    // Letters listed under @print win over a model in the letter's own section. Either way the
    // font's key is tried before the style's: "joined Joined-fr", then "joined". If print has no
    // model for such a letter, the ordinary sections are searched after all. The result points
    // into this Models, or is null when nothing matches.
    const Model* Find(const std::string& style, const std::string& font, const std::string& letter) const
    {
        for (const std::string& key : {style + " " + font, style})
            if (auto it = printLetters.find(key); it != printLetters.end() && it->second.find(letter) != std::string::npos)
                if (auto p = sections.find("print"); p != sections.end())
                    if (auto m = p->second.find(letter); m != p->second.end()) return &m->second;
        for (const std::string& key : {style + " " + font, style}) {
            auto s = sections.find(key);
            if (s == sections.end()) continue;
            auto m = s->second.find(letter);
            if (m != s->second.end()) return &m->second;
        }
        return nullptr;
    }
    // The font's own value replaces that of the style and is not added to it; without an entry the
    // letters count as upright.
    double Slant(const std::string& style, const std::string& font) const
    {
        for (const std::string& key : {style + " " + font, style})
            if (auto it = slant.find(key); it != slant.end()) return it->second;
        return 0;
    }
};

std::string Trim(std::string s)
{
    // Carriage returns count as blanks, so a file with Windows line ends reads the same. A line of
    // blanks gives an empty string.
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Lines: "[section]", "letter: x,y x,y ... | x,y ..." (strokes split by "|"), "letter = other"
// (the same model as another letter of the section), "# comment".
std::optional<Models> ReadModels(const fs::path& path)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "strokes: cannot read %s\n", path.c_str());
        return std::nullopt;
    }
    Models models;
    // Lines before the first section heading belong to print.
    std::string section = "print", line;
    int number = 0;
    // Reading goes on after a bad line so that one run reports them all. The flag then makes the
    // whole read fail, and nothing is fitted from half a file.
    bool ok = true;
    while (std::getline(in, line)) {
        ++number;
        // A # opens a comment at the start of a line or straight after a space; elsewhere it stays
        // part of the line. Just the first # of a line is looked at.
        size_t hash = line.find('#');
        if (hash != std::string::npos && hash > 0 && line[hash - 1] == ' ') line = line.substr(0, hash);
        else if (hash == 0) continue;
        line = Trim(line);
        if (line.empty()) continue;
        if (line.rfind("@print", 0) == 0) {
            // Several @print lines in a section add up, while a later @slant replaces an earlier
            // one.
            models.printLetters[section] += Trim(line.substr(6));
            continue;
        }
        if (line.rfind("@slant", 0) == 0) {
            models.slant[section] = std::atof(line.c_str() + 6);
            continue;
        }
        if (line.front() == '[') {
            section = Trim(line.substr(1, line.find(']') - 1));
            continue;
        }
        // Whichever of = and : comes first decides the kind of line: "ё = е" is a copy, "l: 0.5,1
        // 0.5,0" a list of waypoints.
        size_t colon = line.find(':'), equals = line.find('=');
        if (equals != std::string::npos && (colon == std::string::npos || equals < colon)) {
            std::string letter = Trim(line.substr(0, equals)), other = Trim(line.substr(equals + 1));
            auto& sec = models.sections[section];
            const Model* m = nullptr;
            // The other letter is looked for in this section, then in the section of the style,
            // whose name is the part before the space: "joined" for "joined Joined-fr". Map
            // entries stay in place when others are added, so m remains valid while the new letter
            // is created.
            if (sec.count(other)) m = &sec[other];
            else if (auto base = models.sections.find(section.substr(0, section.find(' ')));
                     base != models.sections.end() && base->second.count(other))
                m = &base->second[other];
            if (!m) {
                std::fprintf(stderr, "%s:%d: %s = %s, but %s has no model yet\n", path.c_str(), number,
                             letter.c_str(), other.c_str(), other.c_str());
                ok = false;
                continue;
            }
            // Copies the model as it stands now: the other letter has to come earlier in the file,
            // and redefining it further down does not reach this copy.
            sec[letter] = *m;
            continue;
        }
        if (colon == std::string::npos) {
            std::fprintf(stderr, "%s:%d: expected \"letter: waypoints\"\n", path.c_str(), number);
            ok = false;
            continue;
        }
        std::string letter = Trim(line.substr(0, colon));
        Model model;
        std::stringstream rest(line.substr(colon + 1));
        std::string stroke;
        while (std::getline(rest, stroke, '|')) {
            std::stringstream pts(stroke);
            std::string pair;
            std::vector<Waypoint> points;
            while (pts >> pair) {
                Waypoint w;
                // The mark follows the numbers, as in "0.9,0.5>"; sscanf has both values by then
                // and leaves it unread.
                if (pair.back() == '>') w.side = 1;
                if (pair.back() == '<') w.side = -1;
                if (std::sscanf(pair.c_str(), "%lf,%lf", &w.x, &w.y) != 2) {
                    std::fprintf(stderr, "%s:%d: bad waypoint \"%s\"\n", path.c_str(), number, pair.c_str());
                    ok = false;
                    continue;
                }
                points.push_back(w);
            }
            // A dot needs two waypoints as well. They may snap to the same pixel, since Fit knows
            // a dot by its short path.
            if (points.size() < 2) {
                std::fprintf(stderr, "%s:%d: a stroke of %s needs two waypoints\n", path.c_str(), number, letter.c_str());
                ok = false;
            }
            model.strokes.push_back(points);
        }
        // A letter given twice in one section keeps its last model.
        models.sections[section][letter] = model;
    }
    if (!ok) return std::nullopt;
    return models;
}

// ---------------------------------------------------------------------------------------------
// Fitting

struct Px {
    int x, y;
};

// The shortest way along the skeleton from a to b (both skeleton pixels); empty when none.
// Pixels the stroke has already passed cost more, so a loop is followed round, not back.
std::vector<Px> SkeletonPath(const Glyph& g, const std::vector<uint8_t>& skel, const std::vector<uint8_t>& used, Px a, Px b)
{
    // Waypoints that snap to one pixel give a path of that single pixel, which callers can tell
    // from the empty result for no path.
    if (a.x == b.x && a.y == b.y) return {a};
    std::vector<float> dist(size_t(g.w) * g.h, 1e30f);
    std::vector<int> prev(size_t(g.w) * g.h, -1);
    using Item = std::pair<float, int>;
    // Dijkstra's search over the eight neighbours; the queue holds distance and pixel index,
    // smallest distance first.
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    int start = a.y * g.w + a.x, goal = b.y * g.w + b.x;
    dist[start] = 0;
    open.push({0, start});
    while (!open.empty()) {
        auto [d, i] = open.top();
        open.pop();
        // A pixel is queued again when a shorter way to it turns up, so its older, longer entries
        // are dropped here.
        if (d > dist[i]) continue;
        if (i == goal) break;
        int x = i % g.w, y = i / g.w;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if (!dx && !dy) continue;
                int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= g.w || ny >= g.h || !skel[size_t(ny) * g.w + nx]) continue;
                int j = ny * g.w + nx;
                // The price belongs to the pixel stepped onto. In straight steps, 100 fresh pixels
                // round a loop cost 100, while going back over 20 used ones costs 160, so the pen
                // keeps its direction.
                float nd = d + ((dx && dy) ? 1.4142f : 1.0f) * (used[size_t(j)] ? 8.0f : 1.0f);
                if (nd < dist[j]) {
                    dist[j] = nd;
                    prev[j] = i;
                    open.push({nd, j});
                }
            }
    }
    // Start and goal differ here, so a goal without a predecessor lies on another piece of the
    // skeleton.
    if (prev[goal] < 0) return {};
    std::vector<Px> path;
    // The start keeps its predecessor of -1, which ends the walk back.
    for (int i = goal; i >= 0; i = prev[i]) path.push_back({i % g.w, i / g.w});
    std::reverse(path.begin(), path.end());
    return path;
}

Px Nearest(const Glyph& g, const std::vector<uint8_t>& skel, double px, double py, int side)
{
    Px best{int(px), int(py)};
    double bestD = 1e30;
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            if (skel[size_t(y) * g.w + x]) {
                double d = (x - px) * (x - px) + (y - py) * (y - py);
                // With a side, the target's x no longer counts: within 3 rows of the target the
                // smallest -side * x wins, so side 1 prefers x = 120 (-120) to x = 40 (-40). Among
                // equals the topmost row is kept.
                if (side) {
                    if (std::abs(y - py) > 3) continue;
                    d = -side * x;
                }
                if (d < bestD) { bestD = d; best = {x, y}; }
            }
    // No middle line near that height: the side is dropped and the plain nearest pixel taken.
    if (side && bestD == 1e30) return Nearest(g, skel, px, py, 0);
    return best;
}

// Points along a polyline of pixels, at most `step` pixels apart, keeping the given corner indices.
std::vector<StrokePoint> Resample(const Glyph& g, const std::vector<Px>& path, const std::vector<size_t>& keep, double step)
{
    std::vector<StrokePoint> out;
    // The half pixel moves the point to the pixel's centre. A point within 0.01 em of the last
    // one, 2.56 pixels at 256 per em, is dropped, which also removes the repeats left when two
    // waypoints snap to one pixel.
    auto emit = [&](double x, double y) {
        StrokePoint p{float(g.Ex(x + 0.5)), float(g.Ey(y + 0.5))};
        if (out.empty() || std::hypot(out.back().x - p.x, out.back().y - p.y) > 0.01) out.push_back(p);
    };
    for (size_t k = 0; k + 1 < keep.size(); ++k) {
        size_t a = keep[k], b = keep[k + 1];
        // Length walked from the corner to each pixel after it. Diagonal steps count 1.414, so
        // checkpoints are spread by length and not by number of pixels.
        std::vector<double> cum{0};
        for (size_t i = a + 1; i <= b; ++i)
            cum.push_back(cum.back() + std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y));
        double length = cum.back();
        // A stretch of 50 pixels with a step of 23.04 gives ceil(2.17) = 3 pieces, with inner
        // points near 16.7 and 33.3. A stretch of no length still counts as one piece.
        int pieces = std::max(1, int(std::ceil(length / step)));
        // The corner is a point of its own, so the even spacing does not cut off a turn that the
        // model asks for.
        emit(path[a].x, path[a].y);
        for (int p = 1; p < pieces; ++p) {
            double target = length * p / pieces;
            size_t i = std::lower_bound(cum.begin(), cum.end(), target) - cum.begin();
            i = std::min(i, cum.size() - 1);
            emit(path[a + i].x, path[a + i].y);
        }
    }
    emit(path[keep.back()].x, path[keep.back()].y);
    if (out.size() < 2) out.push_back(out.back()); // a dot: start and end on it
    return out;
}

// Twice the distance from the middle line to the edge is the local width, and the median keeps
// crossings and stroke tips from swaying it. With 10 pixels to the edge at 256 per em the result
// is 20 / 256 = 0.078 em.
double MedianStrokeWidth(const Glyph& g, const std::vector<uint8_t>& skel, const std::vector<float>& inside)
{
    std::vector<float> widths;
    for (size_t i = 0; i < skel.size(); ++i)
        if (skel[i]) widths.push_back(2 * inside[i]);
    if (widths.empty()) return 0.1;
    std::nth_element(widths.begin(), widths.begin() + widths.size() / 2, widths.end());
    return widths[widths.size() / 2] / g.em;
}

// The fitter fills in just the strokes of letter; the command takes the layout width from the
// glyph. Warnings are printed and do not count as failures.
struct FitResult {
    StrokeLetter letter;
    std::vector<std::string> warnings;
};

// A dot (of i, j, ё, й's breve is not one): traced from its top to its bottom.
std::vector<StrokePoint> DotStroke(const Glyph& g, Px at)
{
    // at has to be an ink pixel. The flood takes in the connected piece of ink around it, corners
    // included, and leaves the rest of the letter out.
    std::vector<uint8_t> seen(g.ink.size(), 0);
    std::vector<Px> todo{at};
    Box b;
    seen[size_t(at.y) * g.w + at.x] = 1;
    double sx = 0;
    long n = 0;
    while (!todo.empty()) {
        Px p = todo.back();
        todo.pop_back();
        b.x0 = std::min(b.x0, p.x); b.x1 = std::max(b.x1, p.x); b.y0 = std::min(b.y0, p.y); b.y1 = std::max(b.y1, p.y);
        sx += p.x; ++n;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int x = p.x + dx, y = p.y + dy;
                if (g.At(x, y) && !seen[size_t(y) * g.w + x]) {
                    seen[size_t(y) * g.w + x] = 1;
                    todo.push_back({x, y});
                }
            }
    }
    // The two points sit on the mean column at 30 and 70 percent of the height, away from the rim:
    // a dot on rows 40 to 59 has h = 20 and gives rows 46 and 54.
    double cx = sx / n + 0.5, h = b.y1 - b.y0 + 1;
    return {{float(g.Ex(cx)), float(g.Ey(b.y0 + 0.3 * h))}, {float(g.Ex(cx)), float(g.Ey(b.y0 + 0.7 * h))}};
}

// The ink box with the slant taken out, so a waypoint's place follows the slanted letter.
struct InkFrame {
    double ux0 = 0, bw = 1, y1 = 0, bh = 1, slant = 0;
    int ascent = 0;
    std::pair<double, double> ToPixel(double u, double v) const
    {
        // v = 0 is the lower edge of the last ink row, v = 1 the upper edge of the first. The
        // sideways shift is nil on the baseline and grows with height: a slant of 0.2 moves a
        // point 100 pixels above it 20 pixels to the right.
        double py = y1 + 1 - v * bh;
        return {ux0 + u * bw + slant * (ascent - py), py};
    }
};

InkFrame Frame(const Glyph& g, double slant)
{
    InkFrame f;
    f.slant = slant;
    f.ascent = g.ascent;
    double ux0 = 1e30, ux1 = -1e30;
    int y0 = 1 << 30, y1 = -1;
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            if (g.At(x, y)) {
                // Undoes the shift that ToPixel adds, so both must keep the same sign and the same
                // baseline. The box is measured on the letter set upright; otherwise the lean
                // itself would widen it. ux + 1 below is the pixel's right edge.
                double ux = x - slant * (g.ascent - y);
                ux0 = std::min(ux0, ux); ux1 = std::max(ux1, ux + 1);
                y0 = std::min(y0, y); y1 = std::max(y1, y);
            }
    f.ux0 = ux0;
    f.bw = std::max(1.0, ux1 - ux0);
    f.y1 = y1;
    f.bh = std::max(1, y1 - y0 + 1);
    return f;
}

double PathLength(const std::vector<Px>& path)
{
    double length = 0;
    for (size_t i = 1; i < path.size(); ++i) length += std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
    return length;
}

// A stroke whose waypoints stop short of the letter's own start or end (an entry stroke, a swash,
// a tail the model does not name) is carried on along the uncovered ink to its free end: the part
// is prepended to the stroke it leads into, or appended to the one it leaves from.
void ExtendToLooseEnds(const Glyph& g, const std::vector<uint8_t>& skel, std::vector<std::vector<Px>>& paths,
                       std::vector<std::vector<size_t>>& keeps)
{
    std::vector<float> inside = DistanceInside(g);
    // Half the median width plus a margin, in pixels: a width of 0.08 em at 256 gives 10.24 + 5.12
    // = 15.36. Middle line this close to a path counts as already written.
    double reach = MedianStrokeWidth(g, skel, inside) * g.em / 2 + 0.02 * g.em;
    // One piece is joined per round and the coverage then worked out afresh, since the longer
    // stroke may cover other pieces or come near them. The limit of eight bounds the work.
    for (int round = 0; round < 8; ++round) {
        std::vector<uint8_t> covered(skel.size(), 0);
        int r = int(std::ceil(reach));
        for (const auto& path : paths)
            for (const Px& p : path)
                for (int dy = -r; dy <= r; ++dy)
                    for (int dx = -r; dx <= r; ++dx) {
                        int x = p.x + dx, y = p.y + dy;
                        if (x >= 0 && y >= 0 && x < g.w && y < g.h && dx * dx + dy * dy <= reach * reach)
                            covered[size_t(y) * g.w + x] = 1;
                    }
        // Uncovered pieces of the middle line.
        std::vector<int> label(skel.size(), -1);
        std::vector<std::vector<Px>> pieces;
        for (int y0 = 0; y0 < g.h; ++y0)
            for (int x0 = 0; x0 < g.w; ++x0) {
                size_t i0 = size_t(y0) * g.w + x0;
                if (!skel[i0] || covered[i0] || label[i0] >= 0) continue;
                std::vector<Px> piece{{x0, y0}};
                label[i0] = int(pieces.size());
                // piece is both the result and the queue: pixels appended while k runs are visited
                // in their turn.
                for (size_t k = 0; k < piece.size(); ++k)
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            int x = piece[k].x + dx, y = piece[k].y + dy;
                            if (x < 0 || y < 0 || x >= g.w || y >= g.h) continue;
                            size_t j = size_t(y) * g.w + x;
                            if (skel[j] && !covered[j] && label[j] < 0) {
                                label[j] = int(pieces.size());
                                piece.push_back({x, y});
                            }
                        }
                pieces.push_back(piece);
            }
        // Longest first, so that the loop can stop at the first piece too short to matter, one
        // under 12 pixels at 256 per em.
        std::sort(pieces.begin(), pieces.end(), [](auto& a, auto& b) { return a.size() > b.size(); });
        bool changed = false;
        for (const auto& piece : pieces) {
            if (piece.size() < size_t(0.05 * g.em)) break;
            // The stroke end nearest to the piece.
            double best = (reach + 2) * 1.8;
            // best starts at the largest distance allowed, so bestStroke stays -1 when no stroke
            // end is near enough. A reach of 15.36 gives (15.36 + 2) * 1.8 = 31.2 pixels.
            int bestStroke = -1;
            bool atStart = false;
            size_t bestPixel = 0;
            for (size_t k = 0; k < paths.size(); ++k) {
                // Dots are left out: a tail joined to one would turn it into a line.
                if (PathLength(paths[k]) < 0.05 * g.em) continue;
                for (bool start : {true, false}) {
                    Px end = start ? paths[k].front() : paths[k].back();
                    for (size_t i = 0; i < piece.size(); ++i) {
                        double d = std::hypot(piece[i].x - end.x, piece[i].y - end.y);
                        if (d < best) { best = d; bestStroke = int(k); atStart = start; bestPixel = i; }
                    }
                }
            }
            if (bestStroke < 0) continue;
            // Along the piece from where it meets the stroke to its far end.
            std::map<int, int> parent;
            // A breadth-first walk from the pixel closest to the stroke end, so the last pixel
            // reached is as many steps away as the piece allows. Following the parents back from
            // it leaves side twigs out.
            std::vector<Px> order{piece[bestPixel]};
            std::set<int> inPiece;
            for (const Px& p : piece) inPiece.insert(p.y * g.w + p.x);
            parent[piece[bestPixel].y * g.w + piece[bestPixel].x] = -1;
            for (size_t k = 0; k < order.size(); ++k)
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int id = (order[k].y + dy) * g.w + order[k].x + dx;
                        if (inPiece.count(id) && !parent.count(id)) {
                            parent[id] = order[k].y * g.w + order[k].x;
                            order.push_back({order[k].x + dx, order[k].y + dy});
                        }
                    }
            std::vector<Px> branch; // far end first
            for (int id = order.back().y * g.w + order.back().x; id >= 0; id = parent[id]) branch.push_back({id % g.w, id / g.w});
            auto& path = paths[size_t(bestStroke)];
            auto& keep = keeps[size_t(bestStroke)];
            if (atStart) {
                // The pixels already in the path move back by the length of the branch, and their
                // corner indexes with them. With 30 pixels put in front, corners 0 and 50 become
                // 0, 30 and 80.
                for (size_t& i : keep) i += branch.size();
                keep.insert(keep.begin(), 0);
                path.insert(path.begin(), branch.begin(), branch.end());
            } else {
                // Here the pen leaves from the near side, so the branch is turned round before it
                // is appended.
                std::reverse(branch.begin(), branch.end());
                path.insert(path.end(), branch.begin(), branch.end());
                keep.push_back(path.size() - 1);
            }
            changed = true;
            // A path has changed, so the pieces and coverage of this round no longer hold.
            break;
        }
        if (!changed) break;
    }
}

// paths and keeps run in parallel, one entry per stroke of the model; keeps holds the indexes of
// the path pixels that were waypoints. Loose ends are extended before resampling, because that
// step works on pixels and needs the corners as indexes.
FitResult Fit(const Glyph& g, const Model& model, double slant)
{
    FitResult r;
    std::vector<uint8_t> skel = Skeleton(g);
    InkFrame f = Frame(g, slant);
    std::vector<std::vector<Px>> paths;
    std::vector<std::vector<size_t>> keeps;
    for (const auto& stroke : model.strokes) {
        std::vector<Px> path;
        std::vector<size_t> keep;
        // Fresh for each stroke: going over a line of an earlier stroke costs nothing extra, going
        // back over its own does.
        std::vector<uint8_t> used(g.ink.size(), 0);
        Px last{-1, -1};
        for (const Waypoint& w : stroke) {
            auto [px, py] = f.ToPixel(w.x, w.y);
            Px p = Nearest(g, skel, px, py, w.side);
            if (last.x < 0) {
                path.push_back(p);
            } else {
                std::vector<Px> piece = SkeletonPath(g, skel, used, last, p);
                if (piece.empty()) {
                    // This happens when two waypoints snap to separate pieces of the skeleton.
                    // Just the two ends go into the path, so Resample has no pixel in between on
                    // which to put a checkpoint.
                    r.warnings.push_back("no skeleton path between waypoints; joined straight");
                    piece = {last, p};
                }
                // The first pixel of the piece is already the last of the path and is skipped. A
                // piece of one pixel adds nothing, and keep then repeats an index.
                path.insert(path.end(), piece.begin() + 1, piece.end());
            }
            for (const Px& q : path) used[size_t(q.y) * g.w + q.x] = 1;
            keep.push_back(path.size() - 1);
            last = p;
        }
        paths.push_back(path);
        keeps.push_back(keep);
    }
    ExtendToLooseEnds(g, skel, paths, keeps);
    for (size_t k = 0; k < paths.size(); ++k) {
        // A path this short is replaced by a line through the piece of ink it lies on. The length
        // is measured along the path, so a ring that comes back to its start is not taken for a
        // dot.
        if (PathLength(paths[k]) < 0.05 * g.em)
            r.letter.strokes.push_back(DotStroke(g, paths[k].front()));
        else
            r.letter.strokes.push_back(Resample(g, paths[k], keeps[k], Spacing * g.em));
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// Checking

double SegmentDistance(double px, double py, StrokePoint a, StrokePoint b)
{
    // t is the place of the nearest point between a and b, held to 0..1 so that the line does not
    // reach past its ends. When both are the same point, t is 0 and the distance to that point
    // results.
    double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

// Holds one letter, or the sum over a font in CheckAll, where Coverage then weighs letters by
// their ink.
struct LetterCheck {
    int strokes = 0, checkpoints = 0, offInk = 0, offLine = 0;
    long inkPixels = 0, covered = 0;
    // Without ink this is 0 and not 100, so an empty raster fails the check.
    double Coverage() const { return inkPixels ? 100.0 * covered / inkPixels : 0.0; }
};

// The pixel of an em point is ink, or touches ink (the raster's own rounding).
bool OnInk(const Glyph& g, StrokePoint p)
{
    // floor gives the pixel that holds the point. Looking one pixel around it allows for data
    // rounded to three decimals and fitted at another size.
    int x = int(std::floor(g.Px(p.x))), y = int(std::floor(g.Py(p.y)));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (g.At(x + dx, y + dy)) return true;
    return false;
}

// Points are compared in em, so the glyph need not have the size used for fitting. The two tests
// look in opposite directions: one finds strokes without ink, the other ink without a stroke, and
// a stroke missing from the data shows up in the second alone.
LetterCheck Check(const Glyph& g, const StrokeLetter& letter, double strokeWidth)
{
    LetterCheck c;
    c.strokes = int(letter.strokes.size());
    // Every checkpoint, and the middle of the line between two, lies on the ink: the finished
    // stroke is drawn straight through them.
    for (const auto& stroke : letter.strokes)
        for (size_t i = 0; i < stroke.size(); ++i) {
            ++c.checkpoints;
            if (!OnInk(g, stroke[i])) ++c.offInk;
            if (i > 0 && !OnInk(g, {(stroke[i - 1].x + stroke[i].x) / 2, (stroke[i - 1].y + stroke[i].y) / 2})) ++c.offLine;
        }
    // Every ink pixel lies within half the stroke width (and a margin) of a stroke's line.
    double reach = strokeWidth / 2 + 0.05;
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) {
            if (!g.At(x, y)) continue;
            ++c.inkPixels;
            // The centre of the pixel, to match the half pixel that Resample adds.
            double ex = g.Ex(x + 0.5), ey = g.Ey(y + 0.5);
            bool near = false;
            for (const auto& stroke : letter.strokes) {
                for (size_t i = 0; i + 1 < stroke.size() && !near; ++i)
                    near = SegmentDistance(ex, ey, stroke[i], stroke[i + 1]) <= reach;
                if (near) break;
            }
            if (near) ++c.covered;
        }
    return c;
}

// ---------------------------------------------------------------------------------------------
// Pictures

struct Canvas {
    // Owned and freed by the destructor; pages are therefore held by unique_ptr and not copied.
    SDL_Surface* s = nullptr;
    explicit Canvas(int w, int h) { s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32); }
    ~Canvas() { SDL_FreeSurface(s); }
    // Drops pixels off the canvas, so the drawing code need not clip, and overwrites what is there
    // instead of blending.
    void Put(int x, int y, SDL_Color c)
    {
        if (x < 0 || y < 0 || x >= s->w || y >= s->h) return;
        uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = 255;
    }
    void Disc(double cx, double cy, double r, SDL_Color c)
    {
        for (int y = int(cy - r); y <= int(cy + r) + 1; ++y)
            for (int x = int(cx - r); x <= int(cx + r) + 1; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) Put(x, y, c);
    }
    void Line(double x0, double y0, double x1, double y1, double width, SDL_Color c)
    {
        // One disc for about every pixel of length; they overlap into a solid line with round
        // ends. A line of no length still draws a dot.
        double len = std::hypot(x1 - x0, y1 - y0);
        int n = std::max(1, int(len));
        for (int i = 0; i <= n; ++i) Disc(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n, width / 2, c);
    }
    void Text(TTF_Font* font, const std::string& text, int x, int y, SDL_Color c)
    {
        SDL_Surface* t = TTF_RenderUTF8_Blended(font, text.c_str(), c);
        if (!t) return;
        // x and y are the middle of the text, so half its size is taken off.
        SDL_Rect at{x - t->w / 2, y - t->h / 2, t->w, t->h};
        SDL_BlitSurface(t, nullptr, s, &at);
        SDL_FreeSurface(t);
    }
};

// RenderPage picks from these six with k % 6, so a seventh stroke is red again.
const SDL_Color StrokeColours[] = {{220, 40, 40, 255}, {30, 110, 220, 255}, {20, 150, 60, 255},
                                   {200, 120, 0, 255}, {150, 50, 190, 255}, {0, 150, 160, 255}};

// Paints from back to front, as Put overwrites: paper, copybook lines, grey ink, optional skeleton
// and grid, strokes, numbers. Each stroke needs two points, because the first two place its
// number. Null when the glyph cannot be rendered.
std::unique_ptr<Canvas> RenderPage(const Face& face, const std::string& letter, const StrokeLetter& data, double slant)
{
    auto g = RenderGlyph(face, letter);
    if (!g) return nullptr;
    int margin = face.em / 4;
    auto page = std::make_unique<Canvas>(g->w + 2 * margin, g->h + 2 * margin);
    Canvas& c = *page;
    SDL_FillRect(c.s, nullptr, SDL_MapRGBA(c.s->format, 255, 253, 245, 255));
    // Copybook lines: baseline, x-height and cap height of the face.
    int xh = 0, cap = 0, minx, maxx, miny, maxy, adv;
    // If the call fails the height stays 0 and its line falls on the baseline.
    if (TTF_GlyphMetrics32(face.main, 'x', &minx, &maxx, &miny, &maxy, &adv) == 0) xh = maxy;
    if (TTF_GlyphMetrics32(face.main, 'H', &minx, &maxx, &miny, &maxy, &adv) == 0) cap = maxy;
    for (int line : {0, xh, cap}) {
        int y = margin + g->ascent - line;
        for (int x = 0; x < c.s->w; ++x) c.Put(x, y, line == 0 ? SDL_Color{120, 150, 200, 255} : SDL_Color{190, 205, 230, 255});
    }
    for (int y = 0; y < g->h; ++y)
        for (int x = 0; x < g->w; ++x)
            if (g->At(x, y)) c.Put(x + margin, y + margin, {200, 200, 200, 255});
    // Being set is what counts, not the value: STROKES_SKELETON=0 turns it on too. The same goes
    // for the two variables below.
    if (std::getenv("STROKES_SKELETON")) {
        std::vector<uint8_t> skel = Skeleton(*g);
        for (int y = 0; y < g->h; ++y)
            for (int x = 0; x < g->w; ++x)
                if (skel[size_t(y) * g->w + x]) c.Put(x + margin, y + margin, {120, 200, 255, 255});
    }
    if (std::getenv("STROKES_GRID")) {
        // The models' coordinates: lines of the ink box at every tenth, for writing waypoints.
        InkFrame f = Frame(*g, g->fallback ? 0.0 : slant);
        // a picks one of eleven grid lines and b runs along it in 400 steps, giving one point of
        // an upright line and one of a level line. Those at 0, 0.5 and 1 are darker, as k % 5 is 0
        // there.
        for (int k = 0; k <= 10; ++k)
            for (int t = 0; t <= 400; ++t) {
                double a = k / 10.0, b = t / 400.0;
                SDL_Color col = k % 5 ? SDL_Color{170, 230, 170, 255} : SDL_Color{60, 170, 60, 255};
                auto [x1, y1] = f.ToPixel(a, b);
                auto [x2, y2] = f.ToPixel(b, a);
                c.Put(int(x1) + margin, int(y1) + margin, col);
                c.Put(int(x2) + margin, int(y2) + margin, col);
            }
    }
    if (std::getenv("STROKES_SKELETON_ONLY")) return page;
    auto X = [&](double ex) { return margin + g->Px(ex); };
    auto Y = [&](double ey) { return margin + g->Py(ey); };
    double lw = std::max(2.0, face.em / 60.0);
    std::vector<std::pair<double, double>> labels;
    for (size_t k = 0; k < data.strokes.size(); ++k) {
        const auto& st = data.strokes[k];
        SDL_Color col = StrokeColours[k % 6];
        for (size_t i = 0; i + 1 < st.size(); ++i) c.Line(X(st[i].x), Y(st[i].y), X(st[i + 1].x), Y(st[i + 1].y), lw, col);
        for (const StrokePoint& p : st) c.Disc(X(p.x), Y(p.y), lw * 1.3, {60, 60, 60, 255});
        // arrow heads every few checkpoints, pointing the way the pen goes
        for (size_t i = 1; i < st.size(); i += 3) {
            double dx = X(st[i].x) - X(st[i - 1].x), dy = Y(st[i].y) - Y(st[i - 1].y), len = std::hypot(dx, dy);
            // Two points less than a pixel apart show no usable direction, and a length of 0 must
            // not be divided by.
            if (len < 1) continue;
            dx /= len; dy /= len;
            double hx = X(st[i].x), hy = Y(st[i].y), size = lw * 5;
            // Each barb runs back along the stroke and 0.6 as far to one side; (dy, -dx) is the
            // direction turned by a quarter.
            c.Line(hx, hy, hx - size * (dx + 0.6 * dy), hy - size * (dy - 0.6 * dx), lw, col);
            c.Line(hx, hy, hx - size * (dx - 0.6 * dy), hy - size * (dy + 0.6 * dx), lw, col);
        }
        // The stroke's number sits just before its start, against the way it goes.
        double dx = X(st[1].x) - X(st[0].x), dy = Y(st[1].y) - Y(st[0].y), len = std::max(1e-6, std::hypot(dx, dy));
        // At 256 per em lw is 4.27, so the disc has its centre 38 pixels before the start and a
        // radius of 26.
        double lx = X(st[0].x) - dx / len * lw * 9, ly = Y(st[0].y) - dy / len * lw * 9;
        c.Line(lx, ly, X(st[0].x), Y(st[0].y), lw, col);
        c.Disc(lx, ly, lw * 6, col);
        labels.push_back({lx, ly});
    }
    TTF_Font* small = TTF_OpenFont(engine::FontTable::AndikaPath().c_str(), std::max(12, face.em / 14));
    // The numbers wait until the strokes are drawn, so that a later stroke cannot hide an earlier
    // number.
    for (size_t k = 0; k < data.strokes.size(); ++k)
        c.Text(small, std::to_string(k + 1), int(labels[k].first), int(labels[k].second), {255, 255, 255, 255});
    if (small) TTF_CloseFont(small);
    return page;
}

// ---------------------------------------------------------------------------------------------
// Commands

fs::path SourceRoot()
{
    // The assets directory is fixed when the tool is built; its parent also holds
    // tools/stroke-models.txt, so fit reads from and writes to that tree.
    return fs::path(ABRA_ASSETS_DIR).parent_path();
}

std::string JsonNumber(double v)
{
    char buf[32];
    // Three decimals are steps of 0.001 em, about a quarter of a pixel at 256 per em.
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s = buf;
    // A tiny negative such as -0.0004 prints as "-0.000"; without the sign, equal positions look
    // the same in the files.
    if (s == "-0.000") s = "0.000";
    return s;
}

// Told apart from the glyph fitter of the same name by its argument. A face that cannot be opened
// is skipped and is no failure; a missing model is one, yet the font's other letters are still
// written.
int Fit(const std::string& only)
{
    auto models = ReadModels(SourceRoot() / "tools" / "stroke-models.txt");
    if (!models) return 1;
    int failures = 0;
    for (const FontJob& job : Jobs()) {
        if (!only.empty() && job.asset != only) continue;
        std::string why;
        auto face = OpenFace(job, FitEm, &why);
        if (!face) {
            std::printf("fit %s: skipped, %s\n", job.asset.c_str(), why.c_str());
            continue;
        }
        std::string out = "{\n  \"font\": " + engine::Json::Quote(job.asset) + ",\n  \"style\": " +
                          engine::Json::Quote(job.style) + ",\n";
        // Font measures are divided by the size they were rendered at, so they hold in em at
        // another size.
        out += "  \"ascent\": " + JsonNumber(double(TTF_FontAscent(face->main)) / FitEm) +
               ",\n  \"height\": " + JsonNumber(double(TTF_FontHeight(face->main)) / FitEm);
        std::vector<double> widths;
        std::string letters;
        int done = 0;
        for (const std::string& letter : SplitUtf8(job.letters)) {
            auto g = RenderGlyph(*face, letter);
            if (!g) continue;
            // A letter the face lacks is drawn in Andika, as the game does: its print model fits it.
            const Model* model = g->fallback ? models->Find("print", "Andika", letter) : models->Find(job.style, job.asset, letter);
            if (!model) {
                std::printf("fit %s: no %s model for \"%s\"\n", job.asset.c_str(), job.style.c_str(), letter.c_str());
                ++failures;
                continue;
            }
            FitResult r = Fit(*g, *model, g->fallback ? 0.0 : models->Slant(job.style, job.asset));
            for (auto& w : r.warnings) std::printf("fit %s \"%s\": %s\n", job.asset.c_str(), letter.c_str(), w.c_str());
            std::vector<uint8_t> skel = Skeleton(*g);
            // The width is measured on the ink and not on the fitted strokes. Fit does not hand
            // out its skeleton, so it is worked out again here.
            widths.push_back(MedianStrokeWidth(*g, skel, DistanceInside(*g)));
            // Counts the letter and puts the comma before each one but the first, so a skipped
            // letter leaves no stray comma.
            letters += done++ ? ",\n" : "";
            letters += "    " + engine::Json::Quote(letter) + ": {\"width\": " + JsonNumber(double(g->w) / FitEm) + ", \"strokes\": [";
            for (size_t k = 0; k < r.letter.strokes.size(); ++k) {
                letters += k ? ",\n      [" : "\n      [";
                for (size_t i = 0; i < r.letter.strokes[k].size(); ++i) {
                    const StrokePoint& p = r.letter.strokes[k][i];
                    letters += (i ? ", [" : "[") + JsonNumber(p.x) + ", " + JsonNumber(p.y) + "]";
                }
                letters += "]";
            }
            letters += "]}";
        }
        // The font gets a single stroke width, the median over its letters, which a few unusually
        // thick or thin ones hardly move.
        std::sort(widths.begin(), widths.end());
        double width = widths.empty() ? 0.1 : widths[widths.size() / 2];
        out += ",\n  \"strokeWidth\": " + JsonNumber(width) + ",\n  \"letters\": {\n" + letters + "\n  }\n}\n";
        fs::path file = SourceRoot() / "assets" / "Strokes" / (job.asset + ".json");
        fs::create_directories(file.parent_path());
        std::ofstream(file) << out;
        std::printf("fit %s: %d letters -> %s\n", job.asset.c_str(), done, file.c_str());
    }
    return failures ? 1 : 0;
}

// A face that cannot be opened is skipped and leaves the exit status alone, whereas data that does
// not load, or has a single problem, fails the font. Problems are gathered so that they print
// below the font's row in the table.
int CheckAll(const fs::path& assets)
{
    int failures = 0;
    std::printf("%-10s %-7s %7s %7s %11s %8s %9s %s\n", "font", "style", "letters", "strokes", "checkpoints",
                "off-ink", "coverage", "lowest");
    for (const FontJob& job : Jobs()) {
        std::string why;
        auto face = OpenFace(job, CheckEm, &why);
        if (!face) {
            std::printf("%-10s skipped: %s\n", job.asset.c_str(), why.c_str());
            continue;
        }
        auto font = StrokeFont::Load(assets / "Strokes" / (job.asset + ".json"), &why);
        if (!font) {
            std::printf("%-10s FAILED: %s\n", job.asset.c_str(), why.c_str());
            ++failures;
            continue;
        }
        LetterCheck total;
        int letters = 0;
        // Above any possible percentage, so the first letter checked sets it.
        double lowest = 101;
        std::string lowestLetter;
        std::vector<std::string> problems;
        for (const std::string& letter : SplitUtf8(job.letters)) {
            const StrokeLetter* data = font->Find(letter);
            if (!data) {
                problems.push_back("\"" + letter + "\" has no strokes");
                continue;
            }
            auto g = RenderGlyph(*face, letter);
            if (!g) continue;
            ++letters;
            for (size_t k = 0; k < data->strokes.size(); ++k)
                if (data->strokes[k].size() < 2) problems.push_back("\"" + letter + "\" stroke " + std::to_string(k + 1) + " has fewer than 2 checkpoints");
            // This width comes from the text layout and not from the ink, so a difference shows
            // that the letter is laid out otherwise than when it was fitted. 0.02 em is 4 pixels
            // at 200 per em.
            if (std::abs(data->width - double(g->w) / CheckEm) > 0.02)
                problems.push_back("\"" + letter + "\" is laid out " + JsonNumber(double(g->w) / CheckEm) + " em wide, the data says " + JsonNumber(data->width));
            LetterCheck c = Check(*g, *data, font->strokeWidth);
            if (c.offInk) problems.push_back("\"" + letter + "\": " + std::to_string(c.offInk) + " checkpoints off the ink");
            if (c.offLine) problems.push_back("\"" + letter + "\": " + std::to_string(c.offLine) + " lines between checkpoints leave the ink");
            if (c.Coverage() < MinCoverage) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "\"%s\": the strokes cover %.1f%% of the ink", letter.c_str(), c.Coverage());
                problems.push_back(buf);
            }
            if (c.Coverage() < lowest) { lowest = c.Coverage(); lowestLetter = letter; }
            // The off-ink column of the table adds up both kinds, checkpoints and line middles.
            total.strokes += c.strokes; total.checkpoints += c.checkpoints; total.offInk += c.offInk + c.offLine;
            total.inkPixels += c.inkPixels; total.covered += c.covered;
        }
        std::printf("%-10s %-7s %7d %7d %11d %8d %8.1f%% %s %.1f%%%s\n", job.asset.c_str(), job.style.c_str(), letters,
                    total.strokes, total.checkpoints, total.offInk, total.Coverage(), lowestLetter.c_str(), lowest,
                    problems.empty() ? "" : "  FAILED");
        for (auto& p : problems) std::printf("    %s\n", p.c_str());
        failures += problems.empty() ? 0 : 1;
    }
    // The second text has no place for the count; printf ignores arguments left over.
    std::printf(failures ? "stroke data: %d font(s) FAILED\n" : "stroke data: all good\n", failures);
    return failures ? 1 : 0;
}

// dir is the PNG file to write, and the folder above it is made if needed. The models are read for
// the slant of the grid alone; the strokes come from the font's JSON file, so a changed model
// shows after the next fit.
int RenderPages(const std::string& asset, const std::string& letters, const fs::path& dir)
{
    auto models = ReadModels(SourceRoot() / "tools" / "stroke-models.txt");
    if (!models) return 1;
    for (const FontJob& job : Jobs()) {
        if (job.asset != asset) continue;
        std::string why;
        const char* em = std::getenv("STROKES_EM");
        // Text that is no number reads as 0 and is raised to 64, the smallest size used.
        auto face = OpenFace(job, em ? std::max(64, std::atoi(em)) : FitEm, &why);
        if (!face) {
            std::printf("render %s: %s\n", asset.c_str(), why.c_str());
            return 1;
        }
        auto font = StrokeFont::Load(SourceRoot() / "assets" / "Strokes" / (asset + ".json"), &why);
        if (!font) {
            std::printf("render %s: %s\n", asset.c_str(), why.c_str());
            return 1;
        }
        // Pages side by side, in rows no wider than a screen or two.
        std::vector<std::unique_ptr<Canvas>> pages;
        for (const std::string& letter : SplitUtf8(letters)) {
            const StrokeLetter* data = font->Find(letter);
            if (!data) continue;
            if (auto page = RenderPage(*face, letter, *data, models->Slant(job.style, job.asset))) pages.push_back(std::move(page));
        }
        if (pages.empty()) return 1;
        const int maxWidth = 2400;
        int w = 0, h = 0, rowW = 0, rowH = 0;
        std::vector<SDL_Rect> at;
        for (auto& page : pages) {
            // Of three pages 900 wide the third would reach 2700, so it starts a new row. Testing
            // rowW > 0 lets a page wider than the limit have a row to itself without an empty one
            // above it.
            if (rowW > 0 && rowW + page->s->w > maxWidth) {
                h += rowH;
                rowW = rowH = 0;
            }
            at.push_back({rowW, h, page->s->w, page->s->h});
            rowW += page->s->w;
            rowH = std::max(rowH, page->s->h);
            w = std::max(w, rowW);
        }
        // The loop adds a row's height when the next row starts, so the last one is added here.
        h += rowH;
        Canvas sheet(w, h);
        SDL_FillRect(sheet.s, nullptr, SDL_MapRGBA(sheet.s->format, 255, 255, 255, 255));
        for (size_t i = 0; i < pages.size(); ++i) SDL_BlitSurface(pages[i]->s, nullptr, sheet.s, &at[i]);
        if (dir.has_parent_path()) fs::create_directories(dir.parent_path());
        if (IMG_SavePNG(sheet.s, dir.c_str()) != 0) return 1;
        std::printf("%s\n", dir.c_str());
        return 0;
    }
    std::printf("render: unknown font %s\n", asset.c_str());
    return 1;
}

int Sheet(const std::string& asset, const std::string& text, const fs::path& out)
{
    std::string path = engine::FontTable::PathFor(asset);
    // A path to an existing file wins over the font table, so a face the game does not use can be
    // compared too.
    if (fs::exists(asset)) path = asset;
    TTF_Font* font = TTF_OpenFont(path.c_str(), 96);
    if (!font) return 1;
    SDL_Surface* t = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), {0, 0, 0, 255}, 2400);
    // A margin of 20 pixels on each side, which the blit position below has to match.
    Canvas c(t->w + 40, t->h + 40);
    SDL_FillRect(c.s, nullptr, SDL_MapRGBA(c.s->format, 255, 255, 255, 255));
    SDL_Rect at{20, 20, t->w, t->h};
    SDL_BlitSurface(t, nullptr, c.s, &at);
    SDL_FreeSurface(t);
    TTF_CloseFont(font);
    return IMG_SavePNG(c.s, out.c_str()) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // No SDL subsystem is started: the drawing goes to surfaces in memory, so no display is
    // needed.
    if (SDL_Init(0) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "strokes: SDL_ttf: %s\n", TTF_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    // Stays 2 for a wrong command line, which sets it apart from a command that ran and failed
    // with 1.
    int rc = 2;
    if (!args.empty() && args[0] == "fit")
        rc = Fit(args.size() >= 3 && args[1] == "--only" ? args[2] : "");
    else if (!args.empty() && args[0] == "check")
        rc = CheckAll(args.size() >= 3 && args[1] == "--assets" ? fs::path(args[2]) : fs::path(ABRA_ASSETS_DIR));
    else if (args.size() == 4 && args[0] == "render")
        rc = RenderPages(args[1], args[2], args[3]);
    else if (args.size() == 4 && args[0] == "sheet")
        rc = Sheet(args[1], args[2], args[3]);
    else
        std::fprintf(stderr, "usage: abracadino-strokes fit [--only FONT] | check [--assets DIR] | "
                             "render FONT LETTERS FILE | sheet FONT TEXT FILE\n");
    // The commands close their fonts before they return, as closing them has to come before
    // TTF_Quit.
    TTF_Quit();
    SDL_Quit();
    return rc;
}
