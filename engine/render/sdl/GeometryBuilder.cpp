// Abracadino — turns a sorted draw list into textured triangles, batched by texture and clip.
#include "engine/render/sdl/GeometryBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/render/sdl/ShapePainter.h"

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

// Flat colour: triangles drawn without a texture (the cheapest fill a rasteriser has).
AtlasRegion Flat()
{
    AtlasRegion flat;
    flat.opaque = true;
    return flat;
}

bool Invisible(const DrawCommand& c) { return c.color.a <= 0.0f && (!c.gradient || c.color2.a <= 0.0f); }

bool OpaqueColour(const DrawCommand& c) { return c.color.a >= 0.999f && (!c.gradient || c.color2.a >= 0.999f); }

} // namespace

bool GeometryBuilder::Upright(const Affine& m)
{
    const float scale = std::fabs(m.a) + std::fabs(m.d);
    return std::fabs(m.b) <= 1e-5f * scale && std::fabs(m.c) <= 1e-5f * scale && std::fabs(m.a) > 1e-6f &&
           std::fabs(m.d) > 1e-6f;
}

void GeometryBuilder::Build(const DrawList& list, const View& view, SpriteSource& source)
{
    _vertices.clear();
    _indices.clear();
    _batches.clear();
    _culled = _covered = _trimmed = 0;
    _filled = 0;
    _fillByKind = {};
    _currentPage = -1;
    const float outW = float(view.outputW), outH = float(view.outputH);
    _bounds[0] = {0, 0, outW, outH};
    const float x0 = std::max(0.0f, view.viewport.x), y0 = std::max(0.0f, view.viewport.y);
    const float x1 = std::min(outW, view.viewport.x + view.viewport.w);
    const float y1 = std::min(outH, view.viewport.y + view.viewport.h);
    _bounds[1] = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};

    FindOccluders(list, view, source);
    _firstLater = 0;
    _commandFill.assign(list.commands.size(), 0.0);
    _commandTextured.assign(list.commands.size(), 0.0);
    _commandTriangles.assign(list.commands.size(), 0);
    for (size_t i = 0; i < list.commands.size(); ++i) {
        const DrawCommand& command = list.commands[i];
        const size_t first = i;  // a stack of glows drawn as one moves i to its last
        const double filledBefore = _filled, texturedBefore = _fillByKind[3];
        const size_t indicesBefore = _indices.size();
        while (_firstLater < _occluders.size() && _occluders[_firstLater].index <= i)
            ++_firstLater;
        _folding = i >= _veil.from && i < _veil.index;
        if (Invisible(command) || i == _veil.index)
            continue;
        const Affine space = SpaceMatrix(command.space, view);
        const bool clipped = command.space != DrawSpace::Pixels;
        const bool sliced = command.sliceBorderPx > 0 && command.sliceUnitsPerPx > 0;
        switch (command.kind) {
        case DrawKind::Sprite: {
            const Resolved& r = _resolved[i];
            Keep keep;
            if (!r.ok || !Uncovered(space * command.transform, clipped, sliced, keep))
                break;
            // Glows stacked on one another (a vortex's halo) are one glow of their blended colours.
            size_t last = i;
            auto stacks = [&](size_t j) {
                const DrawCommand& c = list.commands[j];
                return j != _veil.index && (j < _veil.index) == (i < _veil.index) && c.kind == DrawKind::Sprite &&
                       c.sprite == command.sprite && c.space == command.space && c.transform == command.transform &&
                       !c.gradient && c.uv == command.uv && c.sliceBorderPx == command.sliceBorderPx && !Invisible(c);
            };
            if (r.region.glow && !command.gradient)
                while (last + 1 < list.commands.size() && stacks(last + 1))
                    ++last;
            if (last > i && command.uv == Rect{0, 0, 1, 1} && !sliced) {
                _glowLayers.clear();
                for (size_t j = i; j <= last; ++j)
                    _glowLayers.push_back(list.commands[j].color);
                AddGlow(command, space, _glowLayers, keep);
                i = last;
                break;
            }
            AddSprite(command, space, r, keep);
            break;
        }
        case DrawKind::Fill: {
            Keep keep;
            if (Uncovered(space * command.transform, clipped, false, keep))
                AddQuad(command, space, Flat(), 1, 1, false, keep, OpaqueColour(command));
            break;
        }
        case DrawKind::Line:
            if (command.lineCount > 0 && command.lineWidth > 0) {
                Begin(Flat(), clipped);
                AddLine(command, space, list, Flat());
            }
            break;
        }
        _commandFill[first] = _filled - filledBefore;
        _commandTextured[first] = _fillByKind[3] - texturedBefore;
        _commandTriangles[first] = int((_indices.size() - indicesBefore) / 3);
    }
    _folding = false;
}

