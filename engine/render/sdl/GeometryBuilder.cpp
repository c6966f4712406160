// Abracadino — turns a sorted draw list into textured triangles, batched by texture and clip.
#include "engine/render/sdl/GeometryBuilder.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {
namespace {

SDL_Color ToSdl(Color c)
{
    auto u8 = [](float v) { return Uint8(std::clamp(int(v * 255.0f + 0.5f), 0, 255)); };
    return {u8(c.r), u8(c.g), u8(c.b), u8(c.a)};
}

Affine SpaceMatrix(DrawSpace space, const View& view)
{
    switch (space) {
    case DrawSpace::World: return view.worldToPixels;
    case DrawSpace::Screen: return view.screenToPixels;
    case DrawSpace::Pixels: return {};
    }
    return {};
}

Vec2 Perpendicular(Vec2 d) { return {-d.y, d.x}; }

} // namespace

void GeometryBuilder::Build(const DrawList& list, const View& view, SpriteSource& source)
{
    _vertices.clear();
    _indices.clear();
    _batches.clear();
    _culled = 0;
    _currentPage = -1;
    const float outW = float(view.outputW), outH = float(view.outputH);
    _bounds[0] = {0, 0, outW, outH};
    const float x0 = std::max(0.0f, view.viewport.x), y0 = std::max(0.0f, view.viewport.y);
    const float x1 = std::min(outW, view.viewport.x + view.viewport.w);
    const float y1 = std::min(outH, view.viewport.y + view.viewport.h);
    _bounds[1] = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};

    for (const DrawCommand& command : list.commands) {
        if (command.color.a <= 0.0f && (!command.gradient || command.color2.a <= 0.0f))
            continue;
        const Affine space = SpaceMatrix(command.space, view);
        switch (command.kind) {
        case DrawKind::Sprite: {
            AtlasRegion region;
            int w = 0, h = 0;
            if (command.sprite != 0 && source.Region(command.sprite, region, w, h))
                AddQuad(command, space, region, w, h, true);
            break;
        }
        case DrawKind::Fill: AddQuad(command, space, source.White(_currentPage), 1, 1, false); break;
        case DrawKind::Line:
            if (command.lineCount > 0 && command.lineWidth > 0) {
                AtlasRegion white = source.White(_currentPage);
                if (white.texture) {
                    Begin(white, command.space != DrawSpace::Pixels);
                    AddLine(command, space, list, white);
                }
            }
            break;
        }
    }
}

void GeometryBuilder::Begin(const AtlasRegion& region, bool clipped)
{
    if (_batches.empty() || _batches.back().texture != region.texture || _batches.back().clipped != clipped) {
        GeometryBatch batch;
        batch.texture = region.texture;
        batch.clipped = clipped;
        batch.firstVertex = int(_vertices.size());
        batch.firstIndex = int(_indices.size());
        _batches.push_back(batch);
    }
    _currentPage = region.page;
}

int GeometryBuilder::Vertex(Vec2 position, SDL_Color color, float u, float v)
{
    _vertices.push_back({{position.x, position.y}, color, {u, v}});
    GeometryBatch& batch = _batches.back();
    return batch.vertexCount++;
}

void GeometryBuilder::Triangle(int a, int b, int c)
{
    _indices.insert(_indices.end(), {a, b, c});
    _batches.back().indexCount += 3;
}

