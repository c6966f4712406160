// Abracadino — comparing two screenshots pixel by pixel, for tests that run the game in a window.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <string>

namespace test {

// Pixels whose colour differs by more than `tolerance` in a channel, or -1 when a picture cannot
// be read or the sizes differ.
inline int DifferentPixels(const std::string& a, const std::string& b, int tolerance = 0)
{
    SDL_Surface* la = IMG_Load(a.c_str());
    SDL_Surface* lb = IMG_Load(b.c_str());
    SDL_Surface* pa = la ? SDL_ConvertSurfaceFormat(la, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    SDL_Surface* pb = lb ? SDL_ConvertSurfaceFormat(lb, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    int n = pa && pb && pa->w == pb->w && pa->h == pb->h ? 0 : -1;
    for (int y = 0; n >= 0 && y < pa->h; ++y)
        for (int x = 0; x < pa->w; ++x) {
            const auto* p = static_cast<const unsigned char*>(pa->pixels) + y * pa->pitch + x * 4;
            const auto* q = static_cast<const unsigned char*>(pb->pixels) + y * pb->pitch + x * 4;
            if (std::abs(p[0] - q[0]) > tolerance || std::abs(p[1] - q[1]) > tolerance || std::abs(p[2] - q[2]) > tolerance)
                ++n;
        }
    for (SDL_Surface* s : {la, lb, pa, pb})
        SDL_FreeSurface(s);
    return n;
}

} // namespace test
