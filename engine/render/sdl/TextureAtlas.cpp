// Abracadino — large shared textures that hold many small images, so draws batch together.
#include "engine/render/sdl/TextureAtlas.h"

#include <SDL.h>

#include <cmath>

#include "engine/core/Log.h"

namespace engine::sdl {
namespace {

// Two texels of repeated edge around each image keep bilinear filtering inside the image.
constexpr int Pad = 2;
constexpr int WhiteSize = 4;

} // namespace

TextureAtlas::TextureAtlas(SDL_Renderer* renderer, int pageSize, bool linearFiltering)
    : _renderer(renderer), _pageSize(pageSize), _linear(linearFiltering)
{
}

TextureAtlas::~TextureAtlas()
{
    for (Page& page : _pages)
        SDL_DestroyTexture(page.texture);
}

bool TextureAtlas::OpenPage()
{
    SDL_Texture* texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                             _pageSize, _pageSize);
    if (!texture) {
        Log::Error(std::string("Renderer: cannot create an atlas texture: ") + SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, _linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    _pages.push_back({texture, {}, 0, {}});
    int index = int(_pages.size()) - 1;
    RgbaImage white(WhiteSize, WhiteSize, RgbaImage::Pack(255, 255, 255, 255));
    auto region = Place(_pages.back(), index, white.Extruded(Pad), Pad);
    if (region) {
        // Sample the middle of the block: filtering there only ever sees white.
        float cu = (region->u0 + region->u1) * 0.5f, cv = (region->v0 + region->v1) * 0.5f;
        _pages.back().white = {texture, index, cu, cv, cu, cv, true};
    }
    return true;
}

std::optional<AtlasRegion> TextureAtlas::Place(Page& page, int pageIndex, const RgbaImage& padded, int pad)
{
    const int w = padded.width, h = padded.height;
    Shelf* chosen = nullptr;
    for (Shelf& shelf : page.shelves) {
        // A shelf much taller than the image would waste its height; open a new one instead.
        if (h <= shelf.height && h * 4 >= shelf.height * 3 && shelf.nextX + w <= _pageSize) {
            chosen = &shelf;
            break;
        }
    }
    if (!chosen) {
        if (page.nextShelfY + h > _pageSize)
            return std::nullopt;
        page.shelves.push_back({page.nextShelfY, h, 0});
        page.nextShelfY += h;
        chosen = &page.shelves.back();
    }
    SDL_Rect rect{chosen->nextX, chosen->y, w, h};
    chosen->nextX += w;
    SDL_UpdateTexture(page.texture, &rect, padded.pixels.data(), w * 4);
    const float size = float(_pageSize);
    return AtlasRegion{page.texture, pageIndex, (rect.x + pad) / size, (rect.y + pad) / size,
                       (rect.x + w - pad) / size, (rect.y + h - pad) / size};
}

Silhouette Silhouette::Of(const RgbaImage& image)
{
    Silhouette out;
    const int w = image.width, h = image.height;
    if (w < 8 || h < 8)
        return out;
    // Per row: the first and last texel with ink, and the longest run of opaque white texels.
    std::vector<int> ink0(size_t(h), w), ink1(size_t(h), -1), solid0(size_t(h), 0), solid1(size_t(h), -1);
    for (int y = 0; y < h; ++y) {
        int run = 0;
        for (int x = 0; x < w; ++x) {
            const uint32_t p = image.At(x, y);
            if ((p >> 24) != 0) {
                ink0[size_t(y)] = std::min(ink0[size_t(y)], x);
                ink1[size_t(y)] = x;
            }
            run = p == 0xffffffffu ? run + 1 : 0;
            if (run > solid1[size_t(y)] - solid0[size_t(y)] + 1)
                solid0[size_t(y)] = x - run + 1, solid1[size_t(y)] = x;
        }
    }
    // About 32 bands; a sample in rows [r0, r1) reads rows r0 - 1 to r1 (clamped at the edges).
    const int rows = std::max(2, (h + 31) / 32);
    double drawn = 0;
    for (int r0 = 0; r0 < h; r0 += rows) {
        const int r1 = std::min(h, r0 + rows);
        int i0 = w, i1 = -1, c0 = 0, c1 = w - 1;
        for (int y = std::max(0, r0 - 1); y <= std::min(h - 1, r1); ++y) {
            i0 = std::min(i0, ink0[size_t(y)]), i1 = std::max(i1, ink1[size_t(y)]);
            c0 = std::max(c0, solid0[size_t(y)]), c1 = std::min(c1, solid1[size_t(y)]);
        }
        if (i1 < i0)
            continue;
        Band band;
        band.t0 = float(r0) / float(h), band.t1 = float(r1) / float(h);
        // A sample at x (in texels) reads texels floor(x - 0.5) and the next one.
        band.ink0 = float(std::max(0, i0 - 1)) / float(w), band.ink1 = float(std::min(w, i1 + 2)) / float(w);
        if (c1 - c0 >= 3)
            band.solid0 = float(c0 + 1) / float(w), band.solid1 = float(c1) / float(w);
        drawn += double(band.ink1 - band.ink0) * double(band.t1 - band.t0);
        out.bands.push_back(band);
    }
    out.saved = float(1 - drawn);
    bool solid = false;
    for (const Band& b : out.bands)
        solid = solid || b.solid1 > b.solid0;
    if (out.saved < 0.05f && !solid)
        out.bands.clear();
    return out;
}

Silhouette::Band Silhouette::Merged(size_t& at, size_t n) const
{
    Band m = bands[at];
    const size_t end = std::min(bands.size(), at + n);
    for (++at; at < end; ++at) {
        const Band& b = bands[at];
        if (b.t0 != m.t1)
            break;  // a band without ink lies between: keep them apart
        m.t1 = b.t1;
        m.ink0 = std::min(m.ink0, b.ink0), m.ink1 = std::max(m.ink1, b.ink1);
        m.solid0 = std::max(m.solid0, b.solid0), m.solid1 = std::min(m.solid1, b.solid1);
    }
    return m;
}

Gradient Gradient::FromRows(const std::vector<uint32_t>& rows)
{
    Gradient g;
    const int n = int(rows.size());
    if (n == 0)
        return g;
    auto channel = [&](int row, int shift) { return float((rows[size_t(row)] >> shift) & 0xff); };
    // Greedy: from each knot, reach as far as a straight line still matches every row between.
    auto fits = [&](int a, int b) {
        for (int i = a + 1; i < b; ++i) {
            const float w = float(i - a) / float(b - a);
            for (int shift = 0; shift < 32; shift += 8)
                if (std::fabs(channel(a, shift) + (channel(b, shift) - channel(a, shift)) * w - channel(i, shift)) > 0.75f)
                    return false;
        }
        return true;
    };
    int a = 0;
    g.t.push_back(0.5f / float(n));
    g.colour.push_back(rows[0]);
    while (a < n - 1) {
        int b = a + 1;
        while (b + 1 < n && fits(a, b + 1))
            ++b;
        g.t.push_back((float(b) + 0.5f) / float(n));
        g.colour.push_back(rows[size_t(b)]);
        a = b;
    }
    return g;
}

std::optional<AtlasRegion> TextureAtlas::Add(const RgbaImage& image)
{
    if (image.Empty() || image.width + 2 * Pad > _pageSize || image.height + 2 * Pad > _pageSize)
        return std::nullopt;
    RgbaImage padded = image.Extruded(Pad);
    // Earlier pages may still have room for small images: try them all before opening a page.
    for (size_t i = 0; i < _pages.size(); ++i)
        if (auto region = Place(_pages[i], int(i), padded, Pad))
            return region;
    if (!OpenPage())
        return std::nullopt;
    return Place(_pages.back(), int(_pages.size()) - 1, padded, Pad);
}

AtlasRegion TextureAtlas::White(int page)
{
    if (page >= 0 && page < int(_pages.size()))
        return _pages[size_t(page)].white;
    if (_pages.empty() && !OpenPage())
        return {};
    return _pages[0].white;
}

} // namespace engine::sdl
