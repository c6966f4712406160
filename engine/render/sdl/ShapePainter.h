// Abracadino — the UI shapes drawn in code: white, antialiased, tinted when drawn.
#pragma once

#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/sdl/RgbaImage.h"

namespace engine::sdl {

// The outline of a convex shape, in texels of its image (x right, y down from the top left): a
// closed polygon, or a curve whose two ends lie on the image's edge and are joined along it.
struct ShapeOutline {
    std::vector<Vec2> points;
    bool closed = true;
};

class ShapePainter {
public:
    // The shape of that name ("circle", "star", ...), or an empty image for an unknown name.
    static RgbaImage Paint(std::string_view name);
    // Image size of a shape without painting it; false for an unknown name.
    static bool Size(std::string_view name, int& width, int& height);
    // A white glow whose alpha falls off with the distance from the middle: "softdot". Its
    // radius as a fraction of half the image's width, and its alpha at a fraction t of the radius.
    static bool IsGlow(std::string_view name) { return name == "softdot"; }
    static float GlowRadius();
    static float GlowAlpha(float t) { return t >= 1 ? 0.0f : (1.0f - t) * (1.0f - t); }
    // The outline of "triangle", "dome" and "circle" (curves in that many segments); false for
    // the other shapes. Their pictures are the inside of it, with edges one texel soft.
    static bool Outline(std::string_view name, int segments, ShapeOutline& out);
    // A magenta checker that says "this image is missing" on screen.
    static RgbaImage Placeholder();

    // "rounded" is meant for nine-slice panels: corners of this radius, slice at RoundedSlicePx.
    static constexpr int RoundedSizePx = 128;
    static constexpr int RoundedRadiusPx = 40;
    static constexpr int RoundedSlicePx = 48;
};

} // namespace engine::sdl
