// Abracadino — draws a polyline (tracing guides, strokes, rays).
#pragma once

#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
public:
    std::vector<Vec2> points;   // in the object's local space, or world space when useWorldSpace
    bool useWorldSpace = false;
    float width = 0.1f;         // world units
    Color color = Color::White();
    bool loop = false;
    // Dashes: drawn segments of dashLength with gaps of gapLength (0: a solid line).
    float dashLength = 0, gapLength = 0;

    void Draw(DrawList& list) override;
    const char* TypeName() const override { return "LineRenderer"; }

private:
    void Emit(DrawList& list, const std::vector<Vec2>& pts, const Affine& toSpace, bool closed);
};

} // namespace engine
