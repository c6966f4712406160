// Abracadino — where a frame differs from the last one drawn: a window that keeps its picture
// draws only those boxes again, so a box left out would leave an old picture on the screen.
#include <gtest/gtest.h>

#include "engine/render/FrameDamage.h"

using namespace engine;

namespace {

// A 1280×720 output, world units of 72 pixels, y up, centred.
View Vista(float camaraX = 0)
{
    View v;
    // The product works from right to left: take away the camera, scale by 72 with y turned
    // downwards, then move to the centre. World (-5, 0) becomes (640 - 360, 360) = (280, 360), or
    // x = 244 with the camera at 0.5.
    v.worldToPixels = Affine::Translate({640, 360}) * Affine::Scale({72, -72}) * Affine::Translate({-camaraX, 0});
    v.screenToPixels = Affine::Translate({640, 360}) * Affine::Scale({72, -72});
    return v;
}

// Scaling comes before the move, so lado is the side in world units around the centre at: side 1
// covers 72 pixels, 36 to each side.
DrawCommand Dibujo(SpriteId sprite, Vec2 at, float lado)
{
    DrawCommand c;
    c.sprite = sprite;
    c.transform = Affine::Translate(at) * Affine::Scale({lado, lado});
    return c;
}

// Whether the frame can be drawn in part, and the boxes to draw.
struct Comparacion {
    // False means that the whole frame must be drawn; the tests look at cajas only when this is
    // true.
    bool parcial;
    std::vector<PixelBox> cajas;
};

// Each call also makes the given list and view the reference for the next call, even when the
// answer is a whole frame. That is why the tests call it and drop the result: it sets the "last
// frame".
Comparacion Comparar(FrameDamage& d, const DrawList& list, const View& view = Vista())
{
    Comparacion c;
    c.parcial = d.Compare(list, view, {}, c.cajas);
    return c;
}

bool Contiene(const std::vector<PixelBox>& cajas, int x, int y)
{
    // Boxes are half open, so x1 and y1 lie just outside and two boxes that touch share no pixel.
    for (auto& b : cajas)
        if (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1)
            return true;
    return false;
}

} // namespace

TEST(FrameDamage, AStillFrameDrawsNothingAndAMovedPictureItsOldAndNewPlaces)
{
    FrameDamage d;
    DrawList list;
    // The first picture, 20 units or 1440 pixels wide, covers the whole output as a backdrop. The
    // two small ones are drawn over it.
    list.commands = {Dibujo(1, {0, 0}, 20), Dibujo(2, {-5, 0}, 1), Dibujo(3, {5, 2}, 1)};
    EXPECT_FALSE(Comparar(d, list).parcial) << "the first frame is drawn whole";
    auto quieto = Comparar(d, list);
    EXPECT_TRUE(quieto.parcial);
    EXPECT_TRUE(quieto.cajas.empty());

    // The small picture at (-5, 0), i.e. pixel (280, 360), steps to (-4, 0), pixel (352, 360).
    list.commands[1] = Dibujo(2, {-4, 0}, 1);
    auto movido = Comparar(d, list);
    ASSERT_TRUE(movido.parcial);
    EXPECT_TRUE(Contiene(movido.cajas, 280 - 36, 360 - 36)) << "where it was, corner included";
    EXPECT_TRUE(Contiene(movido.cajas, 352 + 35, 360 + 35)) << "where it is";
    // The third picture is centred on pixel (1000, 216).
    EXPECT_FALSE(Contiene(movido.cajas, 640 + 5 * 72, 360 - 2 * 72)) << "the other picture did not change";
    // Two boxes of 72 by 72 pixels come to 10368, which leaves room under the limit for margins or
    // joining. The backdrop alone would add 1280 * 720 = 921600.
    long long area = 0;
    for (auto& b : movido.cajas)
        area += b.Area();
    EXPECT_LT(area, 200 * 100) << "not the big picture behind";
}

TEST(FrameDamage, EveryChangeThatShowsIsFound)
{
    struct Caso {
        const char* que;
        // Changes the list in place after it has served as the reference frame. A plain function
        // pointer is enough because the lambdas capture nothing.
        void (*cambiar)(DrawList&);
    };
    const Caso casos[] = {
        {"colour", [](DrawList& l) { l.commands[1].color = Color::Hex(0xff0000); }},
        {"picture", [](DrawList& l) { l.commands[1].sprite = 9; }},
        {"turned", [](DrawList& l) { l.commands[1].transform = l.commands[1].transform * Affine::Rotate(10); }},
        {"part of the image", [](DrawList& l) { l.commands[1].uv.w = 0.5f; }},
        {"a line's point", [](DrawList& l) { l.points[1] = {1, 1}; }},
    };
    for (const auto& caso : casos) {
        // A fresh comparer for each case, so that one case's frames are not the reference of the
        // next.
        FrameDamage d;
        DrawList list;
        list.commands = {Dibujo(1, {0, 0}, 20), Dibujo(2, {-5, 0}, 1)};
        DrawCommand linea;
        linea.kind = DrawKind::Line;
        // The line takes points 0 and 1, from (-5, 0) to (-4, 0), so it starts on the pixel probed
        // below. In the last case its command stays the same and just a point moves, so comparing
        // commands alone would miss it.
        linea.lineStart = 0, linea.lineCount = 2;
        list.commands.push_back(linea);
        list.points = {{-5, 0}, {-4, 0}};
        Comparar(d, list);
        caso.cambiar(list);
        auto c = Comparar(d, list);
        EXPECT_TRUE(c.parcial) << caso.que;
        EXPECT_TRUE(Contiene(c.cajas, 280, 360)) << caso.que;
    }
}

