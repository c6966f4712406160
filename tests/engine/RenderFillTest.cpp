// Abracadino — what the renderer leaves out to fill fewer pixels, and the still groups painted
// once: the picture must stay the same.
#include "support/EngineFixture.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/render/Graphics.h"
#include "engine/render/RenderCache.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/sdl/SdlRenderBackend.h"
#include "engine/render/sdl/ShapePainter.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {

struct Rgba {
    int r, g, b, a;
};

class CoverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log::SetQuiet(true);
        RenderOptions options;
        options.width = 200, options.height = 100;
        backend = sdl::SdlRenderBackend::Create(options);
        ASSERT_TRUE(backend);
        view.outputW = 200, view.outputH = 100;
        view.viewport = {0, 0, 200, 100};
    }
    // A picture (or flat colour) over the pixel rectangle (x, y, w, h).
    void Add(const char* sprite, float x, float y, float w, float h, Color color)
    {
        DrawCommand c;
        c.kind = sprite ? DrawKind::Sprite : DrawKind::Fill;
        c.space = DrawSpace::Pixels;
        c.sprite = sprite ? backend->Sprite(sprite) : 0;
        c.transform = Affine::Translate({x + w / 2, y + h / 2}) * Affine::Scale({w, h});
        c.color = color;
        c.sequence = uint32_t(list.commands.size());
        list.commands.push_back(c);
    }
    Rgba Pixel(int x, int y)
    {
        uint32_t p = 0;
        SDL_Rect rect{x, y, 1, 1};
        SDL_RenderReadPixels(backend->Renderer(), &rect, SDL_PIXELFORMAT_ABGR8888, &p, 4);
        return {int(p & 0xff), int((p >> 8) & 0xff), int((p >> 16) & 0xff), int(p >> 24)};
    }
    static bool Near(Rgba p, Color c, int tolerance = 3)
    {
        auto u8 = [](float v) { return int(v * 255 + 0.5f); };
        return std::abs(p.r - u8(c.r)) <= tolerance && std::abs(p.g - u8(c.g)) <= tolerance &&
               std::abs(p.b - u8(c.b)) <= tolerance;
    }

    std::unique_ptr<sdl::SdlRenderBackend> backend;
    View view;
    DrawList list;
};

const Color Red = Color::Hex(0xff2020), Green = Color::Hex(0x20c040), Blue = Color::Hex(0x2040ff);

TEST_F(CoverTest, LaterOpaqueRectanglesCutWhatTheyHideAndNothingElse)
{
    // A red backdrop, a band of ground in two overlapping tiles over its lower half, a circle
    // wholly inside the band drawn before it, and a translucent square after everything.
    Add(nullptr, 0, 0, 200, 100, Red);
    Add("shape:circle", 40, 60, 30, 30, Blue);
    Add("shape:square", -20, 50, 125, 60, Green);
    Add("shape:square", 100, 50, 120, 60, Green);
    Add("shape:square", 150, 0, 30, 30, Color::Hex(0x2040ff, 0.5f));
    backend->Submit(list, view);
    const sdl::FrameStats& stats = backend->LastFrame();
    EXPECT_EQ(stats.covered, 1) << "the circle is hidden whole";
    EXPECT_EQ(stats.trimmed, 1) << "the backdrop loses its lower half; nothing is cut by the translucent square";
    EXPECT_LT(stats.filledMpx, (200.0 * 100 + 200 * 50 + 900) * 1.05 / 1e6);
    // The same picture: red above, green below (the edge row too), the blue square blended.
    EXPECT_TRUE(Near(Pixel(100, 10), Red));
    EXPECT_TRUE(Near(Pixel(100, 49), Red));
    EXPECT_TRUE(Near(Pixel(100, 50), Green));
    EXPECT_TRUE(Near(Pixel(55, 75), Green));
    EXPECT_TRUE(Near(Pixel(165, 15), Color::Lerp(Red, Blue, 0.5f), 4));
}

