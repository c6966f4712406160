// Abracadino — a plain RGBA pixel buffer for images made or edited on the CPU.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace engine::sdl {

// Pixels are packed 0xAABBGGRR (SDL_PIXELFORMAT_ABGR8888) with straight (not premultiplied) alpha.
struct RgbaImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    RgbaImage() = default;
    RgbaImage(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}

    uint32_t& At(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    bool Empty() const { return width <= 0 || height <= 0; }
    // The colour of each row when every row is a single colour (a vertical gradient); empty
    // otherwise.
    std::vector<uint32_t> RowColours() const
    {
        std::vector<uint32_t> rows;
        if (Empty())
            return rows;
        for (int y = 0; y < height; ++y)
            for (int x = 1; x < width; ++x)
                if (At(x, y) != At(0, y))
                    return rows;
        rows.reserve(size_t(height));
        for (int y = 0; y < height; ++y)
            rows.push_back(At(0, y));
        return rows;
    }
    // Every pixel is opaque white (a plain square).
    bool PlainWhite() const
    {
        if (Empty())
            return false;
        for (uint32_t p : pixels)
            if (p != 0xffffffffu)
                return false;
        return true;
    }
    // Every texel white, whatever its alpha: tinted, the picture's colour is the tint's.
    bool White() const
    {
        if (Empty())
            return false;
        for (uint32_t p : pixels)
            if ((p & 0x00ffffffu) != 0x00ffffffu)
                return false;
        return true;
    }
    // Every pixel has full alpha (an empty image is not opaque).
    bool Opaque() const
    {
        if (Empty())
            return false;
        for (uint32_t p : pixels)
            if ((p >> 24) != 0xff)
                return false;
        return true;
    }

    static constexpr uint32_t Pack(int r, int g, int b, int a)
    {
        return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24);
    }

    // Copies any surface (converted as needed); empty on failure.
    static RgbaImage FromSurface(SDL_Surface* surface);
    // A surface that borrows these pixels (free it before the image goes away).
    SDL_Surface* BorrowAsSurface();

    // Transparent pixels take the colour of their opaque neighbours, so filtering at an edge
    // never blends towards black.
    void BleedIntoTransparent(int passes = 2);
    // Area-averaged resize, for shrinking the emoji strike to text size without sparkle.
    RgbaImage Resized(int w, int h) const;
    // Draws src over this image at (x, y) with its alpha multiplied by alphaScale.
    void CompositeOver(const RgbaImage& src, int x, int y, float alphaScale = 1.0f);
    // A copy with `pad` pixels around it repeating the edge pixels (atlas neighbours never bleed in).
    RgbaImage Extruded(int pad) const;
};

} // namespace engine::sdl
