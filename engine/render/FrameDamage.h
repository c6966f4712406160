// Abracadino — where a frame differs from the one drawn before it, so a renderer that keeps its
// last picture draws only those parts again.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"

namespace engine {

// Output pixels [x0, x1) × [y0, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    long long Area() const { return Empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
    bool operator==(const PixelBox&) const = default;
};

class FrameDamage {
public:
    // A picture's own size in pixels ({0, 0} when unknown): texts are drawn texel for pixel.
    using ImageSize = std::function<Vec2(SpriteId)>;

    // Compares the frame about to be drawn with the last one compared. True when only `boxes`
    // (none when nothing changed) need drawing again; false when the whole output must be drawn:
    // the first frame, after Invalidate, another view or clear colour, or changes so spread out
    // that drawing everything costs no more.
    bool Compare(const DrawList& list, const View& view, const ImageSize& size, std::vector<PixelBox>& boxes);
    // The next frame is drawn whole (a new scene, a group painted again, a picture lost).
    void Invalidate() { _valid = false; }

    // At most this many boxes: each is one more pass over the frame's triangles.
    static constexpr int MaxBoxes = 4;
    // Beyond this share of the output one full drawing is as cheap.
    static constexpr float MaxShare = 0.5f;

private:
    struct Item {
        uint64_t content = 0;
        PixelBox box;
    };
    std::vector<Item> _last;
    std::vector<Item> _items;
    View _lastView;
    Color _lastClear;
    bool _valid = false;
};

} // namespace engine