void GeometryBuilder::FindOccluders(const DrawList& list, const View& view, SpriteSource& source)
{
    const size_t n = list.commands.size();
    _resolved.assign(n, Resolved{});
    _occluders.clear();
    _coversOutput = false;
    for (size_t i = 0; i < n; ++i) {
        const DrawCommand& command = list.commands[i];
        if (Invisible(command))
            continue;
        Resolved& r = _resolved[i];
        if (command.kind == DrawKind::Sprite && command.sprite != 0)
            r.ok = source.Region(command.sprite, r.region, r.w, r.h);
        const bool colourOpaque = OpaqueColour(command);
        const bool whole = colourOpaque && (command.kind == DrawKind::Fill ||
                                            (command.kind == DrawKind::Sprite && r.ok && r.region.opaque));
        const bool band = colourOpaque && command.kind == DrawKind::Sprite && r.ok && !r.region.opaque &&
                          r.region.HasSolid();
        const bool sliced = command.sliceBorderPx > 0 && command.sliceUnitsPerPx > 0;
        if (!(whole || band) || sliced)
            continue;
        const Affine space = SpaceMatrix(command.space, view);
        const Affine m = space * command.transform;
        if (!Upright(m))
            continue;
        Vec2 p = m.Apply({-0.5f, -0.5f}), q = m.Apply({0.5f, 0.5f});
        if (band) {
            // Only the solid part: t counts from the image's top, which is +y in a y-up space.
            const bool yUp = space.a * space.d - space.b * space.c < 0;
            auto unitY = [&](float t) { return yUp ? 0.5f - t : t - 0.5f; };
            auto unitX = [&](float u) { return command.flipX ? 0.5f - u : u - 0.5f; };
            p = m.Apply({unitX(r.region.solidX0), unitY(r.region.solidY0)});
            q = m.Apply({unitX(r.region.solidX1), unitY(r.region.solidY1)});
        }
        const SDL_FRect& b = _bounds[command.space != DrawSpace::Pixels ? 1 : 0];
        if (whole && b.x <= 0 && b.y <= 0 && b.w >= view.outputW && b.h >= view.outputH && std::min(p.x, q.x) <= 0 &&
            std::min(p.y, q.y) <= 0 && std::max(p.x, q.x) >= float(view.outputW) && std::max(p.y, q.y) >= float(view.outputH))
            _coversOutput = true;
        // One pixel in from each edge, so that however a rasteriser rounds the edges (or a
        // painted group moves to whole pixels), what is left out below is always painted over.
        // (Edges beyond the clip area stay where they are: nothing is drawn there.)
        Occluder o{i, std::max(std::min(p.x, q.x) + 1, b.x), std::max(std::min(p.y, q.y) + 1, b.y),
                   std::min(std::max(p.x, q.x) - 1, b.x + b.w), std::min(std::max(p.y, q.y) - 1, b.y + b.h)};
        if (o.x1 > o.x0 && o.y1 > o.y0)
            _occluders.push_back(o);
    }
    FindVeil(list, view);
    // Neighbouring tiles of a strip overlap edge to edge: together they span what neither does.
    // Their union covers what comes before both.
    const size_t count = _occluders.size();
    for (size_t a = 0; a < count; ++a)
        for (size_t b = a + 1; b < count; ++b) {
            const Occluder p = _occluders[a], q = _occluders[b];
            if (std::fabs(p.y0 - q.y0) < 0.5f && std::fabs(p.y1 - q.y1) < 0.5f && p.x0 <= q.x1 && q.x0 <= p.x1)
                _occluders.push_back({std::min(p.index, q.index), std::min(p.x0, q.x0), std::max(p.y0, q.y0),
                                      std::max(p.x1, q.x1), std::min(p.y1, q.y1)});
        }
    std::stable_sort(_occluders.begin(), _occluders.end(),
                     [](const Occluder& p, const Occluder& q) { return p.index < q.index; });
}

bool GeometryBuilder::Foldable(const DrawCommand& command, const Resolved& r) const
{
    if (command.space == DrawSpace::Pixels)
        return false;  // it may draw outside the viewport, where the veil does not reach
    if (command.kind != DrawKind::Sprite)
        return true;
    const bool sliced = command.sliceBorderPx > 0 && command.sliceUnitsPerPx > 0;
    const bool bands = r.region.gradient && command.uv == Rect{0, 0, 1, 1} && !command.flipY && !sliced;
    return r.ok && !r.region.premultiplied && (r.region.white || bands);
}

// A translucent flat colour over the whole viewport (a night veil) is the same as every colour
// under it moved towards the veil's by its alpha, when what lies under it, back to an opaque
// picture that covers the viewport, is flat colour or white pictures tinted: their vertex colours
// can carry it, and the rasteriser does not blend a whole screen more.
void GeometryBuilder::FindVeil(const DrawList& list, const View& view)
{
    _veil = Veil{};
    const SDL_FRect& b = _bounds[1];
    auto covers = [&](const DrawCommand& c) {
        const Affine m = SpaceMatrix(c.space, view) * c.transform;
        if (c.space == DrawSpace::Pixels || !Upright(m))
            return false;
        const Vec2 p = m.Apply({-0.5f, -0.5f}), q = m.Apply({0.5f, 0.5f});
        return std::min(p.x, q.x) <= b.x && std::min(p.y, q.y) <= b.y && std::max(p.x, q.x) >= b.x + b.w &&
               std::max(p.y, q.y) >= b.y + b.h;
    };
    size_t from = list.commands.size();
    bool foldable = false;
    for (size_t i = 0; i < list.commands.size(); ++i) {
        const DrawCommand& c = list.commands[i];
        if (Invisible(c))
            continue;
        const Resolved& r = _resolved[i];
        const bool sliced = c.sliceBorderPx > 0 && c.sliceUnitsPerPx > 0;
        const bool flat = c.kind == DrawKind::Fill || (c.kind == DrawKind::Sprite && r.ok && r.region.plain && !sliced);
        const bool whole = OpaqueColour(c) && (c.kind == DrawKind::Fill || (c.kind == DrawKind::Sprite && r.ok && r.region.opaque));
        if (whole && Foldable(c, r) && covers(c)) {
            from = i, foldable = true;
            continue;
        }
        if (foldable && flat && !c.gradient && !OpaqueColour(c) && covers(c)) {
            _veil = {from, i, c.color};
            return;
        }
        foldable = foldable && Foldable(c, r);
    }
}

