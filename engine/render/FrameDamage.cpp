// Abracadino — the parts of a frame that changed since the last one.
#include "engine/render/FrameDamage.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Linear filtering and soft edges reach a pixel or so beyond a quad's corners.
constexpr int Margin = 2;

// Folds bytes in one at a time, xor then multiply, in the manner of FNV-1a, so the order of
// feeding counts. Floats go in by their bits: 0 and -0 hash differently, which costs at most a
// needless redraw.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* data, size_t n)
    {
        auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
    void F(float f) { Bytes(&f, sizeof f); }
    void C(Color c) { F(c.r), F(c.g), F(c.b), F(c.a); }
};

// Everything about a command that shows in its pixels.
uint64_t Content(const DrawCommand& c, const DrawList& list)
{
    // Fields are fed one by one because hashing the whole struct would take in padding bytes with
    // no defined value. The sorting fields and sequence stay out: they show only through a
    // command's place in the list, and a new command early in the frame would otherwise make the
    // later ones look changed.
    Hasher h;
    const uint8_t k[5] = {uint8_t(c.kind), uint8_t(c.space), uint8_t(c.gradient), uint8_t(c.flipX | (c.flipY << 1)),
                          uint8_t(c.lineLoop)};
    h.Bytes(k, sizeof k);
    h.Bytes(&c.sprite, sizeof c.sprite);
    for (float f : {c.transform.a, c.transform.b, c.transform.c, c.transform.d, c.transform.tx, c.transform.ty, c.uv.x,
                    c.uv.y, c.uv.w, c.uv.h, c.sliceBorderPx, c.sliceUnitsPerPx, c.size.x, c.size.y, c.lineWidth})
        h.F(f);
    h.C(c.color);
    h.C(c.color2);
    // The points themselves are hashed, not lineStart, since that offset shifts whenever an
    // earlier line gains or loses points.
    if (c.kind == DrawKind::Line)
        for (uint32_t i = c.lineStart; i < c.lineStart + c.lineCount && i < list.points.size(); ++i)
            h.F(list.points[i].x), h.F(list.points[i].y);
    return h.h;
}

// Starts inside out, so the first Add sets all four edges; if nothing is added, x1 stays below x0,
// which BoxOf tests for.
struct Bounds {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    void Add(Vec2 p) { x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y); }
    void Grow(float by) { x0 -= by, y0 -= by, x1 += by, y1 += by; }
};

// The output pixels a command can touch, a little generously.
PixelBox BoxOf(const DrawCommand& c, const DrawList& list, const View& view, const FrameDamage::ImageSize& size)
{
    const Affine space = c.space == DrawSpace::World    ? view.worldToPixels
                         : c.space == DrawSpace::Screen ? view.screenToPixels
                                                        : Affine{};
    const Affine m = space * c.transform;
    Bounds b;
    if (c.kind == DrawKind::Line) {
        for (uint32_t i = c.lineStart; i < c.lineStart + c.lineCount && i < list.points.size(); ++i)
            b.Add(m.Apply(list.points[i]));
        // The largest of the scales is used so that a stretched line is not given too narrow a
        // box. A 0.1 wide line at 72 pixels per unit grows by 0.05 * 72 + 1 = 4.6 pixels on each
        // side.
        const float scale = std::max({std::hypot(m.a, m.b), std::hypot(m.c, m.d), std::hypot(space.a, space.b)});
        b.Grow(0.5f * c.lineWidth * scale + 1);
    } else {
        for (Vec2 corner : {Vec2{-0.5f, -0.5f}, Vec2{0.5f, -0.5f}, Vec2{0.5f, 0.5f}, Vec2{-0.5f, 0.5f}})
            b.Add(m.Apply(corner));
        // A picture drawn texel for pixel takes its own size about the same centre.
        if (c.kind == DrawKind::Sprite && size) {
            const Vec2 px = size(c.sprite);
            const Vec2 centre = m.Apply({0, 0});
            if (px.x > 0 && px.y > 0) {
                b.Add({centre.x - 0.5f * px.x - 1, centre.y - 0.5f * px.y - 1});
                b.Add({centre.x + 0.5f * px.x + 1, centre.y + 0.5f * px.y + 1});
            }
        }
    }
    // A line without points reaches here with its bounds still inverted and touches nothing.
    if (b.x1 < b.x0)
        return {};
    b.Grow(float(Margin));
    // Rounds outward so that partly covered pixels count: edges at 10.3 and 20.2 grow by Margin to
    // 8.3 and 22.2, then become 8 and 23.
    PixelBox box{int(std::floor(std::max(b.x0, -1e6f))), int(std::floor(std::max(b.y0, -1e6f))),
                 int(std::ceil(std::min(b.x1, 1e6f))), int(std::ceil(std::min(b.y1, 1e6f)))};
    box.x0 = std::max(box.x0, 0), box.y0 = std::max(box.y0, 0);
    box.x1 = std::min(box.x1, view.outputW), box.y1 = std::min(box.y1, view.outputH);
    return box.Empty() ? PixelBox{} : box;
}