TEST_F(CoverTest, GroundInRowsCutsTheSkyDownToItsTopRow)
{
    // A scenery's ground in overlapping rows, the far one first: each cut brings the next row
    // to the backdrop's edge, however many rows there are.
    Add(nullptr, 0, 0, 200, 100, Red);
    for (int row = 0; row < 5; ++row)
        Add("shape:square", -10, float(50 + 10 * row), 220, 14, row % 2 ? Green : Blue);
    backend->Submit(list, view);
    EXPECT_EQ(backend->LastFrame().trimmed, 5) << "the backdrop, and each row where the next hides it";
    // A pixel row of overlap kept at each cut (whichever way a rasteriser rounds).
    EXPECT_LT(backend->LastFrame().filledMpx, (200.0 * 50 + 200 * 50) * 1.1 / 1e6) << "the backdrop stops at the top row";
    EXPECT_TRUE(Near(Pixel(100, 49), Red));
    EXPECT_TRUE(Near(Pixel(100, 50), Blue));
    EXPECT_TRUE(Near(Pixel(100, 65), Green));
    EXPECT_TRUE(Near(Pixel(100, 99), Blue));
}

TEST_F(CoverTest, WhatComesAfterOrThroughAGapIsNotCut)
{
    // The band comes first this time, and two tiles with a gap leave the backdrop showing.
    Add("shape:square", 0, 50, 200, 50, Green);
    Add(nullptr, 0, 0, 200, 100, Color::Hex(0xff2020, 0.5f));
    Add("shape:square", 0, 0, 90, 40, Blue);
    Add("shape:square", 110, 0, 90, 40, Blue);
    backend->Submit(list, view);
    EXPECT_EQ(backend->LastFrame().covered, 0);
    EXPECT_EQ(backend->LastFrame().trimmed, 0);
    EXPECT_TRUE(Near(Pixel(100, 75), Color::Lerp(Green, Red, 0.5f), 4));
    EXPECT_TRUE(Near(Pixel(100, 20), Color::Lerp(Color::Black(), Red, 0.5f), 4));
}

TEST_F(CoverTest, AVerticalGradientDrawnAsBandsMatchesItsTexture)
{
    // The sky pictures only change from top to bottom; they are drawn as shaded bands.
    const std::string path = sdl::SdlRenderBackend::AssetsDir() + "/Pictures/Cielos/Cielo4.png";
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << path;
    SDL_Surface* sky = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    const Color tint = Color::Hex(0xeadfff);
    Add("Pictures/Cielos/Cielo4.png", 0, 0, 200, 100, tint);
    backend->Submit(list, view);
    for (int y : {0, 13, 37, 50, 71, 99}) {
        // What the texture's filtering gives at this pixel row's centre.
        const float f = std::clamp((float(y) + 0.5f) / 100.0f * float(sky->h) - 0.5f, 0.0f, float(sky->h - 1));
        const int i = int(f), j = std::min(i + 1, sky->h - 1);
        auto row = [&](int r) { return static_cast<uint32_t*>(sky->pixels)[r * (sky->pitch / 4)]; };
        auto channel = [&](int shift) {
            return (float((row(i) >> shift) & 0xff) * (1 - (f - float(i))) + float((row(j) >> shift) & 0xff) * (f - float(i))) / 255;
        };
        const Color expected{channel(0) * tint.r, channel(8) * tint.g, channel(16) * tint.b, 1};
        EXPECT_TRUE(Near(Pixel(100, y), expected, 2)) << "row " << y;
    }
    SDL_FreeSurface(sky);
}

