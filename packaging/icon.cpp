// Abracadino — draws the game's icon with the game's own renderer: the dinosaur on a rounded
// badge, with the wand and a sparkle of the title screen.
//
//   abracadino-icon FOLDER [SIZE...]
//
// writes FOLDER/<N>x<N>/apps/<name>.png for each size (the desktop's icon theme sizes up to 256
// unless given: the emoji pictures are drawn from bitmaps that would blur any larger). The badge is drawn once at the reference screen's height and scaled down by area, so
// small sizes stay smooth.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "scenes/Avatars.h"
#include "scenes/SceneKit.h"

#ifndef ABRA_ICON_NAME
// Draws the badge once with a headless engine and writes it as PNG files in several sizes. main
// checks the sizes, loads the scene made by BuildIcon, steps it and takes a screenshot into a
// temporary file. ReadSquare turns the centre of that picture into premultiplied floats, Scale
// shrinks them for each size, and WritePng turns them back into straight alpha. Colours stay
// premultiplied in between, so transparent pixels add no colour to the averages. The build can
// define another file name here.
#define ABRA_ICON_NAME "abracadino"
#endif

namespace {

using namespace engine;
namespace fs = std::filesystem;

const Color Plum = Color::Hex(0x5b2a86);
const Color Cream = Color::Hex(0xfff6e0);

void BuildIcon(Scene& s)
{
    // Clear to the badge's colour, fully transparent: the corners stay see-through and the
    // badge's soft edge does not darken.
    auto* cam = s.CreateObject("Main Camera")->AddComponent<Camera>();
    cam->backgroundColor = Color{Plum.r, Plum.g, Plum.b, 0};
    auto* rim = scenes::Sprite(s, "Insignia", "shape:rounded", {0, 0}, {9.7f, 9.7f}, nullptr, 0);
    rim->sliceBorderPx = 40;
    rim->sliceUnits = 2.0f;
    rim->color = Plum;
    // The cream square is 0.8 units smaller than the plum one and shares its centre, which leaves
    // a plum rim 0.4 units wide on each side.
    auto* face = scenes::Sprite(s, "Fondo", "shape:rounded", {0, 0}, {8.9f, 8.9f}, nullptr, 1);
    face->sliceBorderPx = 40;
    face->sliceUnits = 1.7f;
    face->color = Cream;
    scenes::BuildMascota(s, "Dino", {-0.45f, -0.6f}, 7.0f, nullptr, 3);
    auto* wand = scenes::Sprite(s, "Varita", "emoji:🪄", {2.75f, 2.75f}, {2.1f, 2.1f}, nullptr, 5);
    wand->gameObject()->transform()->SetLocalEulerAngles({0, 0, -20});
    scenes::Sprite(s, "Destello", "emoji:✨", {3.3f, 3.35f}, {1.3f, 1.3f}, nullptr, 6);
}

struct Pixels {
    int w = 0, h = 0;
    std::vector<float> rgba; // premultiplied, 0..1
};

// The centre square of a screenshot, as premultiplied floats.
bool ReadSquare(const std::string& path, Pixels& out)
{
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded)
        return false;
    // Whatever format the file had, each pixel now has its bytes in the order red, green, blue,
    // alpha on any platform, which the indexing below relies on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s)
        return false;
    // A picture of 1280x720 gives a side of 720 with x0 at 280 and y0 at 0.
    const int side = std::min(s->w, s->h), x0 = (s->w - side) / 2, y0 = (s->h - side) / 2;
    out.w = out.h = side;
    out.rgba.assign(size_t(side) * side * 4, 0);
    for (int y = 0; y < side; ++y) {
        // Rows are stepped by pitch and not by width times 4, as SDL may pad them.
        const auto* row = static_cast<const Uint8*>(s->pixels) + size_t(y0 + y) * s->pitch + size_t(x0) * 4;
        for (int x = 0; x < side; ++x) {
            float a = row[x * 4 + 3] / 255.0f;
            float* p = &out.rgba[(size_t(y) * side + x) * 4];
            // A full red of 255 with an alpha byte of 51 gives an alpha of 0.2 and is stored as
            // 0.2.
            for (int c = 0; c < 3; ++c)
                p[c] = row[x * 4 + c] / 255.0f * a;
            p[3] = a;
        }
    }
    SDL_FreeSurface(s);
    return true;
}

