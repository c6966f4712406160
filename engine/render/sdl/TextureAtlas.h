// Abracadino — large shared textures that hold many small images, so draws batch together.
#pragma once

#include <optional>
#include <vector>

#include "engine/render/sdl/RgbaImage.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::sdl {

// Where an image lives: a texture and its texel rectangle (texture coordinates 0..1).
struct AtlasRegion {
    SDL_Texture* texture = nullptr;
    int page = -1;          // index of the atlas page, -1 for a texture of its own
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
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
