// Abracadino — tests of the SDL renderer in its off-screen software mode.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/FontTable.h"
#include "engine/render/sdl/SdlRenderBackend.h"
#include "engine/render/sdl/TextLayout.h"

namespace engine {
namespace {

struct Rgba {
    int r, g, b, a;
};

class RenderBackendTest : public ::testing::Test {
protected:
    void Open(int w, int h)
    {
        RenderOptions options;
        options.width = w;
        options.height = h;
        auto created = sdl::SdlRenderBackend::Create(options);
        ASSERT_TRUE(created);
        backend = std::move(created);
        view = {};
        view.outputW = w, view.outputH = h;
        view.viewport = {0, 0, float(w), float(h)};
        // 10 units high, y up, like the camera.
        const float ppu = h / 10.0f;
        view.worldToPixels = Affine::Translate({w * 0.5f, h * 0.5f}) * Affine::Scale({ppu, -ppu});
        view.screenToPixels = view.worldToPixels;
    }
    void SetUp() override { Open(320, 240); }

    DrawCommand& Add(DrawKind kind, DrawSpace space, Affine transform, Color color = Color::White())
    {
        DrawCommand command;
        command.kind = kind;
        command.space = space;
        command.transform = transform;
        command.color = color;
        command.sequence = uint32_t(list.commands.size());
        list.commands.push_back(command);
        return list.commands.back();
    }
    // A sprite covering the pixel rectangle (x, y, w, h) of the output.
    DrawCommand& AddPixels(SpriteId sprite, float x, float y, float w, float h, Color color = Color::White())
    {
        DrawCommand& command = Add(sprite ? DrawKind::Sprite : DrawKind::Fill, DrawSpace::Pixels,
                                   Affine::Translate({x + w / 2, y + h / 2}) * Affine::Scale({w, h}), color);
        command.sprite = sprite;
        command.size = {w, h};
        return command;
    }
    void Draw()
    {
        list.Sort();
        backend->Submit(list, view);
    }
    Rgba Pixel(int x, int y)
    {
        uint32_t p = 0;
        SDL_Rect rect{x, y, 1, 1};
        SDL_RenderReadPixels(backend->Renderer(), &rect, SDL_PIXELFORMAT_ABGR8888, &p, 4);
        return {int(p & 0xff), int((p >> 8) & 0xff), int((p >> 16) & 0xff), int(p >> 24)};
    }
    static bool Near(Rgba p, int r, int g, int b, int tolerance = 12)
    {
        return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
    }