// An empty box yields the other one unchanged, so its coordinates never stretch the result.
PixelBox Union(const PixelBox& a, const PixelBox& b)
{
    if (a.Empty())
        return b;
    if (b.Empty())
        return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// A different output size or camera matrix can move everything on screen, so Compare then gives up
// on single boxes.
bool SameView(const View& a, const View& b)
{
    return a.outputW == b.outputW && a.outputH == b.outputH && a.viewport == b.viewport &&
           a.worldToPixels == b.worldToPixels && a.screenToPixels == b.screenToPixels;
}

// Joins boxes that overlap or lie so close that one box costs little more than two, and then
// the closest pairs until at most MaxBoxes are left.
void Merge(std::vector<PixelBox>& boxes)
{
    boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [](const PixelBox& b) { return b.Empty(); }), boxes.end());
    constexpr long long Slack = 32 * 32;
    // The scan restarts after each join because the grown box may now reach one it was already
    // compared with. Each join removes a box, so the loop ends.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < boxes.size() && !joined; ++i)
            for (size_t j = i + 1; j < boxes.size() && !joined; ++j) {
                const PixelBox u = Union(boxes[i], boxes[j]);
                // Two 100×100 boxes side by side with a gap of 10 join, as 21000 is within 20000 +
                // 1024; with a gap of 11 the union is 21100 and they stay apart.
                if (u.Area() <= boxes[i].Area() + boxes[j].Area() + Slack) {
                    boxes[i] = u;
                    boxes.erase(boxes.begin() + long(j));
                    joined = true;
                }
            }
    }
    while (boxes.size() > size_t(FrameDamage::MaxBoxes)) {
        size_t bi = 0, bj = 1;
        long long best = -1;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const long long growth = Union(boxes[i], boxes[j]).Area() - boxes[i].Area() - boxes[j].Area();
                if (best < 0 || growth < best)
                    best = growth, bi = i, bj = j;
            }
        boxes[bi] = Union(boxes[bi], boxes[bj]);
        boxes.erase(boxes.begin() + long(bj));
    }
}

} // namespace

// Returns false when the whole output has to be redrawn, with boxes left empty; true with no boxes
// means nothing changed. Commands are matched by their place in the list, so it must already be in
// drawing order. Each call also becomes the baseline for the next one.
bool FrameDamage::Compare(const DrawList& list, const View& view, const ImageSize& size, std::vector<PixelBox>& boxes)
{
    boxes.clear();
    _items.clear();
    _items.reserve(list.commands.size());
    for (const DrawCommand& c : list.commands)
        _items.push_back({Content(c, list), BoxOf(c, list, view, size)});
    // Has to be worked out before the lines below overwrite the previous frame's view and clear
    // colour.
    const bool comparable = _valid && SameView(view, _lastView) && list.clearColor == _lastClear;
    // After the swap _last holds this frame and _items the previous one, and both vectors keep
    // their capacity for reuse. It comes before the early return so that a frame which could not
    // be compared still serves as the next baseline.
    _last.swap(_items);
    _lastView = view;
    _lastClear = list.clearColor;
    _valid = true;
    if (!comparable)
        return false;
    const std::vector<Item>& before = _items;
    const std::vector<Item>& now = _last;
    auto changed = [&](const Item& a, const Item& b) { return a.content != b.content; };
    if (before.size() == now.size()) {
        // The same number of commands: each place in the order compared with itself; what
        // changed shows where it was and where it is.
        for (size_t i = 0; i < now.size(); ++i)
            if (changed(before[i], now[i])) {
                boxes.push_back(before[i].box);
                boxes.push_back(now[i].box);
            }
    } else {
        // Commands came or went: what both frames share at the start and at the end stays.
        size_t head = 0;
        // From A B C D to A X B C D, head is 1 and tail is 3, so only the box of X is reported.
        while (head < before.size() && head < now.size() && !changed(before[head], now[head]))
            ++head;
        size_t tail = 0;
        // Taking head off both sizes keeps a command from being counted at both ends. From A A to
        // A, head is 1 and tail must stay 0, so the removed A still reports its box.
        while (tail < before.size() - head && tail < now.size() - head &&
               !changed(before[before.size() - 1 - tail], now[now.size() - 1 - tail]))
            ++tail;
        for (size_t i = head; i < before.size() - tail; ++i)
            boxes.push_back(before[i].box);
        for (size_t i = head; i < now.size() - tail; ++i)
            boxes.push_back(now[i].box);
    }
    Merge(boxes);
    long long area = 0;
    for (const PixelBox& b : boxes)
        area += b.Area();
    // Boxes that still overlap after merging have their shared pixels counted twice, so the sum
    // errs towards a full redraw.
    if (double(area) > MaxShare * double(view.outputW) * double(view.outputH)) {
        boxes.clear();
        return false;
    }
    return true;
}

} // namespace engine