bool GeometryBuilder::Uncovered(const Affine& m, bool clipped, bool sliced, Keep& keep)
{
    keep = Keep{};
    if (_firstLater >= _occluders.size())
        return true;
    const Vec2 corners[4] = {m.Apply({-0.5f, -0.5f}), m.Apply({0.5f, -0.5f}), m.Apply({0.5f, 0.5f}), m.Apply({-0.5f, 0.5f})};
    float qx0 = corners[0].x, qx1 = qx0, qy0 = corners[0].y, qy1 = qy0;
    for (const Vec2& c : corners) {
        qx0 = std::min(qx0, c.x), qx1 = std::max(qx1, c.x);
        qy0 = std::min(qy0, c.y), qy1 = std::max(qy1, c.y);
    }
    // The visible part of the quad's box, cut down by every later opaque rectangle that spans
    // it from side to side (or from top to bottom).
    const SDL_FRect& b = _bounds[clipped ? 1 : 0];
    float x0 = std::max(qx0, b.x), x1 = std::min(qx1, b.x + b.w);
    float y0 = std::max(qy0, b.y), y1 = std::min(qy1, b.y + b.h);
    if (x1 <= x0 || y1 <= y0)
        return true;  // off screen: the viewport test drops it
    bool cut = false;
    // Each cut can bring the next rectangle to the edge (the ground's rows, bottom up): again
    // until nothing changes.
    for (size_t pass = 0, changed = 1; changed && pass <= _occluders.size(); ++pass) {
        changed = 0;
        for (size_t k = _firstLater; k < _occluders.size(); ++k) {
            const Occluder& o = _occluders[k];
            if (o.x1 <= x0 || o.x0 >= x1 || o.y1 <= y0 || o.y0 >= y1)
                continue;
            if (o.x0 <= x0 && o.x1 >= x1) {
                if (o.y0 <= y0)
                    y0 = o.y1, changed = 1;
                else if (o.y1 >= y1)
                    y1 = o.y0, changed = 1;
            } else if (o.y0 <= y0 && o.y1 >= y1) {
                if (o.x0 <= x0)
                    x0 = o.x1, changed = 1;
                else if (o.x1 >= x1)
                    x1 = o.x0, changed = 1;
            }
            if (x1 <= x0 || y1 <= y0) {
                ++_covered;
                return false;
            }
        }
        cut = cut || changed;
    }
    if (!cut || sliced || !Upright(m))
        return true;
    // Back to fractions of the unit quad.
    auto fraction = [](float pixel, float scale, float offset) { return (pixel - offset) / scale + 0.5f; };
    float kx0 = fraction(x0, m.a, m.tx), kx1 = fraction(x1, m.a, m.tx);
    float ky0 = fraction(y0, m.d, m.ty), ky1 = fraction(y1, m.d, m.ty);
    if (kx0 > kx1)
        std::swap(kx0, kx1);
    if (ky0 > ky1)
        std::swap(ky0, ky1);
    keep = {std::clamp(kx0, 0.0f, 1.0f), std::clamp(kx1, 0.0f, 1.0f), std::clamp(ky0, 0.0f, 1.0f), std::clamp(ky1, 0.0f, 1.0f)};
    ++_trimmed;
    return true;
}

void GeometryBuilder::AddSprite(const DrawCommand& command, const Affine& space, const Resolved& r, const Keep& keep)
{
    const AtlasRegion& region = r.region;
    const bool colourOpaque = OpaqueColour(command);
    const bool wholeImage = command.uv == Rect{0, 0, 1, 1};
    if (region.gradient && wholeImage && !command.flipY && !(command.sliceBorderPx > 0 && command.sliceUnitsPerPx > 0)) {
        AddBands(command, space, *region.gradient, keep);
        return;
    }
    const bool whole = keep.x0 <= 0 && keep.x1 >= 1 && keep.y0 <= 0 && keep.y1 >= 1;
    if (region.glow && wholeImage && !command.gradient && !(command.sliceBorderPx > 0 && command.sliceUnitsPerPx > 0)) {
        AddGlow(command, space, {command.color}, keep);
        return;
    }
    if (region.outline && wholeImage && whole && !command.gradient && !(command.sliceBorderPx > 0 && command.sliceUnitsPerPx > 0) &&
        AddOutline(command, space, r))
        return;
    if (region.plain && !(command.sliceBorderPx > 0 && command.sliceUnitsPerPx > 0)) {
        // A plain white picture tinted is flat colour: no texel to fetch for each pixel.
        AddQuad(command, space, Flat(), 1, 1, false, keep, colourOpaque);
        return;
    }
    const bool sliced = command.sliceBorderPx > 0 && command.sliceUnitsPerPx > 0;
    if (region.silhouette && _cutToInk && wholeImage && !sliced) {
        AddSilhouette(command, space, r, keep);
        return;
    }
    if (region.opaque || !colourOpaque || sliced || !region.HasSolid() || command.flipY ||
        !Upright(space * command.transform)) {
        AddQuad(command, space, region, r.w, r.h, true, keep, colourOpaque && region.opaque);
        return;
    }
    // A picture with a solid rectangle inside: that rectangle without blending, the rest around
    // it (above, below, left and right) blended.
    const bool yUp = space.a * space.d - space.b * space.c < 0;
    const float ka = yUp ? 1 - region.solidY0 : region.solidY0, kb = yUp ? 1 - region.solidY1 : region.solidY1;
    const float ua = command.flipX ? 1 - region.solidX0 : region.solidX0, ub = command.flipX ? 1 - region.solidX1 : region.solidX1;
    const float sy0 = std::max(keep.y0, std::min(ka, kb)), sy1 = std::min(keep.y1, std::max(ka, kb));
    const float sx0 = std::max(keep.x0, std::min(ua, ub)), sx1 = std::min(keep.x1, std::max(ua, ub));
    if (sy1 <= sy0 || sx1 <= sx0) {
        AddQuad(command, space, region, r.w, r.h, true, keep, false);
        return;
    }
    const Keep parts[4] = {{keep.x0, keep.x1, keep.y0, sy0},
                           {keep.x0, keep.x1, sy1, keep.y1},
                           {keep.x0, sx0, sy0, sy1},
                           {sx1, keep.x1, sy0, sy1}};
    AddQuad(command, space, region, r.w, r.h, true, Keep{sx0, sx1, sy0, sy1}, true);
    for (const Keep& part : parts)
        if (part.x1 > part.x0 && part.y1 > part.y0)
            AddQuad(command, space, region, r.w, r.h, true, part, false);
}