TEST_F(CoverTest, AGlowDrawnAsRingsFallsOffLikeItsPicture)
{
    // The soft glows behind the vortex and the hazards are drawn as shaded rings: the colour at
    // each distance from the middle must be the picture's, and nothing shows outside its circle.
    Add(nullptr, 0, 0, 200, 100, Blue);
    Add("shape:softdot", 50, 0, 100, 100, Red);
    backend->Submit(list, view);
    const float radius = 50 * sdl::ShapePainter::GlowRadius();
    for (float d : {0.0f, 8.0f, 17.0f, 25.0f, 33.0f, 41.0f, 46.0f}) {
        const int x = 100 + int(d);
        const float t = (float(x) + 0.5f - 100) / radius;
        EXPECT_TRUE(Near(Pixel(x, 50), Color::Lerp(Blue, Red, sdl::ShapePainter::GlowAlpha(t)), 6)) << "at " << d << " px";
    }
    EXPECT_TRUE(Near(Pixel(100, 2), Blue, 2));
    EXPECT_TRUE(Near(Pixel(55, 5), Blue, 1));

    // Two glows drawn on one another come out as the second blended over the first.
    list.Clear();
    Add(nullptr, 0, 0, 200, 100, Blue);
    Add("shape:softdot", 50, 0, 100, 100, Red.WithAlpha(0.6f));
    Add("shape:softdot", 50, 0, 100, 100, Green.WithAlpha(0.5f));
    backend->Submit(list, view);
    for (float d : {0.0f, 12.0f, 25.0f, 37.0f}) {
        const float g = sdl::ShapePainter::GlowAlpha((d + 0.5f) / radius);
        const Color expected = Color::Lerp(Color::Lerp(Blue, Red, 0.6f * g), Green, 0.5f * g);
        EXPECT_TRUE(Near(Pixel(100 + int(d), 50), expected, 6)) << "two glows at " << d << " px";
    }

    // A low sun half behind the ground: above the ground the same rings as without it, the
    // ground untouched, and still no texture fetched.
    const int above[][2] = {{100, 50}, {117, 50}, {133, 50}, {100, 20}, {80, 54}, {125, 40}};
    for (int layers : {1, 2}) {
        Rgba alone[std::size(above)];
        for (bool ground : {false, true}) {
            list.Clear();
            Add(nullptr, 0, 0, 200, 100, Blue);
            for (int k = 0; k < layers; ++k)
                Add("shape:softdot", 50, 0, 100, 100, Red.WithAlpha(0.7f));
            if (ground)
                Add(nullptr, -10, 55, 220, 60, Green);
            backend->Submit(list, view);
            EXPECT_EQ(backend->LastFrame().texturedMpx, 0) << layers;
            for (size_t k = 0; k < std::size(above); ++k) {
                const Rgba p = Pixel(above[k][0], above[k][1]);
                if (!ground)
                    alone[k] = p;
                else
                    EXPECT_TRUE(Near(p, Color(alone[k].r / 255.0f, alone[k].g / 255.0f, alone[k].b / 255.0f), 1))
                        << layers << " glows above the ground at " << above[k][0] << "," << above[k][1];
            }
        }
        for (int x : {60, 100, 140})
            EXPECT_TRUE(Near(Pixel(x, 56), Green, 1)) << "the ground at " << x;
    }
}

TEST(ShapeOutline, LargeShapesDrawnAsFlatColourKeepThePicturesEdges)
{
    // Hills and mountains drawn many times their picture's size are flat colour inside their
    // outline with a soft rim: each edge must sit where the picture's does, soft over a few pixels.
    Log::SetQuiet(true);
    RenderOptions options;
    options.width = options.height = 400;
    auto backend = sdl::SdlRenderBackend::Create(options);
    ASSERT_TRUE(backend);
    View view;
    view.outputW = view.outputH = 400;
    view.viewport = {0, 0, 400, 400};
    struct Case {
        const char* shape;
        float y;                 // a row across the shape, in image texels from its top
        float left, right;       // where the picture's edges cross that row, in texels
    };
    // The triangle's sides: from (64, 10.3) down to (2, 117.7) and (126, 117.7); the dome: a
    // circle of radius 126 about (128, 128).
    const float triTop = 64 - 124 * std::sqrt(3.0f) / 4, triHeight = 124 * std::sqrt(3.0f) / 2;
    auto triAt = [&](float y) { return 62 * (y - triTop) / triHeight; };
    const Case cases[] = {{"shape:triangle", 80, 64 - triAt(80), 64 + triAt(80)},
                          {"shape:dome", 64, 128 - std::sqrt(126.f * 126 - 64 * 64), 128 + std::sqrt(126.f * 126 - 64 * 64)}};
    for (const Case& c : cases) {
        DrawList list;
        DrawCommand fill;
        fill.kind = DrawKind::Fill;
        fill.space = DrawSpace::Pixels;
        fill.transform = Affine::Translate({200, 200}) * Affine::Scale({400, 400});
        fill.color = Color::Hex(0x2040ff);
        list.commands.push_back(fill);
        DrawCommand shape;
        shape.space = DrawSpace::Pixels;
        shape.sprite = backend->Sprite(c.shape);
        const SpriteInfo info = backend->Info(shape.sprite);
        const float scale = 390.0f / float(info.widthPx);
        shape.transform = Affine::Translate({200, 200}) * Affine::Scale({390, scale * float(info.heightPx)});
        shape.color = Color::Hex(0xff2020);
        shape.sequence = 1;
        list.commands.push_back(shape);
        backend->Submit(list, view);
        auto red = [&](float texelX) {
            const int x = int(std::floor(5 + texelX * scale)), y = int(std::floor(200 - scale * float(info.heightPx) / 2 + c.y * scale));
            uint32_t p = 0;
            SDL_Rect rect{x, y, 1, 1};
            SDL_RenderReadPixels(backend->Renderer(), &rect, SDL_PIXELFORMAT_ABGR8888, &p, 4);
            return int(p & 0xff);
        };
        for (float edge : {c.left, c.right}) {
            const float inward = edge < 100 ? 1.0f : -1.0f;
            EXPECT_GT(red(edge + inward * 3), 245) << c.shape << ": inside the edge at " << edge;
            EXPECT_LT(red(edge - inward * 3), 40) << c.shape << ": outside the edge at " << edge;
            // Half way up the soft edge within two pixels of the picture's edge (the off-screen
            // renderer fills triangles up to half a pixel off where a window's would).
            float crossing = edge - inward * 3;
            while (std::fabs(crossing - edge) <= 3 && red(crossing) < 144)
                crossing += inward * 0.1f;
            EXPECT_NEAR(crossing * scale, edge * scale, 2.25f) << c.shape;
        }
        EXPECT_EQ(backend->LastFrame().batches, 2) << c.shape << ": the fill with the flat inside, then the rim; no texture";
    }
}

