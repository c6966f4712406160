// Abracadino — large shared textures that hold many small images, so draws batch together.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/sdl/RgbaImage.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::sdl {

// The colours of a vertical gradient at a few rows, top to bottom (t from 0 at the top to 1 at
// the bottom, at texel-row centres), chosen so that linear interpolation between them stays
// within a colour step of every row of the picture.
struct Gradient {
    std::vector<float> t;
    std::vector<uint32_t> colour;  // packed like RgbaImage
    // From the rows of a picture: every row's colour, top to bottom.
    static Gradient FromRows(const std::vector<uint32_t>& rows);
};

// Where a picture has ink, band by band of its rows. Drawing it only there leaves the same pixels
// (a sample whose texels have no alpha blends to nothing), and where every texel a sample can
// reach is opaque white, the tinted picture is simply its flat colour.
struct Silhouette {
    struct Band {
        float t0 = 0, t1 = 0;          // its rows, as fractions of the image from the top
        float ink0 = 0, ink1 = 0;      // the columns a sample with any ink can fall in (fractions)
        float solid0 = 0, solid1 = 0;  // the columns where every sample is opaque white (fractions)
    };
    std::vector<Band> bands;  // top to bottom; bands without ink are left out
    // Fractions of the image left out of the bands (the drawn area is 1 - saved).
    float saved = 0;
    // For linear filtering (a sample reads the four nearest texels, edges clamped). Empty for a
    // picture with ink nearly everywhere and nothing solid, where bands would save nothing.
    static Silhouette Of(const RgbaImage& image);
    // Up to n neighbouring bands from `at` merged into one (ink joined, solid shared); `at`
    // moves past them.
    Band Merged(size_t& at, size_t n) const;
};

// Where an image lives: a texture and its texel rectangle (texture coordinates 0..1).
struct AtlasRegion {
    SDL_Texture* texture = nullptr;
    int page = -1;          // index of the atlas page, -1 for a texture of its own
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    bool opaque = false;    // every texel has full alpha: drawn at full colour alpha it needs no blending
    bool plain = false;     // every texel opaque white: drawn as flat colour, without the texture
    bool white = false;     // every texel white (alpha aside): the drawn colour is the tint's
    // A picture whose every row is one colour (a sky's gradient), so it can be drawn as shaded
    // bands without the texture.
    const struct Gradient* gradient = nullptr;
    // Where the picture has ink and where it is solid white (nullptr when unknown).
    const struct Silhouette* silhouette = nullptr;
    // A round white glow (ShapePainter's "softdot"): drawn as shaded rings, without the texture.
    bool glow = false;
    // A white convex shape with soft edges, in texels of the image (nullptr for other pictures):
    // drawn large as flat colour inside it and a feathered rim, without the texture.
    const struct ShapeOutline* outline = nullptr;
    // A rectangle of texels with full alpha, as fractions of the image from its top left corner
    // (a painted group: the ground of a strip under its transparent sky line); empty when none.
    float solidX0 = 0, solidY0 = 0, solidX1 = 0, solidY1 = 0;
    bool HasSolid() const { return solidX1 > solidX0 && solidY1 > solidY0; }
    bool premultiplied = false;  // colours already multiplied by alpha (a painted group)
    bool pixelExact = false;     // painted at the size it is drawn: drawn on whole pixels, unscaled
    // A pixel-exact picture shown only up to this fraction of its width (a painted column that
    // reaches under its neighbour): drawn up to the whole pixel nearest that edge.
    float shownX1 = 1;
};

// Shelf packing into square pages. Every page keeps a white block, so untextured fills and
// lines batch with whatever page the previous draw used.
class TextureAtlas {
public:
    TextureAtlas(SDL_Renderer* renderer, int pageSize, bool linearFiltering);
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // Copies the image into a page (opening a new page when the last ones are full); nothing when
    // the image does not fit a page or the texture cannot be made.
    std::optional<AtlasRegion> Add(const RgbaImage& image);
    // The white block of the page, or of page 0 (made on demand) when page is not an atlas page.
    AtlasRegion White(int page);

    int PageCount() const { return int(_pages.size()); }
    int PageSize() const { return _pageSize; }
    // Images larger than this in either direction get a texture of their own.
    int MaxEntryPx() const { return _pageSize / 4; }

private:
    struct Shelf {
        int y, height, nextX;
    };
    struct Page {
        SDL_Texture* texture = nullptr;
        std::vector<Shelf> shelves;
        int nextShelfY = 0;
        AtlasRegion white;
    };
    bool OpenPage();
    std::optional<AtlasRegion> Place(Page& page, int pageIndex, const RgbaImage& padded, int pad);

    SDL_Renderer* _renderer;
    int _pageSize;
    bool _linear;
    std::vector<Page> _pages;
};

} // namespace engine::sdl