// Area-weighted scaling to n×n: each output pixel averages the source area it covers.
Pixels Scale(const Pixels& src, int n)
{
    Pixels dst;
    dst.w = dst.h = n;
    dst.rgba.assign(size_t(n) * n * 4, 0);
    // One ratio serves both axes, so the source must be square. From 720 to 128 it is 5.625: the
    // first output pixel takes source columns 0 to 4 whole and column 5 with a weight of 0.625.
    const double ratio = double(src.w) / n;
    for (int oy = 0; oy < n; ++oy)
        for (int ox = 0; ox < n; ++ox) {
            const double sx0 = ox * ratio, sx1 = (ox + 1) * ratio, sy0 = oy * ratio, sy1 = (oy + 1) * ratio;
            double sum[4] = {0, 0, 0, 0}, area = 0;
            // Rounding can push the far edge slightly past the picture, and ceil would then add a
            // row that does not exist; the limit to src.h prevents that.
            for (int sy = int(sy0); sy < std::min(src.h, int(std::ceil(sy1))); ++sy) {
                const double wy = std::min(sy1, sy + 1.0) - std::max(sy0, double(sy));
                for (int sx = int(sx0); sx < std::min(src.w, int(std::ceil(sx1))); ++sx) {
                    const double wx = std::min(sx1, sx + 1.0) - std::max(sx0, double(sx));
                    const float* p = &src.rgba[(size_t(sy) * src.w + sx) * 4];
                    for (int c = 0; c < 4; ++c)
                        sum[c] += p[c] * wx * wy;
                    area += wx * wy;
                }
            }
            float* q = &dst.rgba[(size_t(oy) * n + ox) * 4];
            // Dividing by the weight actually summed keeps the average right when edge pixels
            // count only in part.
            for (int c = 0; c < 4; ++c)
                q[c] = float(sum[c] / area);
        }
    return dst;
}

bool WritePng(const Pixels& px, const fs::path& path)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, px.w, px.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s)
        return false;
    // Dividing by alpha can land a hair above 1, so the value is clamped before it is narrowed to
    // a byte.
    auto u8 = [](float v) { return Uint8(std::clamp(int(std::lround(v * 255.0f)), 0, 255)); };
    for (int y = 0; y < px.h; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + size_t(y) * s->pitch;
        for (int x = 0; x < px.w; ++x) {
            const float* p = &px.rgba[(size_t(y) * px.w + x) * 4];
            const float a = p[3];
            for (int c = 0; c < 3; ++c)
                row[x * 4 + c] = a > 0 ? u8(p[c] / a) : 0;
            row[x * 4 + 3] = u8(a);
        }
    }
    std::error_code ec;
    // A failure here is not reported by itself: without the folder, saving the PNG fails and the
    // function returns false.
    fs::create_directories(path.parent_path(), ec);
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // The exit code is 2 for wrong arguments and 1 when drawing or writing fails.
    if (argc < 2) {
        std::fprintf(stderr, "usage: abracadino-icon FOLDER [SIZE...]\n");
        return 2;
    }
    const fs::path folder = argv[1];
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) {
        int n = std::atoi(argv[i]);
        // atoi gives 0 for text that does not start with a number, so the lower limit rejects that
        // too.
        if (n < 8 || n > 720) {
            std::fprintf(stderr, "abracadino-icon: %s is not a size from 8 to 720\n", argv[i]);
            return 2;
        }
        sizes.push_back(n);
    }
    if (sizes.empty())
        sizes = {16, 22, 24, 32, 48, 64, 128, 256};

    Log::SetQuiet(true);
    Engine engine;
    EngineOptions options;
    options.headless = true;
    options.noAudio = true;
    options.seeded = true;
    // A fixed seed keeps random choices the same from one run to the next.
    options.seed = 1;
    if (!engine.Init(options)) {
        std::fprintf(stderr, "abracadino-icon: the renderer cannot start\n");
        return 1;
    }
    SceneManager::Register("Icono", BuildIcon);
    SceneManager::LoadScene("Icono");
    // A few fixed steps let the scene's objects run their first frames before the picture is
    // taken.
    for (int i = 0; i < 3; ++i)
        engine.Step(Engine::FixedStep);
    const fs::path shot = folder / "icon-reference.png";
    std::error_code ec;
    fs::create_directories(folder, ec);
    Pixels full;
    if (!engine.Screenshot(shot.string()) || !ReadSquare(shot.string(), full)) {
        std::fprintf(stderr, "abracadino-icon: cannot draw the badge into %s\n", shot.c_str());
        return 1;
    }
    // The pixels are in memory by now, so the reference picture need not stay among the icons.
    fs::remove(shot, ec);
    // Each size is scaled from the full picture and not from another size, so blur does not add
    // up.
    for (int n : sizes) {
        const std::string dim = std::to_string(n) + "x" + std::to_string(n);
        const fs::path out = folder / dim / "apps" / (std::string(ABRA_ICON_NAME) + ".png");
        if (!WritePng(Scale(full, n), out)) {
            std::fprintf(stderr, "abracadino-icon: cannot write %s\n", out.c_str());
            return 1;
        }
    }
    engine.Shutdown();
    return 0;
}
