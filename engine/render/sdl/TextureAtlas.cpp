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