// A picture drawn band by band, only where it has ink: where every texel is opaque white the
// tinted picture is its flat colour, drawn without the texture (and without blending when the
// colour is opaque); the edges around it come from the texture.
void GeometryBuilder::AddSilhouette(const DrawCommand& command, const Affine& space, const Resolved& r, const Keep& keep)
{
    const Silhouette& shape = *r.region.silhouette;
    const Affine m = space * command.transform;
    const float heightPx = std::hypot(m.c, m.d), widthPx = std::hypot(m.a, m.b);
    // Small pictures stay one quad: more vertices would save next to nothing.
    if (heightPx * widthPx < 48 * 48 || shape.bands.empty()) {
        AddQuad(command, space, r.region, r.w, r.h, true, keep, false);
        return;
    }
    const bool yUp = space.a * space.d - space.b * space.c < 0;
    // Bands at least ~16 pixels high on screen. Turned, neighbouring bands would meet along
    // edges of different lengths, which a rasteriser may round apart (a pixel left out): there
    // the picture stays one quad, cut to its ink.
    const bool straight = m.b == 0 && m.c == 0;
    const float bandPx = heightPx * (shape.bands[0].t1 - shape.bands[0].t0);
    const size_t merge = straight ? size_t(std::max(1.0f, std::ceil(16.0f / std::max(bandPx, 1e-3f)))) : shape.bands.size();
    // Image fractions (columns x from the left, rows t from the top) to the unit quad's.
    auto part = [&](float x0, float x1, float t0, float t1, Keep& out) {
        if (command.flipX)
            std::swap(x0, x1), x0 = 1 - x0, x1 = 1 - x1;
        if (command.flipY)
            std::swap(t0, t1), t0 = 1 - t0, t1 = 1 - t1;
        float y0 = yUp ? 1 - t1 : t0, y1 = yUp ? 1 - t0 : t1;
        out = {std::max(keep.x0, x0), std::min(keep.x1, x1), std::max(keep.y0, y0), std::min(keep.y1, y1)};
        return out.x1 > out.x0 && out.y1 > out.y0;
    };
    // Flat parts only where they are worth a batch of their own.
    std::vector<Silhouette::Band>& bands = _bandScratch;
    bands.clear();
    float solidArea = 0;
    for (size_t at = 0; at < shape.bands.size();) {
        Silhouette::Band b = shape.Merged(at, merge);
        if (!straight && !bands.empty()) {
            // One box around all the ink.
            Silhouette::Band& box = bands.back();
            box.t1 = b.t1, box.ink0 = std::min(box.ink0, b.ink0), box.ink1 = std::max(box.ink1, b.ink1);
            continue;
        }
        if (!straight)
            b.solid0 = b.solid1 = 0;
        bands.push_back(b);
        if (b.solid1 > b.solid0)
            solidArea += (b.solid1 - b.solid0) * (b.t1 - b.t0);
    }
    const bool flat = solidArea * heightPx * widthPx >= 12000;
    const bool opaque = OpaqueColour(command);
    Keep k;
    if (flat)
        for (const Silhouette::Band& b : bands)
            if (b.solid1 > b.solid0 && part(b.solid0, b.solid1, b.t0, b.t1, k))
                AddQuad(command, space, Flat(), 1, 1, false, k, opaque);
    for (const Silhouette::Band& b : bands) {
        if (flat && b.solid1 > b.solid0) {
            if (part(b.ink0, b.solid0, b.t0, b.t1, k))
                AddQuad(command, space, r.region, r.w, r.h, true, k, false);
            if (part(b.solid1, b.ink1, b.t0, b.t1, k))
                AddQuad(command, space, r.region, r.w, r.h, true, k, false);
        } else if (part(b.ink0, b.ink1, b.t0, b.t1, k)) {
            AddQuad(command, space, r.region, r.w, r.h, true, k, false);
        }
    }
}