void GeometryBuilder::AddQuad(const DrawCommand& command, const Affine& space, const AtlasRegion& region,
                              int imageW, int imageH, bool textured)
{
    if (!region.texture)
        return;
    const Affine m = space * command.transform;
    // The image stands upright on screen: in a y-up space (the camera's) its top row is at +0.5.
    const bool yUp = space.a * space.d - space.b * space.c < 0;
    const bool clipped = command.space != DrawSpace::Pixels;

    Vec2 corners[4] = {m.Apply({-0.5f, -0.5f}), m.Apply({0.5f, -0.5f}), m.Apply({0.5f, 0.5f}), m.Apply({-0.5f, 0.5f})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    const SDL_FRect& bounds = _bounds[clipped ? 1 : 0];
    if (maxX < bounds.x || maxY < bounds.y || minX > bounds.x + bounds.w || minY > bounds.y + bounds.h ||
        bounds.w <= 0 || bounds.h <= 0) {
        ++_culled;
        return;
    }

    // A grid of up to 4×4 vertices: columns at xs (quad units) / us (image fractions), rows at
    // ts (0 at the image's top edge) / vs.
    float xs[4], us[4], ts[4], vs[4];
    int n = 2;
    const float su0 = command.uv.x, su1 = command.uv.x + command.uv.w;
    const float sv0 = command.uv.y, sv1 = command.uv.y + command.uv.h;
    xs[0] = -0.5f, xs[1] = 0.5f, us[0] = su0, us[1] = su1;
    ts[0] = 0.0f, ts[1] = 1.0f, vs[0] = sv0, vs[1] = sv1;
    if (textured && command.sliceBorderPx > 0 && command.sliceUnitsPerPx > 0 && imageW > 0 && imageH > 0) {
        const float cornerUnits = command.sliceBorderPx * command.sliceUnitsPerPx;
        const float fx = std::min(0.5f, cornerUnits / std::max(std::fabs(command.size.x), 1e-6f));
        const float fy = std::min(0.5f, cornerUnits / std::max(std::fabs(command.size.y), 1e-6f));
        const float ub = std::min(command.sliceBorderPx / float(imageW), std::fabs(su1 - su0) * 0.5f);
        const float vb = std::min(command.sliceBorderPx / float(imageH), std::fabs(sv1 - sv0) * 0.5f);
        n = 4;
        float xsSliced[4] = {-0.5f, -0.5f + fx, 0.5f - fx, 0.5f}, usSliced[4] = {su0, su0 + ub, su1 - ub, su1};
        float tsSliced[4] = {0.0f, fy, 1.0f - fy, 1.0f}, vsSliced[4] = {sv0, sv0 + vb, sv1 - vb, sv1};
        std::copy(xsSliced, xsSliced + 4, xs), std::copy(usSliced, usSliced + 4, us);
        std::copy(tsSliced, tsSliced + 4, ts), std::copy(vsSliced, vsSliced + 4, vs);
    }
    if (textured && command.flipX)
        for (int i = 0; i < n; ++i)
            us[i] = su0 + su1 - us[i];
    if (textured && command.flipY)
        for (int i = 0; i < n; ++i)
            vs[i] = sv0 + sv1 - vs[i];

    Begin(region, clipped);
    const float du = region.u1 - region.u0, dv = region.v1 - region.v0;
    const SDL_Color top = ToSdl(command.color);
    int base = -1;
    const bool snap = _snapSlices && n > 2 && std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f;
    for (int row = 0; row < n; ++row) {
        const SDL_Color color = command.gradient ? ToSdl(Color::Lerp(command.color, command.color2, ts[row])) : top;
        const float y = yUp ? 0.5f - ts[row] : ts[row] - 0.5f;
        for (int col = 0; col < n; ++col) {
            Vec2 p = m.Apply({xs[col], y});
            if (snap)
                p = {std::round(p.x), std::round(p.y)};
            int index = Vertex(p, color, region.u0 + us[col] * du, region.v0 + vs[row] * dv);
            if (base < 0)
                base = index;
        }
    }
    for (int row = 0; row + 1 < n; ++row)
        for (int col = 0; col + 1 < n; ++col) {
            int a = base + row * n + col, b = a + 1, c = a + n, d = c + 1;
            Triangle(a, b, d);
            Triangle(a, d, c);
        }
}

void GeometryBuilder::Fan(Vec2 centre, float angle0, float sweep, float core, float outer, SDL_Color color,
                          SDL_Color edge, float u, float v)
{
    const int steps = std::clamp(int(std::ceil(std::fabs(sweep) * outer / 3.0f)), 3, 32);
    const int middle = Vertex(centre, color, u, v);
    int previousCore = -1, previousOuter = -1;
    for (int i = 0; i <= steps; ++i) {
        const float angle = angle0 + sweep * float(i) / float(steps);
        const Vec2 dir{std::cos(angle), std::sin(angle)};
        const int c = Vertex(centre + dir * core, color, u, v);
        const int o = Vertex(centre + dir * outer, edge, u, v);
        if (i > 0) {
            Triangle(middle, previousCore, c);
            Triangle(previousCore, previousOuter, o);
            Triangle(previousCore, o, c);
        }
        previousCore = c, previousOuter = o;
    }
}

void GeometryBuilder::AddLine(const DrawCommand& command, const Affine& space, const DrawList& list,
                              const AtlasRegion& white)
{
    if (command.lineStart >= list.points.size())
        return;
    const size_t count = std::min<size_t>(command.lineCount, list.points.size() - command.lineStart);
    const Affine m = space * command.transform;
    _linePoints.clear();
    for (size_t k = 0; k < count; ++k) {
        Vec2 p = m.Apply(list.points[command.lineStart + k]);
        if (_linePoints.empty() || Vec2::Distance(p, _linePoints.back()) > 0.01f)
            _linePoints.push_back(p);
    }
    bool closed = command.lineLoop && _linePoints.size() >= 3;
    if (closed && Vec2::Distance(_linePoints.front(), _linePoints.back()) <= 0.01f)
        _linePoints.pop_back();
    closed = closed && _linePoints.size() >= 3;
    const size_t pointCount = _linePoints.size();
    if (pointCount == 0)
        return;

    float width = command.lineWidth * std::sqrt(std::fabs(space.a * space.d - space.b * space.c));
    Color colour = command.color;
    // Hairlines fade instead of vanishing or flickering.
    if (width < 1.0f) {
        colour.a *= width;
        width = 1.0f;
    }
    // A half-pixel feather on each side, fading to transparent, antialiases the edges.
    const float core = std::max(0.0f, width * 0.5f - 0.5f), outer = width * 0.5f + 0.5f;
    const SDL_Color solid = ToSdl(colour), edge = ToSdl(colour.WithAlpha(0));
    const float u = white.u0, v = white.v0;

    if (pointCount == 1) {
        Fan(_linePoints[0], 0.0f, 2.0f * Pi, core, outer, solid, edge, u, v);
        return;
    }
    const size_t segments = closed ? pointCount : pointCount - 1;
    auto direction = [&](size_t s) {
        return (_linePoints[(s + 1) % pointCount] - _linePoints[s]).Normalized();
    };
    struct Section {
        int outerLeft, coreLeft, coreRight, outerRight;
    };
    auto section = [&](Vec2 p, Vec2 normal) {
        return Section{Vertex(p + normal * outer, edge, u, v), Vertex(p + normal * core, solid, u, v),
                       Vertex(p - normal * core, solid, u, v), Vertex(p - normal * outer, edge, u, v)};
    };
    std::vector<Section> starts(pointCount), ends(pointCount);
    for (size_t k = 0; k < pointCount; ++k) {
        const bool hasIn = closed || k > 0, hasOut = closed || k + 1 < pointCount;
        const Vec2 dIn = hasIn ? direction((k + pointCount - 1) % pointCount) : Vec2{};
        const Vec2 dOut = hasOut ? direction(k) : Vec2{};
        const Vec2 p = _linePoints[k];
        if (hasIn && hasOut) {
            const Vec2 nIn = Perpendicular(dIn), nOut = Perpendicular(dOut);
            if (Vec2::Dot(dIn, dOut) >= -0.5f) {
                // Mitred join, at most twice the half width long (a turn up to 120°).
                Vec2 miter = (nIn + nOut).Normalized();
                float scale = 1.0f / std::max(Vec2::Dot(miter, nIn), 0.5f);
                starts[k] = ends[k] = section(p, miter * scale);
            } else {
                // A sharp turn: both segments end square and a disc rounds the corner.
                ends[k] = section(p, nIn);
                starts[k] = section(p, nOut);
                Fan(p, 0.0f, 2.0f * Pi, core, outer, solid, edge, u, v);
            }
        } else if (hasOut) {
            const Vec2 n = Perpendicular(dOut);
            starts[k] = section(p, n);
            Fan(p, std::atan2(n.y, n.x), Pi, core, outer, solid, edge, u, v);
        } else {
            const Vec2 n = Perpendicular(dIn);
            ends[k] = section(p, n);
            Fan(p, std::atan2(n.y, n.x), -Pi, core, outer, solid, edge, u, v);
        }
    }
    for (size_t s = 0; s < segments; ++s) {
        const Section& a = starts[s];
        const Section& b = ends[(s + 1) % pointCount];
        const int from[4] = {a.outerLeft, a.coreLeft, a.coreRight, a.outerRight};
        const int to[4] = {b.outerLeft, b.coreLeft, b.coreRight, b.outerRight};
        for (int i = 0; i < 3; ++i) {
            Triangle(from[i], from[i + 1], to[i + 1]);
            Triangle(from[i], to[i + 1], to[i]);
        }
    }
}

} // namespace engine::sdl