    std::unique_ptr<sdl::SdlRenderBackend> backend;
    View view;
    DrawList list;
};

TEST_F(RenderBackendTest, MissingFileLogsOnceAndDrawsAPlaceholder)
{
    LogCapture log;
    SpriteId first = backend->Sprite("Pictures/no-such-picture.png");
    SpriteId again = backend->Sprite("Pictures/no-such-picture.png");
    EXPECT_EQ(first, again);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(log.Count("no-such-picture"), 1);
    EXPECT_TRUE(backend->Info(first).placeholder);

    list.clearColor = Color::Black();
    AddPixels(first, 0, 0, 320, 240);
    Draw();
    // The checker is magenta and dark: visible whatever is behind it. Its 8×8 squares are
    // 40×30 px here; sample their centres along one row.
    int magenta = 0, dark = 0;
    for (int x = 20; x < 320; x += 40) {
        Rgba p = Pixel(x, 105);
        magenta += Near(p, 255, 0, 255, 20);
        dark += Near(p, 40, 0, 40, 20);
    }
    EXPECT_EQ(magenta, 4);
    EXPECT_EQ(dark, 4);
    EXPECT_EQ(log.Count("no-such-picture"), 1);
}

TEST_F(RenderBackendTest, KeysAndRequestsGiveStableIds)
{
    SpriteId circle = backend->Sprite("shape:circle");
    EXPECT_EQ(backend->Sprite("shape:circle"), circle);
    EXPECT_NE(backend->Sprite("shape:star"), circle);
    EXPECT_NE(backend->Sprite("emoji:🦖"), circle);

    TextRequest request;
    request.text = "Hola";
    SpriteId text = backend->Text(request);
    EXPECT_EQ(backend->Text(request), text);  // held twice now
    EXPECT_NE(text, circle);
    backend->Release(text);
    EXPECT_GT(backend->Info(text).widthPx, 0);  // one holder left
    backend->Release(text);
    EXPECT_EQ(backend->Info(text).widthPx, 0);
    EXPECT_EQ(backend->LiveTexts(), 0);
}

TEST_F(RenderBackendTest, MeasuringNeverMakesTextures)
{
    backend->Sprite("emoji:🦕");
    backend->Sprite("shape:heart");
    TextRequest request;
    request.text = "Жук 🦖";
    Vec2 size = backend->MeasureText(request);
    SpriteId id = backend->Text(request);
    EXPECT_GT(size.x, 0);
    EXPECT_EQ(backend->Info(id).widthPx, int(size.x));
    EXPECT_EQ(backend->Info(backend->Sprite("emoji:🦕")).widthPx, 136);
    EXPECT_EQ(backend->AtlasPages(), 0);
}

// A letter font is read from a mapping of its file, not a copy in the game's memory: only the
// pages the shaper and rasteriser touch are held.
TEST_F(RenderBackendTest, LetterFontsAreMappedFromTheirFiles)
{
    TextRequest request;
    request.text = "Abracadino";
    const SpriteId id = backend->Text(request);
    AddPixels(id, 10, 10, 200, 40);
    Draw();
    const std::string path = FontTable::PathFor(request.font);
    ASSERT_FALSE(path.empty());
    std::ifstream maps("/proc/self/maps");
    const std::string all((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find(path), std::string::npos) << path << " is mapped";
}

TEST(TextLayoutTest, MeasuredSizeIsTheRasterisedSize)
{
    sdl::FontCache fonts;
    sdl::TextLayout layout(fonts);
    struct Case {
        const char* text;
        const char* font;
        int maxWidth, outline;
        TextAlign align;
    };
    const Case cases[] = {
        {"Mamá", "Andika", 0, 0, TextAlign::Center},
        {"Ñandú\ncafé pingüino", "Andika", 0, 0, TextAlign::Right},
        {"un dos tres cuatro cinco seis siete", "Andika", 200, 0, TextAlign::Left},
        {"<color=#FF0000>W</color>ide", "Andika-Bold", 0, 5, TextAlign::Center},
        {"Жук 🦖 ёж 🧙‍♀️", "Joined-es", 0, 2, TextAlign::Center},
        {"abracadabra", "Joined-es", 0, 0, TextAlign::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextRequest request;
        request.text = c.text;
        request.font = c.font;
        request.maxWidthPx = c.maxWidth;
        request.outlinePx = c.outline;
        request.align = c.align;
        sdl::LaidOutText laid = layout.Layout(request);
        sdl::RgbaImage image = layout.Rasterise(laid);
        ASSERT_EQ(image.width, laid.width);
        ASSERT_EQ(image.height, laid.height);
        if (c.maxWidth > 0) {
            EXPECT_LE(laid.width, c.maxWidth + 2 * c.outline);
        }
        // The ink reaches close to every side: the measure is not padded or cut.
        int x0 = image.width, x1 = -1, y0 = image.height, y1 = -1;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if ((image.At(x, y) >> 24) > 64)
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        ASSERT_GE(x1, 0);
        EXPECT_LE(x0, 8 + c.outline);
        EXPECT_GE(x1, image.width - 10 - c.outline);
        EXPECT_GT(y1 - y0, image.height / 3);
    }
}

TEST(TextLayoutTest, ReadsColourMarkupAndDropsOtherTags)
{
    const Color base = Color::White();
    using Spans = std::vector<sdl::TextSpan>;
    struct Case {
        const char* markup;
        Spans spans;
    };
    const Case cases[] = {
        {"casa", {{"casa", base}}},
        {"<color=#FF0000>c</color>asa", {{"c", Color::Hex(0xff0000)}, {"asa", base}}},
        {"<color=#00FF0080>x</color>", {{"x", Color{0, 1, 0, 128 / 255.0f}}}},
        {"a<color=\"#0000ff\">b<color=#F00>c</color>d</color>e",
         {{"a", base}, {"b", Color::Hex(0x0000ff)}, {"c", Color::Hex(0xff0000)}, {"d", Color::Hex(0x0000ff)}, {"e", base}}},
        {"<b>hola</b> <size=20>mundo</size>", {{"hola mundo", base}}},
        {"1 < 2 y 3 > 2", {{"1 < 2 y 3 > 2", base}}},
        {"<3 </color> fin", {{"<3  fin", base}}},
        {"<color=#nothex>x</color>y", {{"xy", base}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(sdl::TextLayout::ParseMarkup(c.markup, base), c.spans);
    }
}

TEST_F(RenderBackendTest, ColourSpansColourTheirLetters)
{
    TextRequest request;
    request.text = "<color=#FF0000>HH</color>HH<color=#0000FF>HH</color>";
    request.color = Color::Hex(0x00ff00);
    request.pixelSize = 60;
    SpriteId id = backend->Text(request);
    SpriteInfo info = backend->Info(id);
    list.clearColor = Color::Black();
    AddPixels(id, 0, 0, float(info.widthPx), float(info.heightPx));
    Draw();
    // Count strongly coloured pixels in each third of the text.
    int counts[3][3] = {};
    for (int y = 0; y < info.heightPx; ++y)
        for (int x = 0; x < info.widthPx; ++x) {
            Rgba p = Pixel(x, y);
            int third = std::min(2, x * 3 / info.widthPx);
            counts[third][0] += p.r > 200 && p.g < 60 && p.b < 60;
            counts[third][1] += p.g > 200 && p.r < 60 && p.b < 60;
            counts[third][2] += p.b > 200 && p.r < 60 && p.g < 60;
        }
    for (int third = 0; third < 3; ++third) {
        SCOPED_TRACE(third);
        EXPECT_GT(counts[third][third], 100);
        for (int other = 0; other < 3; ++other)
            if (other != third) {
                EXPECT_LT(counts[third][other], counts[third][third] / 10);
            }
    }
}

TEST_F(RenderBackendTest, ScreenshotShowsATintedRotatedSprite)
{
    list.clearColor = Color::Hex(0x204060);
    DrawCommand& sprite = Add(DrawKind::Sprite, DrawSpace::World,
                              Affine::Rotate(30) * Affine::Scale({4, 4}), Color::Hex(0xff8000));
    sprite.sprite = backend->Sprite("shape:square");
    Draw();
    const std::string path = (std::filesystem::temp_directory_path() / "abra-render-shot.png").string();
    ASSERT_TRUE(backend->Screenshot(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(shot->w, 320);
    ASSERT_EQ(shot->h, 240);
    auto at = [&](int x, int y) {
        uint32_t p = static_cast<uint32_t*>(shot->pixels)[y * (shot->pitch / 4) + x];
        return Rgba{int(p & 0xff), int((p >> 8) & 0xff), int((p >> 16) & 0xff), 255};
    };
    EXPECT_TRUE(Near(at(160, 120), 0xff, 0x80, 0x00));
    EXPECT_TRUE(Near(at(2, 2), 0x20, 0x40, 0x60, 2));
    // Rotated: the unrotated square's corner (±48 px from the centre) lies outside it.
    EXPECT_TRUE(Near(at(160 + 46, 120 - 46), 0x20, 0x40, 0x60, 2));
    SDL_FreeSurface(shot);
    std::remove(path.c_str());
}

TEST_F(RenderBackendTest, LetterboxBarsStayBlackAndPixelsCoverThem)
{
    Open(1000, 1000);
    // A 16:9 viewport in the middle of a square output.
    const float vh = 1000.0f * 9 / 16;
    view.viewport = {0, (1000 - vh) / 2, 1000, vh};
    const float ppu = vh / 10.0f;
    view.worldToPixels = Affine::Translate({500, 500}) * Affine::Scale({ppu, -ppu});
    list.clearColor = Color::Hex(0x3080ff);
    Add(DrawKind::Fill, DrawSpace::World, Affine::Translate({-6, 0}) * Affine::Scale({2, 40}), Color::Hex(0x00ff00));
    Draw();
    EXPECT_TRUE(Near(Pixel(800, 500), 0x30, 0x80, 0xff, 2));  // clear colour inside
    EXPECT_TRUE(Near(Pixel(500, 100), 0, 0, 0, 0));           // bars
    EXPECT_TRUE(Near(Pixel(500, 900), 0, 0, 0, 0));
    EXPECT_TRUE(Near(Pixel(500 - int(6 * ppu), 500), 0, 255, 0, 2));
    EXPECT_TRUE(Near(Pixel(500 - int(6 * ppu), 100), 0, 0, 0, 0));  // the tall fill is clipped

    // The fade is drawn in output pixels, over the bars too.
    Add(DrawKind::Fill, DrawSpace::Pixels, Affine::Translate({500, 500}) * Affine::Scale({1000, 1000}),
        Color{1, 1, 1, 0.5f});
    Draw();
    EXPECT_TRUE(Near(Pixel(500, 100), 128, 128, 128, 3));
}

TEST_F(RenderBackendTest, EmojiDrawInColourAsOneGlyph)
{
    EXPECT_EQ(backend->Info(backend->Sprite("emoji:🧙‍♀️")).widthPx, 136);  // a ZWJ sequence is one picture
    EXPECT_EQ(backend->Info(backend->Sprite("emoji:👋🏽")).widthPx, 136);
    list.clearColor = Color::Black();
    AddPixels(backend->Sprite("emoji:🦖"), 0, 0, 240, 240);
    Draw();
    int lit = 0, colourful = 0;
    for (int y = 0; y < 240; y += 4)
        for (int x = 0; x < 240; x += 4) {
            Rgba p = Pixel(x, y);
            lit += p.r + p.g + p.b > 60;
            colourful += std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 60;
        }
    EXPECT_GT(lit, 900);  // of 3600 samples: the dinosaur fills much of its square
    EXPECT_GT(colourful, lit / 2);
}

TEST_F(RenderBackendTest, SpritesStandUprightAndFlip)
{
    // The triangle's apex is at the top of the image: near the top centre is ink, near the top
    // corners is not. World space is y-up and Pixels y-down; both show it upright.
    struct Case {
        DrawSpace space;
        bool flipY;
        bool apexUp;
    };
    for (Case c : {Case{DrawSpace::World, false, true}, Case{DrawSpace::World, true, false},
                   Case{DrawSpace::Pixels, false, true}, Case{DrawSpace::Pixels, true, false}}) {
        SCOPED_TRACE(int(c.space) * 2 + c.flipY);
        list.Clear();
        list.clearColor = Color::Black();
        Affine place = c.space == DrawSpace::World ? Affine::Scale({8, 8})
                                                   : Affine::Translate({160, 120}) * Affine::Scale({192, 192});
        DrawCommand& command = Add(DrawKind::Sprite, c.space, place);
        command.sprite = backend->Sprite("shape:triangle");
        command.flipY = c.flipY;
        Draw();
        // The quad spans 24..216 in both directions.
        const int nearTop = 24 + 30, nearBottom = 216 - 24, side = 160 - 70;
        bool inkTop = Pixel(160, nearTop).r > 128, inkBottomCorner = Pixel(side, nearBottom).r > 128;
        bool inkBottom = Pixel(160, nearBottom).r > 128, inkTopCorner = Pixel(side, nearTop).r > 128;
        if (c.apexUp) {
            EXPECT_TRUE(inkTop && inkBottomCorner && !inkTopCorner);
        } else {
            EXPECT_TRUE(inkBottom && inkTopCorner && !inkBottomCorner);
        }
    }
}

TEST_F(RenderBackendTest, NineSliceKeepsCornersAndAtlasBatchesKeepOrder)
{
    list.clearColor = Color::Black();
    // A 300×100 panel from the 128-px rounded square: sliced, its 40-px corners stay round and
    // small; stretched, the left corner would reach ~94 px along the top edge.
    // Off whole pixels on purpose: the nine cells must still meet without seams.
    DrawCommand& panel = AddPixels(backend->Sprite("shape:rounded"), 10.5f, 10.5f, 300.6f, 100.7f);
    panel.sliceBorderPx = 48;
    panel.sliceUnitsPerPx = 1;
    // Overlapping sprites of one atlas page, then a fill: later ones cover earlier ones.
    AddPixels(backend->Sprite("shape:square"), 20, 120, 100, 100, Color::Hex(0xff0000));
    AddPixels(backend->Sprite("emoji:⭐"), 200, 120, 100, 100);
    AddPixels(backend->Sprite("shape:square"), 60, 160, 100, 60, Color::Hex(0x0000ff));
    AddPixels(0, 100, 200, 40, 20, Color::Hex(0x00ff00));
    Draw();
    EXPECT_TRUE(Near(Pixel(11, 11), 0, 0, 0, 8));          // rounded corner
    EXPECT_TRUE(Near(Pixel(10 + 50, 12), 255, 255, 255));  // straight top edge past the corner
    int seams = 0;
    for (int y = 14; y < 107; ++y)
        seams += !Near(Pixel(160, y), 255, 255, 255);
    for (int x = 14; x < 307; ++x)
        seams += !Near(Pixel(x, 60), 255, 255, 255);
    EXPECT_EQ(seams, 0);
    EXPECT_TRUE(Near(Pixel(40, 140), 255, 0, 0));
    EXPECT_TRUE(Near(Pixel(80, 180), 0, 0, 255));
    EXPECT_TRUE(Near(Pixel(110, 210), 0, 255, 0));
    // Pictures of one page batch together; plain squares and fills are flat colour (no texture
    // to sample): one batch per switch between the two, in the list's order.
    EXPECT_EQ(backend->LastFrame().batches, 4);
    EXPECT_EQ(backend->AtlasPages(), 1);
}

// A new scene's first frame keeps the pictures it draws: the others give the atlas back, and
// a picture let go is made again, the same, when a later frame draws it.
TEST_F(RenderBackendTest, AfterASceneChangeOnlyWhatIsDrawnKeepsAtlasPages)
{
    std::vector<SpriteId> faces;
    for (char32_t cp = 0x1F600; cp < 0x1F600 + 60; ++cp) {
        std::string key = "emoji:";
        key += char(0xF0 | (cp >> 18)), key += char(0x80 | ((cp >> 12) & 0x3f));
        key += char(0x80 | ((cp >> 6) & 0x3f)), key += char(0x80 | (cp & 0x3f));
        faces.push_back(backend->Sprite(key));
    }
    list.clearColor = Color::Black();
    auto drawFaces = [&](size_t n) {
        list.commands.clear();
        for (size_t i = 0; i < n; ++i)
            AddPixels(faces[i], float(i % 10) * 32, float(i / 10) * 32, 30, 30);
        Draw();
    };
    drawFaces(faces.size());
    ASSERT_EQ(backend->AtlasPages(), 2) << "sixty faces fill more than a page";
    const Rgba before = Pixel(15, 15);
    ASSERT_FALSE(Near(before, 0, 0, 0, 20)) << "the first face is drawn";

    backend->SceneChanged();
    drawFaces(1);
    EXPECT_EQ(backend->AtlasPages(), 1);
    EXPECT_TRUE(Near(Pixel(15, 15), before.r, before.g, before.b, 2)) << "the face kept looks the same";
    drawFaces(faces.size());
    EXPECT_EQ(backend->AtlasPages(), 2);
    EXPECT_TRUE(Near(Pixel(15, 15), before.r, before.g, before.b, 2));
    // Without a scene change nothing is let go.
    drawFaces(1);
    EXPECT_EQ(backend->AtlasPages(), 2);
}

TEST_F(RenderBackendTest, LinesHaveTheirWidthAndClose)
{
    list.clearColor = Color::Black();
    DrawCommand& line = Add(DrawKind::Line, DrawSpace::Pixels, {}, Color::Hex(0xffff00));
    line.lineWidth = 10;
    line.lineLoop = true;
    line.lineStart = 0;
    list.points = {{40, 40}, {280, 40}, {280, 200}, {40, 200}};
    line.lineCount = 4;
    Draw();
    EXPECT_TRUE(Near(Pixel(160, 40), 255, 255, 0));
    EXPECT_TRUE(Near(Pixel(160, 43), 255, 255, 0));
    EXPECT_TRUE(Near(Pixel(160, 48), 0, 0, 0));
    EXPECT_TRUE(Near(Pixel(160, 120), 0, 0, 0));
    EXPECT_TRUE(Near(Pixel(40, 120), 255, 255, 0));  // the closing side
    EXPECT_TRUE(Near(Pixel(280, 200), 255, 255, 0)); // a corner
}

TEST(FontTableTest, NamesResolveToFilesWithOneLogLineForFallbacks)
{
    LogCapture log;
    EXPECT_EQ(FontTable::PathFor("No Such Face"), FontTable::AndikaPath());
    EXPECT_EQ(FontTable::PathFor("No Such Face"), FontTable::AndikaPath());
    EXPECT_EQ(log.Count("No Such Face"), 1);
    EXPECT_NE(FontTable::PathFor("Joined-xx").find("DancingScript"), std::string::npos);
    EXPECT_EQ(log.Count("Joined-xx"), 1);
    EXPECT_NE(FontTable::PathFor("Andika-Italic"), FontTable::AndikaPath());
    EXPECT_NE(FontTable::PathFor("Emoji").find("NotoColorEmoji"), std::string::npos);
    std::string joined = FontTable::PathFor("Joined-es");
    if (joined.find(FontTable::FontCacheDir()) == std::string::npos)
        GTEST_SKIP() << "the joined-up fonts are not in " << FontTable::FontCacheDir();
    EXPECT_NE(joined.find("joined-es.woff"), std::string::npos);
}

} // namespace
} // namespace engine