// A vertical gradient as shaded bands between its knots: the colours between them are
// interpolated just as the texture's filtering would, without fetching texels, and bands many
// pixels tall keep the rasteriser's blocks full.
void GeometryBuilder::AddBands(const DrawCommand& command, const Affine& space, const Gradient& gradient,
                               const Keep& keep)
{
    const Affine m = space * command.transform;
    const bool yUp = space.a * space.d - space.b * space.c < 0;
    const float t0 = yUp ? 1 - keep.y1 : keep.y0, t1 = yUp ? 1 - keep.y0 : keep.y1;  // from the top
    const std::vector<float>& knots = gradient.t;
    const size_t n = knots.size();
    auto colourAt = [&](float t) {
        // The texture's filtering: clamped to the edge rows, linear between them.
        size_t j = size_t(std::upper_bound(knots.begin(), knots.end(), t) - knots.begin());
        const size_t i = j == 0 ? 0 : std::min(j - 1, n - 1);
        j = std::min(j, n - 1);
        const float w = j == i ? 0.0f : std::clamp((t - knots[i]) / (knots[j] - knots[i]), 0.0f, 1.0f);
        auto channel = [&](int shift) {
            return (float((gradient.colour[i] >> shift) & 0xff) * (1 - w) + float((gradient.colour[j] >> shift) & 0xff) * w) /
                   255.0f;
        };
        Color tint = command.gradient ? Color::Lerp(command.color, command.color2, t) : command.color;
        return Color{channel(0) * tint.r, channel(8) * tint.g, channel(16) * tint.b, channel(24) * tint.a};
    };
    std::vector<float> ts{t0};
    for (float t : knots)
        if (t > t0 && t < t1)
            ts.push_back(t);
    ts.push_back(t1);
    bool opaque = OpaqueColour(command);
    for (uint32_t c : gradient.colour)
        opaque = opaque && (c >> 24) == 0xff;
    const bool clipped = command.space != DrawSpace::Pixels;
    if (Outside(m, keep, clipped)) {
        ++_culled;
        return;
    }
    Begin(Flat(), clipped, !opaque);
    const float x0 = keep.x0 - 0.5f, x1 = keep.x1 - 0.5f;
    CountFill(m, keep, clipped, false, opaque);
    int previous = -1;
    for (float t : ts) {
        const float y = yUp ? 0.5f - t : t - 0.5f;
        const SDL_Color colour = ToSdl(colourAt(t));
        const int left = Vertex(m.Apply({x0, y}), colour, 0, 0);
        Vertex(m.Apply({x1, y}), colour, 0, 0);
        if (previous >= 0) {
            Triangle(previous, previous + 1, left + 1);
            Triangle(previous, left + 1, left);
        }
        previous = left;
    }
}

// A round glow as rings of shaded triangles: its alpha falls off piecewise linearly between the
// rings, within a couple of colour steps of the picture, and the rasteriser fetches no texels.
void GeometryBuilder::AddGlow(const DrawCommand& command, const Affine& space, const std::vector<Color>& layers,
                              const Keep& keep)
{
    const Affine m = space * command.transform;
    const bool clipped = command.space != DrawSpace::Pixels;
    if (Outside(m, keep, clipped)) {
        ++_culled;
        return;
    }
    const size_t indexFrom = _indices.size();
    constexpr int Rings = 4;
    const float radiusPx = 0.5f * std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)) * ShapePainter::GlowRadius();
    // Where a side strays most from the circle the glow has all but faded.
    const int sides = std::clamp(int(radiusPx / 8.0f), 12, 24);
    const float radius = 0.5f * ShapePainter::GlowRadius();  // in the unit quad
    Begin(Flat(), clipped, true);
    const float kept = (keep.x1 - keep.x0) * (keep.y1 - keep.y0);  // (of the quad: near enough for the disc)
    Tally(double(std::fabs(m.a * m.d - m.b * m.c)) * double(Pi * radius * radius * std::min(1.0f, kept)), false, false);
    // The layers blended one over another at a distance t: one colour and alpha.
    auto colourAt = [&](float t) {
        float r = 0, g = 0, b = 0, a = 0;  // premultiplied
        for (const Color& layer : layers) {
            const float alpha = layer.a * ShapePainter::GlowAlpha(t);
            r = r * (1 - alpha) + layer.r * alpha, g = g * (1 - alpha) + layer.g * alpha;
            b = b * (1 - alpha) + layer.b * alpha, a = a * (1 - alpha) + alpha;
        }
        return a > 0 ? ToSdl(Color{r / a, g / a, b / a, a}) : ToSdl(layers.back().WithAlpha(0));
    };
    const int centre = Vertex(m.Apply({0, 0}), colourAt(0), 0, 0);
    for (int ring = 1; ring <= Rings; ++ring) {
        const float t = float(ring) / float(Rings);
        const SDL_Color colour = colourAt(t);
        for (int side = 0; side < sides; ++side) {
            const float angle = 2.0f * Pi * float(side) / float(sides);
            Vertex(m.Apply({radius * t * std::cos(angle), radius * t * std::sin(angle)}), colour, 0, 0);
        }
    }
    auto at = [&](int ring, int side) { return centre + 1 + (ring - 1) * sides + side % sides; };
    for (int side = 0; side < sides; ++side)
        Triangle(centre, at(1, side), at(1, side + 1));
    for (int ring = 1; ring < Rings; ++ring)
        for (int side = 0; side < sides; ++side) {
            Triangle(at(ring, side), at(ring + 1, side), at(ring + 1, side + 1));
            Triangle(at(ring, side), at(ring + 1, side + 1), at(ring, side + 1));
        }
    // Partly covered by later opaque rectangles (the ground over a low sun): the rings are cut
    // at what is left to draw, so the glow stays flat shading and fills nothing twice.
    if (!(keep.x0 <= 0 && keep.x1 >= 1 && keep.y0 <= 0 && keep.y1 >= 1)) {
        const Vec2 p = m.Apply({keep.x0 - 0.5f, keep.y0 - 0.5f}), q = m.Apply({keep.x1 - 0.5f, keep.y1 - 0.5f});
        ClipSince(indexFrom, std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y));
    }
}

