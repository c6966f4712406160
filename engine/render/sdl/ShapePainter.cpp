// Abracadino — the UI shapes drawn in code: white, antialiased, tinted when drawn.
#include "engine/render/sdl/ShapePainter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/math/Math.h"

namespace engine::sdl {
namespace {

// Each shape is a signed distance in pixels (negative inside) over image coordinates; coverage
// of a pixel is taken from the distance at its centre, which gives a one-pixel antialiased edge.
using Distance = std::function<float(Vec2)>;

struct ShapeDef {
    std::string_view name;
    int width, height;
};

// Sizes follow how large each shape is usually drawn: circles, rings and clouds fill big areas;
// the soft dot is blurry anyway; the rest are icons and particles.
constexpr ShapeDef Shapes[] = {
    {"square", 16, 16},     {"circle", 256, 256}, {"ring", 256, 256},   {"rounded", 128, 128},
    {"star", 128, 128},     {"heart", 128, 128},  {"cloud", 256, 176},  {"softdot", 64, 64},
    {"triangle", 128, 128}, {"arrow", 128, 128},  {"dome", 256, 128},
};

float Circle(Vec2 p, Vec2 c, float r) { return Vec2::Distance(p, c) - r; }

float RoundBox(Vec2 p, Vec2 c, Vec2 half, float r)
{
    Vec2 q{std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r};
    Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return outside.Length() + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b)
{
    Vec2 ab = b - a, ap = p - a;
    float t = std::clamp(Vec2::Dot(ap, ab) / std::max(Vec2::Dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    return Vec2::Distance(p, a + ab * t);
}

float Polygon(Vec2 p, const std::vector<Vec2>& pts)
{
    float d = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        d = std::min(d, SegmentDistance(p, pts[j], pts[i]));
        if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
            p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
            inside = !inside;
    }
    return inside ? -d : d;
}

RgbaImage FromDistance(int w, int h, const Distance& distance)
{
    // White everywhere, so filtering at the edge blends white with white.
    RgbaImage image(w, h, RgbaImage::Pack(255, 255, 255, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float coverage = std::clamp(0.5f - distance({x + 0.5f, y + 0.5f}), 0.0f, 1.0f);
            image.At(x, y) = RgbaImage::Pack(255, 255, 255, int(coverage * 255.0f + 0.5f));
        }
    return image;
}

// Every shape keeps this many pixels clear at its edges, so filtering never cuts it off.
constexpr float Margin = 2.0f;

// Equilateral, pointing up, in the middle of the image.
std::vector<Vec2> TrianglePoints(int w, int h)
{
    const Vec2 c{w * 0.5f, h * 0.5f};
    const float side = (w - 2 * Margin);
    const float height = side * std::sqrt(3.0f) * 0.5f;
    const float top = c.y - height * 0.5f;
    return {{c.x, top}, {c.x + side * 0.5f, top + height}, {c.x - side * 0.5f, top + height}};
}

// The upper half of a circle standing on the image's bottom edge.
Vec2 DomeCentre(int w, int h) { return {w * 0.5f, float(h)}; }
float DomeRadius(int w, int) { return w * 0.5f - Margin; }

RgbaImage PaintShape(std::string_view name, int w, int h)
{
    const float margin = Margin;
    const Vec2 c{w * 0.5f, h * 0.5f};
    const float r = std::min(w, h) * 0.5f - margin;
    if (name == "square")
        return RgbaImage(w, h, RgbaImage::Pack(255, 255, 255, 255));
    if (name == "circle")
        return FromDistance(w, h, [=](Vec2 p) { return Circle(p, c, r); });
    if (name == "dome") {
        // The upper half of the circle, row for row: a hill whose lower half would lie hidden
        // behind ground of its own colour costs half the pixels.
        const Vec2 centre = DomeCentre(w, h);
        const float radius = DomeRadius(w, h);
        return FromDistance(w, h, [=](Vec2 p) { return Circle(p, centre, radius); });
    }
    if (name == "ring") {
        const float thickness = r * 0.22f;
        return FromDistance(w, h, [=](Vec2 p) {
            return std::fabs(Circle(p, c, r - thickness * 0.5f)) - thickness * 0.5f;
        });
    }
    if (name == "rounded")
        return FromDistance(w, h, [=](Vec2 p) {
            return RoundBox(p, c, {w * 0.5f - 1, h * 0.5f - 1}, float(ShapePainter::RoundedRadiusPx));
        });
    if (name == "star") {
        std::vector<Vec2> pts;
        // A plump star reads better to small children than the sharp regular one.
        const float inner = r * 0.46f;
        const Vec2 centre{c.x, c.y + r * 0.06f};
        for (int i = 0; i < 10; ++i) {
            float angle = (-90.0f + 36.0f * float(i)) * Deg2Rad;
            float radius = i % 2 == 0 ? r : inner;
            pts.push_back({centre.x + std::cos(angle) * radius, centre.y + std::sin(angle) * radius});
        }
        return FromDistance(w, h, [pts](Vec2 p) { return Polygon(p, pts); });
    }
    if (name == "heart") {
        // A square turned 45° with two circles on its upper sides.
        // Sized so the whole heart (1.207 diagonals wide, 1.104 high) fills the image.
        const float diag = r * 1.62f;
        const float side = diag / std::sqrt(2.0f);
        const Vec2 bottom{c.x, c.y + diag * 0.552f};
        const Vec2 centre{c.x, bottom.y - diag * 0.5f};
        std::vector<Vec2> box{{centre.x, bottom.y - diag}, {centre.x + diag * 0.5f, centre.y}, bottom,
                              {centre.x - diag * 0.5f, centre.y}};
        const Vec2 left{(box[0].x + box[3].x) * 0.5f, (box[0].y + box[3].y) * 0.5f};
        const Vec2 right{(box[0].x + box[1].x) * 0.5f, (box[0].y + box[1].y) * 0.5f};
        const float lobe = side * 0.5f;
        return FromDistance(w, h, [=](Vec2 p) {
            return std::min({Polygon(p, box), Circle(p, left, lobe), Circle(p, right, lobe)});
        });
    }
    if (name == "cloud") {
        const float u = h / 176.0f;
        return FromDistance(w, h, [=](Vec2 p) {
            return std::min({RoundBox(p, {c.x, h - 44 * u}, {w * 0.5f - margin, 42 * u}, 42 * u),
                             Circle(p, {w * 0.36f, h - 86 * u}, 56 * u),
                             Circle(p, {w * 0.60f, h - 100 * u}, 72 * u),
                             Circle(p, {w * 0.80f, h - 76 * u}, 44 * u)});
        });
    }
    if (name == "softdot") {
        RgbaImage image(w, h, RgbaImage::Pack(255, 255, 255, 0));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float t = std::clamp(Vec2::Distance({x + 0.5f, y + 0.5f}, c) / r, 0.0f, 1.0f);
                float a = ShapePainter::GlowAlpha(t);
                image.At(x, y) = RgbaImage::Pack(255, 255, 255, int(a * 255.0f + 0.5f));
            }
        return image;
    }
    if (name == "triangle") {
        return FromDistance(w, h, [pts = TrianglePoints(w, h)](Vec2 p) { return Polygon(p, pts); });
    }
    if (name == "arrow") {
        // Points right; a thick shaft and a wide head.
        const float x0 = margin, x1 = w - margin, headStart = w * 0.52f;
        const float shaft = h * 0.17f, head = h * 0.40f;
        std::vector<Vec2> pts{{x0, c.y - shaft},        {headStart, c.y - shaft}, {headStart, c.y - head},
                              {x1, c.y},                {headStart, c.y + head},  {headStart, c.y + shaft},
                              {x0, c.y + shaft}};
        return FromDistance(w, h, [pts](Vec2 p) { return Polygon(p, pts); });
    }
    return {};
}

} // namespace

bool ShapePainter::Size(std::string_view name, int& width, int& height)
{
    for (const ShapeDef& shape : Shapes)
        if (shape.name == name) {
            width = shape.width;
            height = shape.height;
            return true;
        }
    return false;
}

bool ShapePainter::Outline(std::string_view name, int segments, ShapeOutline& out)
{
    int w = 0, h = 0;
    if (!Size(name, w, h))
        return false;
    out.points.clear();
    segments = std::max(segments, 3);
    if (name == "triangle") {
        out.points = TrianglePoints(w, h);
        out.closed = true;
        return true;
    }
    if (name == "dome") {
        // From the left end to the right one over the top; the bottom is the image's own edge.
        const Vec2 centre = DomeCentre(w, h);
        const float radius = DomeRadius(w, h);
        for (int i = 0; i <= segments; ++i) {
            const float angle = Pi * (1.0f - float(i) / float(segments));
            out.points.push_back({centre.x + radius * std::cos(angle), centre.y - radius * std::sin(angle)});
        }
        out.closed = false;
        return true;
    }
    if (name == "circle") {
        const float radius = std::min(w, h) * 0.5f - Margin;
        for (int i = 0; i < segments; ++i) {
            const float angle = 2.0f * Pi * float(i) / float(segments);
            out.points.push_back({w * 0.5f + radius * std::cos(angle), h * 0.5f - radius * std::sin(angle)});
        }
        out.closed = true;
        return true;
    }
    return false;
}

float ShapePainter::GlowRadius()
{
    int w = 0, h = 0;
    Size("softdot", w, h);
    return (std::min(w, h) * 0.5f - Margin) / (w * 0.5f);
}

RgbaImage ShapePainter::Paint(std::string_view name)
{
    int w = 0, h = 0;
    if (!Size(name, w, h))
        return {};
    return PaintShape(name, w, h);
}

RgbaImage ShapePainter::Placeholder()
{
    RgbaImage image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.At(x, y) = ((x / 8 + y / 8) % 2) ? RgbaImage::Pack(255, 0, 255, 255) : RgbaImage::Pack(40, 0, 40, 255);
    return image;
}

} // namespace engine::sdl