TEST_F(CoverTest, AVeilOverFlatColoursLooksTheSameWithoutBlendingAWholeScreen)
{
    // A night veil over a sky of flat colour with a white star and a translucent square on it:
    // every pixel as if the veil were blended over it, for half the pixels filled.
    const Color veil = Color::Hex(0x1b2150, 0.4f), star = Color::Hex(0xfff6c8), mist = Color::Hex(0x20c040, 0.5f);
    view.viewport = {0, 0, 200, 100};
    auto scene = [&](const char* middle) {
        list.Clear();
        Add(nullptr, 0, 0, 200, 100, Blue);
        Add(middle, 20, 20, 60, 60, star);
        Add(nullptr, 120, 20, 40, 40, mist);
        Add(nullptr, 0, 0, 200, 100, veil);
        // A scene's own space (pixels drawn outside the viewport would be out of the veil's reach).
        for (DrawCommand& c : list.commands)
            c.space = DrawSpace::Screen;
        view.screenToPixels = Affine{};
        backend->Submit(list, view);
    };
    for (const char* middle : {"shape:star", "emoji:⭐"}) {
        scene(middle);
        EXPECT_TRUE(Near(Pixel(10, 90), Color::Lerp(Blue, veil.WithAlpha(1), 0.4f), 2)) << middle;
        EXPECT_TRUE(Near(Pixel(140, 40), Color::Lerp(Color::Lerp(Blue, Green, 0.5f), veil.WithAlpha(1), 0.4f), 3)) << middle;
    }
    scene("shape:star");
    EXPECT_TRUE(Near(Pixel(50, 50), Color::Lerp(star, veil.WithAlpha(1), 0.4f), 3)) << "the middle of the star";
    EXPECT_LT(backend->LastFrame().filledMpx, 200 * 100 * 1.5 / 1e6) << "the veil itself is not drawn";
    scene("emoji:⭐");
    EXPECT_GT(backend->LastFrame().filledMpx, 200 * 100 * 1.9 / 1e6) << "a coloured picture under it keeps the veil";
}

TEST_F(CoverTest, NoClearUnderAPictureThatCoversTheWholeOutput)
{
    // The clear colour would show only where nothing opaque covers it.
    list.clearColor = Blue;
    Add(nullptr, 0, 0, 200, 100, Color::Hex(0xff2020, 0.5f));
    backend->Submit(list, view);
    EXPECT_TRUE(Near(Pixel(100, 50), Color::Lerp(Blue, Red, 0.5f), 4));
    list.Clear();
    Add(nullptr, -5, -5, 210, 110, Green);
    Add(nullptr, 10, 10, 20, 20, Color::Hex(0xff2020, 0.5f));
    backend->Submit(list, view);
    EXPECT_TRUE(Near(Pixel(100, 50), Green));
    EXPECT_TRUE(Near(Pixel(20, 20), Color::Lerp(Green, Red, 0.5f), 4));
}

// A renderer that can paint groups, recording what it was asked.
class PaintingBackend : public RenderBackend {
public:
    int OutputWidth() const override { return 1280; }
    int OutputHeight() const override { return 720; }
    SpriteId Sprite(std::string_view key) override { return key.empty() ? 0 : SpriteId(1 + key.size()); }
    SpriteInfo Info(SpriteId) const override { return {100, 100, false}; }
    SpriteId Text(const TextRequest&) override { return 0; }
    void Release(SpriteId) override {}
    Vec2 MeasureText(const TextRequest&) override { return {}; }
    void Submit(const DrawList&, const View&) override {}
    bool Screenshot(const std::string&) override { return false; }
    bool CanBake() const override { return canBake; }
    SpriteId Bake(SpriteId id, const DrawList& commands, Rect area, float) override
    {
        ++bakes;
        lastCommands = commands.commands.size();
        lastArea = area;
        return id ? id : 0x40000001u;
    }
    void ReleaseBake(SpriteId) override { ++releases; }