void GeometryBuilder::ClipSince(size_t indexFrom, float x0, float y0, float x1, float y1)
{
    GeometryBatch& batch = _batches.back();
    _clipScratch.assign(_indices.begin() + std::ptrdiff_t(indexFrom), _indices.end());
    batch.indexCount -= int(_indices.size() - indexFrom);
    _indices.resize(indexFrom);
    auto lerp = [](const SDL_Vertex& a, const SDL_Vertex& b, float t) {
        auto mix = [t](Uint8 u, Uint8 v) { return Uint8(std::clamp(int(float(u) + (float(v) - float(u)) * t + 0.5f), 0, 255)); };
        return SDL_Vertex{{a.position.x + (b.position.x - a.position.x) * t, a.position.y + (b.position.y - a.position.y) * t},
                          {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b), mix(a.color.a, b.color.a)},
                          {a.tex_coord.x + (b.tex_coord.x - a.tex_coord.x) * t, a.tex_coord.y + (b.tex_coord.y - a.tex_coord.y) * t}};
    };
    // How far inside each edge of the rectangle: left, right, top, bottom.
    auto inside = [&](const SDL_Vertex& v, int edge) {
        switch (edge) {
        case 0: return v.position.x - x0;
        case 1: return x1 - v.position.x;
        case 2: return v.position.y - y0;
        default: return y1 - v.position.y;
        }
    };
    for (size_t t = 0; t + 2 < _clipScratch.size(); t += 3) {
        SDL_Vertex polygon[2][10];
        int count = 3;
        for (int k = 0; k < 3; ++k)
            polygon[0][k] = _vertices[size_t(batch.firstVertex + _clipScratch[t + size_t(k)])];
        bool whole = true;
        for (int edge = 0; edge < 4; ++edge)
            for (int k = 0; k < 3; ++k)
                whole = whole && inside(polygon[0][k], edge) >= 0;
        if (whole) {
            Triangle(_clipScratch[t], _clipScratch[t + 1], _clipScratch[t + 2]);
            continue;
        }
        // One edge at a time (a triangle cut by four edges has at most seven corners).
        int from = 0;
        for (int edge = 0; edge < 4 && count >= 3; ++edge) {
            const SDL_Vertex* in = polygon[from];
            SDL_Vertex* out = polygon[1 - from];
            int n = 0;
            for (int k = 0; k < count; ++k) {
                const SDL_Vertex& a = in[k];
                const SDL_Vertex& b = in[(k + 1) % count];
                const float da = inside(a, edge), db = inside(b, edge);
                if (da >= 0)
                    out[n++] = a;
                if ((da >= 0) != (db >= 0))
                    out[n++] = lerp(a, b, da / (da - db));
            }
            count = n, from = 1 - from;
        }
        if (count < 3)
            continue;
        int first = -1;
        for (int k = 0; k < count; ++k) {
            _vertices.push_back(polygon[from][k]);
            const int index = batch.vertexCount++;
            if (first < 0)
                first = index;
            if (k >= 2)
                Triangle(first, index - 1, index);
        }
    }
}

// A convex white shape drawn large: its inside as flat colour (without blending when the colour
// is opaque), its edge as a rim that fades to nothing over about the texel and a half the
// picture's filtered edge spans. False (nothing drawn) when it is small on screen, where the one
// textured quad is cheaper than the triangles, or drawn smaller than its picture.
bool GeometryBuilder::AddOutline(const DrawCommand& command, const Affine& space, const Resolved& r)
{
    const ShapeOutline& outline = *r.region.outline;
    const Affine m = space * command.transform;
    const float scaleX = std::hypot(m.a, m.b) / float(std::max(r.w, 1)), scaleY = std::hypot(m.c, m.d) / float(std::max(r.h, 1));
    // Shrunk below its picture, the texture's edge is sharper than a feathered rim would be.
    if (outline.points.size() < 3 || std::hypot(m.a, m.b) * std::hypot(m.c, m.d) < 64.0f * 64.0f ||
        std::max(scaleX, scaleY) < 0.9f || std::min(scaleX, scaleY) < 0.4f)
        return false;
    const bool clipped = command.space != DrawSpace::Pixels;
    if (Outside(m, Keep{}, clipped)) {
        ++_culled;
        return true;
    }
    const bool yUp = space.a * space.d - space.b * space.c < 0;
    auto toPixels = [&](Vec2 t) {
        float x = t.x / float(r.w), y = t.y / float(r.h);
        if (command.flipX)
            x = 1 - x;
        if (command.flipY)
            y = 1 - y;
        return m.Apply({x - 0.5f, yUp ? 0.5f - y : y - 0.5f});
    };
    // Fewer points where the shape is small on screen: about one every 32 pixels of its edge
    // (a chord then strays under a pixel from the curve, inside the soft rim).
    const std::vector<Vec2>& all = outline.points;
    float perimeter = 0;
    for (size_t i = 1; i < all.size(); ++i)
        perimeter += Vec2::Distance(toPixels(all[i - 1]), toPixels(all[i]));
    const size_t wanted = std::clamp(size_t(perimeter / 32.0f), size_t(outline.closed ? 12 : 8), all.size());
    const size_t stride = std::max<size_t>(1, all.size() / wanted);
    std::vector<Vec2>& points = _linePoints;
    points.clear();
    for (size_t i = 0; i < all.size(); i += stride)
        points.push_back(all[i]);
    if (!outline.closed && points.back().x != all.back().x)
        points.push_back(all.back());
    const size_t n = points.size();
    Vec2 centre{0, 0};
    for (const Vec2& p : points)
        centre = centre + p;
    centre = centre * (1.0f / float(n));
    // Outward normals of the edges, in texels.
    auto normal = [&](Vec2 a, Vec2 b) {
        Vec2 d = (b - a).Normalized(), out{d.y, -d.x};
        return Vec2::Dot(out, (a + b) * 0.5f - centre) < 0 ? out * -1.0f : out;
    };
    // Half the soft edge, in texels: the picture's ramp widened by its filtering, and at least
    // half a pixel on screen.
    const float feather = std::max(0.75f, 0.5f / std::max(std::min(scaleX, scaleY), 1e-3f));
    _rimInner.clear(), _rimOuter.clear();
    for (size_t i = 0; i < n; ++i) {
        const bool first = i == 0, last = i + 1 == n;
        Vec2 offset;
        if (!outline.closed && (first || last)) {
            // The ends slide along the image's edge, where the picture is cut straight.
            const Vec2 along = (first ? points[0] - points[n - 1] : points[n - 1] - points[0]).Normalized();
            const Vec2 edge = first ? normal(points[0], points[1]) : normal(points[n - 2], points[n - 1]);
            offset = along * (1.0f / std::max(Vec2::Dot(along, edge), 0.25f));
        } else {
            const Vec2 before = normal(points[(i + n - 1) % n], points[i]), after = normal(points[i], points[(i + 1) % n]);
            const Vec2 miter = (before + after).Normalized();
            offset = miter * (1.0f / std::max(Vec2::Dot(miter, after), 0.25f));
        }
        _rimInner.push_back(toPixels(points[i] - offset * feather));
        _rimOuter.push_back(toPixels(points[i] + offset * feather));
    }
    auto area = [](const std::vector<Vec2>& ring) {
        double sum = 0;
        for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
            sum += double(ring[j].x) * ring[i].y - double(ring[i].x) * ring[j].y;
        return std::fabs(sum) * 0.5;
    };
    const bool opaque = OpaqueColour(command);
    const SDL_Color solid = ToSdl(command.color), clear = ToSdl(command.color.WithAlpha(0));
    const double inside = area(_rimInner), rim = std::max(0.0, area(_rimOuter) - inside);
    Tally(inside, false, opaque);
    Tally(rim, false, false);
    // The inside: a fan from the middle (the straight cut of an open outline closes it).
    Begin(Flat(), clipped, !opaque);
    const int middle = Vertex(toPixels(centre), solid, 0, 0);
    for (size_t i = 0; i < n; ++i)
        Vertex(_rimInner[i], solid, 0, 0);
    for (size_t i = 0; i < n; ++i)
        Triangle(middle, middle + 1 + int(i), middle + 1 + int((i + 1) % n));
    // The rim, inner edge solid, outer edge clear.
    Begin(Flat(), clipped, true);
    const int base = Vertex(_rimInner[0], solid, 0, 0);
    Vertex(_rimOuter[0], clear, 0, 0);
    for (size_t i = 1; i < n; ++i) {
        Vertex(_rimInner[i], solid, 0, 0);
        Vertex(_rimOuter[i], clear, 0, 0);
    }
    const size_t segments = outline.closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const int a = base + 2 * int(i), b = base + 2 * int((i + 1) % n);
        Triangle(a, a + 1, b + 1);
        Triangle(a, b + 1, b);
    }
    return true;
}