TEST(FrameDamage, PicturesComingOrGoingKeepWhatBothFramesShareAtTheEnds)
{
    FrameDamage d;
    DrawList list;
    list.commands = {Dibujo(1, {0, 0}, 20), Dibujo(2, {-5, 0}, 1), Dibujo(3, {5, 0}, 1)};
    Comparar(d, list);
    // A sparkle drawn between the two (a particle born).
    list.commands.insert(list.commands.begin() + 2, Dibujo(4, {0, 3}, 0.5f));
    auto c = Comparar(d, list);
    ASSERT_TRUE(c.parcial);
    EXPECT_TRUE(Contiene(c.cajas, 640, 360 - 3 * 72)) << "where it is";
    // The insertion pushes picture 3 from index 2 to index 3. Comparing index by index would take
    // it for a change, so the shared end of the lists has to be matched from the back; this and
    // the next check prove that it is.
    EXPECT_FALSE(Contiene(c.cajas, 280, 360));
    EXPECT_FALSE(Contiene(c.cajas, 1000, 360));
    // And gone again.
    list.commands.erase(list.commands.begin() + 2);
    // The reference is now the frame with the sparkle, so the box must come from a command that is
    // no longer in the list.
    c = Comparar(d, list);
    ASSERT_TRUE(c.parcial);
    EXPECT_TRUE(Contiene(c.cajas, 640, 360 - 3 * 72)) << "where it was";
}

TEST(FrameDamage, AnotherViewABigChangeOrAnInvalidationDrawTheWholeFrame)
{
    FrameDamage d;
    DrawList list;
    list.commands = {Dibujo(1, {0, 0}, 20), Dibujo(2, {-5, 0}, 1)};
    Comparar(d, list);
    EXPECT_FALSE(Comparar(d, list, Vista(0.5f)).parcial) << "the camera moved";
    // The moved view is the reference from here on, so the answers below can't be blamed on the
    // camera.
    Comparar(d, list, Vista(0.5f));
    list.clearColor = Color::White();
    EXPECT_FALSE(Comparar(d, list, Vista(0.5f)).parcial) << "another clear colour";
    // Command 0 is the backdrop, so its new colour touches the whole output and partial drawing
    // would save nothing.
    list.commands[0].color = Color::Hex(0x00ff00);
    EXPECT_FALSE(Comparar(d, list, Vista(0.5f)).parcial) << "most of the output changed";
    // List and view stay the same from here, which without Invalidate would give a partial frame
    // with no boxes.
    Comparar(d, list, Vista(0.5f));
    d.Invalidate();
    EXPECT_FALSE(Comparar(d, list, Vista(0.5f)).parcial) << "a group painted again, a new scene";
}

TEST(FrameDamage, ManyScatteredChangesAreJoinedIntoAFewBoxes)
{
    FrameDamage d;
    DrawList list;
    list.commands.push_back(Dibujo(1, {0, 0}, 20));
    // The pictures are 36 pixels wide and 115.2 apart, in three rows, so their boxes don't overlap
    // by themselves.
    for (int i = 0; i < 10; ++i)
        list.commands.push_back(Dibujo(2, {-7.5f + 1.6f * float(i), float(i % 3) - 1}, 0.5f));
    Comparar(d, list);
    // Starts at 1 to leave the backdrop alone; changing it would force a whole frame.
    for (size_t i = 1; i < list.commands.size(); ++i)
        list.commands[i].color = Color::Hex(0x123456);
    auto c = Comparar(d, list);
    ASSERT_TRUE(c.parcial);
    EXPECT_LE(int(c.cajas.size()), FrameDamage::MaxBoxes);
    // Joining may cover more than what changed but must not lose a picture. For i = 0 the probe is
    // x = 640 - 540 = 100, y = 360 + 72 = 432.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(Contiene(c.cajas, int(640 + 72 * (-7.5f + 1.6f * float(i))), int(360 - 72 * (float(i % 3) - 1)))) << i;
}
