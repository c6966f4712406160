// Abracadino — what the scene hands the renderer each frame: a sorted list of quads and lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

// An image the renderer knows: a PNG file, an emoji glyph, a shape drawn in code or a laid-out
// text. 0 is "none" and draws nothing.
using SpriteId = uint32_t;

struct SpriteInfo {
    int widthPx = 0;   // native size of the image (for a text: its laid-out size)
    int heightPx = 0;
    bool placeholder = false; // the source was missing and a stand-in is drawn
};

enum class DrawKind : uint8_t {
    Sprite,  // a textured quad (images, emoji, shapes, texts)
    Fill,    // an untextured quad (panels, bars, the full-screen fade)
    Line,    // a polyline of points[lineStart .. lineStart + lineCount)
};

enum class DrawSpace : uint8_t {
    World,   // seen through the camera (moves with camera position and shake)
    Screen,  // the camera's reference view: 10 units high, centred on (0, 0), never moved
    Pixels,  // output pixels covering the whole window (the fade covers the letterbox bars too)
};

struct DrawCommand {
    DrawKind kind = DrawKind::Sprite;
    DrawSpace space = DrawSpace::World;
    SpriteId sprite = 0;
    // Maps the unit quad [-0.5, 0.5]² to the quad's place in its space. For a line, maps the
    // points (given in the object's local space) to the space.
    Affine transform;
    Color color = Color::White();   // multiplies the image; the top colour when gradient is set
    Color color2 = Color::White();  // bottom colour when gradient is set
    bool gradient = false;
    bool flipX = false, flipY = false;
    Rect uv{0, 0, 1, 1};            // part of the image drawn, as fractions (bars fill with it)
    // Nine-slice: corner size in image pixels (0 for a plain stretch). The transform still maps
    // the unit quad (stretch included); `size` is that stretch in the object's units and
    // sliceUnitsPerPx turns corner pixels into those units, so a corner spans
    // sliceBorderPx * sliceUnitsPerPx / size of the unit quad and keeps its shape.
    float sliceBorderPx = 0;
    float sliceUnitsPerPx = 0;
    Vec2 size{1, 1};
    // Lines.
    uint32_t lineStart = 0, lineCount = 0;
    float lineWidth = 0.1f;         // in the line's space units
    bool lineLoop = false;
    // Sorting: sorting layer, then order in layer, then submission order.
    int16_t sortingLayer = 0;
    int16_t orderInLayer = 0;
    uint32_t sequence = 0;
};

struct DrawList {
    std::vector<DrawCommand> commands;
    std::vector<Vec2> points;
    Color clearColor = Color::Black();
    // A list a RenderCache fills with its group: the sprites it holds draw into this one only.
    bool forGroup = false;

    void Clear()
    {
        commands.clear();
        points.clear();
    }
    // Stable sort by (layer, order, sequence).
    void Sort();
};

} // namespace engine