bool GeometryBuilder::LargestOpaque(SDL_FRect& rect) const
{
    float best = 0;
    for (const Occluder& o : _occluders)
        if ((o.x1 - o.x0) * (o.y1 - o.y0) > best) {
            best = (o.x1 - o.x0) * (o.y1 - o.y0);
            rect = {o.x0, o.y0, o.x1 - o.x0, o.y1 - o.y0};
        }
    return best > 0;
}

bool GeometryBuilder::Outside(const Affine& m, const Keep& keep, bool clipped) const
{
    const Vec2 p = m.Apply({keep.x0 - 0.5f, keep.y0 - 0.5f}), q = m.Apply({keep.x1 - 0.5f, keep.y1 - 0.5f});
    const Vec2 r = m.Apply({keep.x1 - 0.5f, keep.y0 - 0.5f}), s = m.Apply({keep.x0 - 0.5f, keep.y1 - 0.5f});
    const SDL_FRect& b = _bounds[clipped ? 1 : 0];
    return std::max({p.x, q.x, r.x, s.x}) < b.x || std::max({p.y, q.y, r.y, s.y}) < b.y ||
           std::min({p.x, q.x, r.x, s.x}) > b.x + b.w || std::min({p.y, q.y, r.y, s.y}) > b.y + b.h || b.w <= 0 ||
           b.h <= 0;
}

void GeometryBuilder::CountFill(const Affine& m, const Keep& keep, bool clipped, bool textured, bool opaque)
{
    // What the rasteriser fills: the kept part, inside the clip area (a turned quad is counted whole).
    double area = double(std::fabs(m.a * m.d - m.b * m.c)) * double(keep.x1 - keep.x0) * double(keep.y1 - keep.y0);
    if (Upright(m)) {
        const Vec2 p = m.Apply({keep.x0 - 0.5f, keep.y0 - 0.5f}), q = m.Apply({keep.x1 - 0.5f, keep.y1 - 0.5f});
        const SDL_FRect& b = _bounds[clipped ? 1 : 0];
        const float w = std::min(std::max(p.x, q.x), b.x + b.w) - std::max(std::min(p.x, q.x), b.x);
        const float h = std::min(std::max(p.y, q.y), b.y + b.h) - std::max(std::min(p.y, q.y), b.y);
        area = w > 0 && h > 0 ? double(w) * double(h) : 0.0;
    }
    Tally(area, textured, opaque);
}

void GeometryBuilder::Tally(double area, bool textured, bool opaque)
{
    _filled += area;
    _fillByKind[(textured ? 2 : 0) + (opaque ? 0 : 1)] += area;
}

