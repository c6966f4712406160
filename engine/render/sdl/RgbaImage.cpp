// Abracadino — a plain RGBA pixel buffer for images made or edited on the CPU.
#include "engine/render/sdl/RgbaImage.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace engine::sdl {

// Moves pixels between SDL surfaces and a packed ABGR array, and edits that array on the CPU:
// spreading colour, resizing, compositing and padding. Alpha stays straight throughout, so code
// that averages or mixes colours weights them by alpha. For a number picture the backend chains
// most of it: FromSurface copies the rendered glyph, Resized scales it, CompositeOver places each
// copy, and BleedIntoTransparent runs last, once the final alpha is known. A null or unconvertible
// surface gives an empty image, which callers test with Empty().
RgbaImage RgbaImage::FromSurface(SDL_Surface* surface)
{
    if (!surface)
        return {};
    SDL_Surface* converted = surface;
    if (surface->format->format != SDL_PIXELFORMAT_ABGR8888) {
        converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
        if (!converted)
            return {};
    }
    RgbaImage image(converted->w, converted->h);
    SDL_LockSurface(converted);
    // Rows are copied one at a time because a surface's pitch may exceed width * 4, while this
    // buffer has no padding.
    for (int y = 0; y < converted->h; ++y)
        std::memcpy(&image.At(0, y), static_cast<const uint8_t*>(converted->pixels) + size_t(y) * converted->pitch,
                    size_t(converted->w) * 4);
    SDL_UnlockSurface(converted);
    // Only the converted copy is freed here; the caller still owns the surface it passed in.
    if (converted != surface)
        SDL_FreeSurface(converted);
    return image;
}

// No pixels are copied, so anything that replaces the vector's storage, such as the swap in
// BleedIntoTransparent, leaves the surface pointing at freed memory.
SDL_Surface* RgbaImage::BorrowAsSurface()
{
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                              SDL_PIXELFORMAT_ABGR8888);
}

void RgbaImage::BleedIntoTransparent(int passes)
{
    for (int pass = 0; pass < passes; ++pass) {
        // Reads come from pixels and writes go to out, so each pass spreads colour by exactly one
        // pixel, whatever the scan order.
        std::vector<uint32_t> out = pixels;
        bool changed = false;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (At(x, y) >> 24)
                    continue;
                int r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                            continue;
                        uint32_t p = At(nx, ny);
                        // Pixels that gained a colour in an earlier pass count too (alpha stays 0).
                        if ((p >> 24) == 0 && (p & 0xffffff) == 0)
                            continue;
                        r += p & 0xff, g += (p >> 8) & 0xff, b += (p >> 16) & 0xff, ++n;
                    }
                if (n) {
                    out[size_t(y) * width + x] = Pack(r / n, g / n, b / n, 0);
                    changed = true;
                }
            }
        // Alpha is never raised here: filled pixels stay invisible and only their hidden colour
        // changes.
        pixels.swap(out);
        if (!changed)
            break;
    }
}

RgbaImage RgbaImage::Resized(int w, int h) const
{
    if (Empty() || w <= 0 || h <= 0)
        return {};
    RgbaImage out(w, h);
    // Source texels per output pixel. Going from 4 to 3 columns, sx is 1.333, so output column 1
    // spans 1.333 to 2.667 and takes 0.667 of each of source columns 1 and 2.
    float sx = float(width) / float(w), sy = float(height) / float(h);
    for (int y = 0; y < h; ++y) {
        float y0 = y * sy, y1 = (y + 1) * sy;
        for (int x = 0; x < w; ++x) {
            float x0 = x * sx, x1 = (x + 1) * sx;
            // Colour is averaged weighted by alpha so transparent texels do not darken edges.
            float r = 0, g = 0, b = 0, a = 0, area = 0;
            for (int iy = int(y0); iy < std::min(height, int(std::ceil(y1))); ++iy) {
                float wy = std::min(y1, float(iy + 1)) - std::max(y0, float(iy));
                for (int ix = int(x0); ix < std::min(width, int(std::ceil(x1))); ++ix) {
                    float wx = std::min(x1, float(ix + 1)) - std::max(x0, float(ix));
                    float wgt = wx * wy;
                    uint32_t p = At(ix, iy);
                    float pa = float(p >> 24) * wgt;
                    r += float(p & 0xff) * pa, g += float((p >> 8) & 0xff) * pa, b += float((p >> 16) & 0xff) * pa;
                    a += pa, area += wgt;
                }
            }
            // Half opaque red and half clear gives red 255 with alpha 128. With no alpha at all
            // the pixel stays 0, which also avoids dividing by zero.
            if (a > 0)
                out.At(x, y) = Pack(int(r / a + 0.5f), int(g / a + 0.5f), int(b / a + 0.5f),
                                    int(a / area + 0.5f));
        }
    }
    return out;
}

void RgbaImage::CompositeOver(const RgbaImage& src, int ox, int oy, float alphaScale)
{
    // Fixed point where 256 means unchanged: alpha 255 stays 255 at full scale and becomes 127 at
    // 0.5.
    int scale = std::clamp(int(alphaScale * 256.0f + 0.5f), 0, 256);
    // Clips in source coordinates: with ox = -3, source column 3 lands on destination column 0.
    int xStart = std::max(0, -ox), yStart = std::max(0, -oy);
    int xEnd = std::min(src.width, width - ox), yEnd = std::min(src.height, height - oy);
    for (int y = yStart; y < yEnd; ++y)
        for (int x = xStart; x < xEnd; ++x) {
            uint32_t s = src.At(x, y);
            int sa = int(s >> 24) * scale >> 8;
            if (sa == 0)
                continue;
            uint32_t& d = At(x + ox, y + oy);
            int da = int(d >> 24);
            if (sa == 255 || da == 0) {
                d = (s & 0xffffff) | (uint32_t(sa) << 24);
                continue;
            }
            // Straight-alpha "over": out = src·sa + dst·da·(1 − sa), divided by the new alpha.
            int dw = da * (255 - sa) / 255;
            // Cannot be zero, since sa is at least 1 here. For sa 127 over an opaque pixel, dw is
            // 128 and oa 255.
            int oa = sa + dw;
            auto mix = [&](int shift) {
                int sc = int((s >> shift) & 0xff), dc = int((d >> shift) & 0xff);
                return (sc * sa + dc * dw + oa / 2) / oa;
            };
            d = Pack(mix(0), mix(8), mix(16), oa);
        }
}

RgbaImage RgbaImage::Extruded(int pad) const
{
    RgbaImage out(width + 2 * pad, height + 2 * pad);
    // Clamping against height - 1 needs at least one row, so an empty source returns just the
    // transparent padding.
    if (Empty())
        return out;
    for (int y = 0; y < out.height; ++y) {
        int sy = std::clamp(y - pad, 0, height - 1);
        for (int x = 0; x < out.width; ++x)
            out.At(x, y) = At(std::clamp(x - pad, 0, width - 1), sy);
    }
    return out;
}

} // namespace engine::sdl