    bool canBake = true;
    int bakes = 0, releases = 0;
    size_t lastCommands = 0;
    Rect lastArea;
};

class RenderCacheTest : public test::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        Graphics::SetBackend(&painter);
        tile = scene().CreateObject("Tramo");
        tile->transform()->SetLocalPosition({5, 0, 0});
        for (int i = 0; i < 3; ++i) {
            auto* go = scene().CreateObject("Pieza", tile->transform());
            go->transform()->SetLocalPosition({float(i) * 2 - 2, 1, 0});
            parts.push_back(go->AddComponent<SpriteRenderer>("shape:circle", Vec2{2, 1}));
            parts.back()->sortingOrder = 10 + i;
            parts.back()->sortingLayerName = "Background";
        }
        cache = tile->AddComponent<RenderCache>();
    }
    void TearDown() override
    {
        Graphics::SetBackend(nullptr);
        EngineFixture::TearDown();
    }
    // One frame's list as the engine draws it: the group first, its sprites after.
    DrawList Frame()
    {
        DrawList list;
        cache->Draw(list);
        for (auto* p : parts)
            p->Draw(list);
        return list;
    }

    PaintingBackend painter;
    GameObject* tile = nullptr;
    std::vector<SpriteRenderer*> parts;
    RenderCache* cache = nullptr;
};

TEST_F(RenderCacheTest, TheGroupDrawsOnePictureWhereItsSpritesWereAndPaintsOnlyOnChange)
{
    cache->columnUnits = 4;
    DrawList list = Frame();
    // The three circles span 6 units: two columns of 3, and the sprites leave their drawing to them.
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(painter.bakes, 2);
    EXPECT_EQ(painter.lastCommands, 3u);
    for (const DrawCommand& column : list.commands) {
        EXPECT_EQ(column.sortingLayer, Graphics::SortingLayer("Background"));
        EXPECT_EQ(column.orderInLayer, 10) << "drawn at the lowest order of the group";
    }
    // Together the columns cover the circles: x 2..8, y 0.5..1.5 in the world, without a gap.
    Vec2 lo = list.commands[0].transform.Apply({-0.5f, -0.5f}), hi = list.commands[1].transform.Apply({0.5f, 0.5f});
    EXPECT_NEAR(lo.x, 2, 1e-4);
    EXPECT_NEAR(hi.x, 8, 1e-4);
    EXPECT_NEAR(lo.y, 0.5f, 1e-4);
    EXPECT_NEAR(hi.y, 1.5f, 1e-4);
    EXPECT_GE(list.commands[0].transform.Apply({0.5f, 0}).x, list.commands[1].transform.Apply({-0.5f, 0}).x);

    // Moving the whole group (a strip scrolling) paints nothing again.
    tile->transform()->SetLocalPosition({-3, 0, 0});
    list = Frame();
    EXPECT_EQ(painter.bakes, 2);
    EXPECT_NEAR(list.commands[0].transform.Apply({-0.5f, 0}).x, -6, 1e-4);
    // A sprite changing does.
    parts[1]->color = Color::Hex(0xff0000);
    Frame();
    EXPECT_EQ(painter.bakes, 4);
    Frame();
    EXPECT_EQ(painter.bakes, 4);
}

TEST_F(RenderCacheTest, SpritesDrawThemselvesWhenTheGroupCannotBePainted)
{
    Frame();
    // The renderer cannot paint (the software one): every sprite draws again, the group nothing.
    painter.canBake = false;
    DrawList list = Frame();
    EXPECT_EQ(list.commands.size(), 3u);
    EXPECT_EQ(painter.releases, 2) << "both columns";
    // Nor can a group spread over two sorting layers.
    painter.canBake = true;
    parts[2]->sortingLayerName = "Foreground";
    EXPECT_EQ(Frame().commands.size(), 3u);
    // Switched off, the group hands its sprites back.
    parts[2]->sortingLayerName = "Background";
    EXPECT_EQ(Frame().commands.size(), 2u);
    cache->SetEnabled(false);
    DrawList after;
    for (auto* p : parts)
        p->Draw(after);
    EXPECT_EQ(after.commands.size(), 3u);
}

} // namespace