void GeometryBuilder::Begin(const AtlasRegion& region, bool clipped, bool blended, bool nearest)
{
    const bool premultiplied = region.premultiplied || (_premultiplyFlat && blended && !region.texture);
    if (_batches.empty() || _batches.back().texture != region.texture || _batches.back().clipped != clipped ||
        _batches.back().blended != blended || _batches.back().premultiplied != premultiplied ||
        _batches.back().nearest != nearest) {
        GeometryBatch batch;
        batch.premultiplied = premultiplied;
        batch.nearest = nearest;
        batch.texture = region.texture;
        batch.clipped = clipped;
        batch.blended = blended;
        batch.firstVertex = int(_vertices.size());
        batch.firstIndex = int(_indices.size());
        _batches.push_back(batch);
    }
    _currentPage = region.page;
}

int GeometryBuilder::Vertex(Vec2 position, SDL_Color color, float u, float v)
{
    if (_folding) {
        // Seen through the veil: the colour moves towards the veil's by its alpha.
        const float a = _veil.colour.a;
        auto through = [&](Uint8 channel, float veil) {
            return Uint8(std::clamp(int(float(channel) * (1 - a) + veil * 255.0f * a + 0.5f), 0, 255));
        };
        color = {through(color.r, _veil.colour.r), through(color.g, _veil.colour.g), through(color.b, _veil.colour.b), color.a};
    }
    GeometryBatch& batch = _batches.back();
    if (batch.premultiplied && !batch.texture) {
        auto times = [a = int(color.a)](Uint8 c) { return Uint8((int(c) * a + 127) / 255); };
        color = {times(color.r), times(color.g), times(color.b), color.a};
    }
    _vertices.push_back({{position.x, position.y}, color, {u, v}});
    return batch.vertexCount++;
}

void GeometryBuilder::Triangle(int a, int b, int c)
{
    _indices.insert(_indices.end(), {a, b, c});
    _batches.back().indexCount += 3;
}

void GeometryBuilder::AddQuad(const DrawCommand& command, const Affine& space, const AtlasRegion& picture,
                              int imageW, int imageH, bool textured, const Keep& asked, bool opaque)
{
    if (textured && !picture.texture)
        return;
    Affine m = space * command.transform;
    Keep keep = asked;
    // The image stands upright on screen: in a y-up space (the camera's) its top row is at +0.5.
    const bool yUp = space.a * space.d - space.b * space.c < 0;
    const AtlasRegion* texels = &picture;
    AtlasRegion whole;
    const bool exact = textured && picture.pixelExact && Upright(m) && imageW > 0 && imageH > 0;
    if (exact) {
        // Texel for pixel: the whole texture at its own size, its corner on a whole pixel (it
        // was painted with the box's place between pixels, so what it shows lands where it
        // would have been drawn), shown up to the pixels where the box's right and bottom edges
        // fall (a column, up to where the next begins).
        const float left = m.tx - 0.5f * std::fabs(m.a), top = m.ty - 0.5f * std::fabs(m.d);
        const float shownW = std::round(left + picture.shownX1 * std::fabs(m.a)) - std::round(left);
        const float shownH = std::round(top + std::fabs(m.d)) - std::round(top);
        m.a = std::copysign(float(imageW), m.a);
        m.d = std::copysign(float(imageH), m.d);
        m.tx = std::round(left) + 0.5f * float(imageW);
        m.ty = std::round(top) + 0.5f * float(imageH);
        whole = picture;
        whole.u0 = whole.v0 = 0, whole.u1 = whole.v1 = 1;
        texels = &whole;
        if (m.a > 0 && shownW < float(imageW))
            keep.x1 = std::min(keep.x1, shownW / float(imageW));
        if (shownH < float(imageH)) {
            const float rows = shownH / float(imageH);
            if (yUp)
                keep.y0 = std::max(keep.y0, 1 - rows);
            else
                keep.y1 = std::min(keep.y1, rows);
        }
        if (keep.x1 <= keep.x0 || keep.y1 <= keep.y0)
            return;
    }
    const AtlasRegion& region = *texels;
    const bool clipped = command.space != DrawSpace::Pixels;

    if (Outside(m, keep, clipped)) {
        ++_culled;
        return;
    }

    // A grid of up to 4×4 vertices: columns at xs (quad units) / us (image fractions), rows at
    // ts (0 at the image's top edge) / vs.
    float xs[4], us[4], ts[4], vs[4];
    int n = 2;
    const float su0 = command.uv.x, su1 = command.uv.x + command.uv.w;
    const float sv0 = command.uv.y, sv1 = command.uv.y + command.uv.h;
    // Only what no later opaque rectangle covers (all of it unless Uncovered cut it).
    xs[0] = keep.x0 - 0.5f, xs[1] = keep.x1 - 0.5f;
    us[0] = su0 + keep.x0 * (su1 - su0), us[1] = su0 + keep.x1 * (su1 - su0);
    const float t0 = yUp ? 1 - keep.y1 : keep.y0, t1 = yUp ? 1 - keep.y0 : keep.y1;
    ts[0] = t0, ts[1] = t1;
    vs[0] = sv0 + t0 * (sv1 - sv0), vs[1] = sv0 + t1 * (sv1 - sv0);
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

    // Every pixel centre on a texel's centre: sampling the nearest texel gives what filtering
    // would, for less work.
    const bool sliced = command.sliceBorderPx > 0 && command.sliceUnitsPerPx > 0;
    Begin(region, clipped, !opaque, exact && !sliced && command.uv == Rect{0, 0, 1, 1});
    CountFill(m, keep, clipped, textured && region.texture, opaque);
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
    // A thread a few pixels thin shows no round end: its ends stay square (far fewer triangles).
    const bool roundEnds = width > 3.0f;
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
            if (roundEnds)
                Fan(p, std::atan2(n.y, n.x), Pi, core, outer, solid, edge, u, v);
        } else {
            const Vec2 n = Perpendicular(dIn);
            ends[k] = section(p, n);
            if (roundEnds)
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
