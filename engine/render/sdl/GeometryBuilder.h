// Abracadino — turns a sorted draw list into textured triangles, batched by texture and clip.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/sdl/TextureAtlas.h"

namespace engine::sdl {

// Where the builder finds the pixels of a sprite; the backend answers (and uploads lazily).
class SpriteSource {
public:
    virtual ~SpriteSource() = default;
    // The sprite's texture region and image size, ready to draw; false when it draws nothing.
    virtual bool Region(SpriteId id, AtlasRegion& region, int& widthPx, int& heightPx) = 0;
    // A white texel on that atlas page (or page 0), for fills and lines.
    virtual AtlasRegion White(int page) = 0;
};

// Consecutive triangles with one texture, one clip and one blending; drawn with one
// SDL_RenderGeometry call.
struct GeometryBatch {
    SDL_Texture* texture = nullptr;
    bool clipped = false;      // World and Screen clip to the viewport; Pixels cover the output
    bool blended = true;       // false: every pixel is opaque and simply replaces what was there
    bool premultiplied = false; // the texture's colours are premultiplied by alpha
    bool nearest = false;       // texel for pixel: the nearest texel is what filtering would give
    int firstVertex = 0, vertexCount = 0;
    int firstIndex = 0, indexCount = 0;
};

class GeometryBuilder {
public:
    // Replaces the previous frame's geometry. Keeps the list's order: a batch ends whenever the
    // texture, the clip or the blending changes. Opaque quads are drawn without blending, and
    // what a later opaque, upright rectangle covers is left out (trimmed or dropped whole): the
    // picture is the same, with fewer pixels filled.
    void Build(const DrawList& list, const View& view, SpriteSource& source);
    // Neither turned nor sheared: the quad is a rectangle with sides along the pixel grid (a
    // pixel-exact picture is then drawn texel for pixel).
    static bool Upright(const Affine& m);

    const std::vector<SDL_Vertex>& Vertices() const { return _vertices; }
    // Indices count from their batch's first vertex.
    const std::vector<int>& Indices() const { return _indices; }
    const std::vector<GeometryBatch>& Batches() const { return _batches; }
    int CulledCommands() const { return _culled; }
    // Commands left out or cut because later opaque rectangles cover them.
    int CoveredCommands() const { return _covered; }
    int TrimmedCommands() const { return _trimmed; }
    // Pixels the quads cover (before clipping), a measure of the frame's fill.
    double FilledPixels() const { return _filled; }
    // Each command's share of FilledPixels, in the list's order.
    const std::vector<double>& CommandFill() const { return _commandFill; }
    // The part of it filled from a texture with blending (the dearest kind).
    const std::vector<double>& CommandTexturedFill() const { return _commandTextured; }
    // And the triangles it took.
    const std::vector<int>& CommandTriangles() const { return _commandTriangles; }
    // FilledPixels by kind: flat opaque, flat blended, textured opaque, textured blended (the
    // rasteriser's cost per pixel grows in that order).
    const std::array<double, 4>& FillByKind() const { return _fillByKind; }
    // After a Build: whether an opaque picture covers the whole output (nothing of a clear
    // would show).
    bool CoversOutput() const { return _coversOutput; }
    // After a Build: the largest opaque rectangle drawn, in pixels (false when there is none).
    bool LargestOpaque(SDL_FRect& rect) const;
    // SDL's software renderer draws axis-aligned quads as whole-pixel copies, truncating each
    // one's size: the cells of a nine-slice then show seams unless their edges sit on pixels.
    void SetSnapSlicesToPixels(bool snap) { _snapSlices = snap; }
    // Large pictures drawn only where they have ink, their solid white middle as flat colour
    // (upright pictures in bands; a turned one as one quad cut to its ink).
    void SetCutToInk(bool cut) { _cutToInk = cut; }
    // Blended flat colour with its colours premultiplied by alpha (drawn with "one, one minus
    // source alpha"): the same pixels, which llvmpipe fills quicker than alpha blending.
    void SetPremultiplyFlat(bool premultiply) { _premultiplyFlat = premultiply; }

private:
    // The part of a quad still to draw, as fractions of the unit quad along its own x and y.
    struct Keep {
        float x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    };
    struct Occluder {
        size_t index;
        float x0, y0, x1, y1;
    };
    struct Resolved {
        AtlasRegion region;
        int w = 0, h = 0;
        bool ok = false;
    };
    // A veil folded into the colours under it: commands from `from` up to the veil's `index`.
    struct Veil {
        size_t from = SIZE_MAX, index = SIZE_MAX;
        Color colour;
    };
    Veil _veil;
    bool _folding = false;
    bool Foldable(const DrawCommand& command, const Resolved& r) const;
    void FindVeil(const DrawList& list, const View& view);
    std::vector<double> _commandFill, _commandTextured;
    std::vector<int> _commandTriangles;
    std::vector<Vec2> _rimInner, _rimOuter;
    std::array<double, 4> _fillByKind{};
    // One glow, or several drawn on one another with the same transform (their colours, back to
    // front).
    // What is drawn of it is cut to `keep` (the rest is covered).
    void AddGlow(const DrawCommand& command, const Affine& space, const std::vector<Color>& layers, const Keep& keep);
    // The triangles built since `indexFrom` (in the last batch) cut to a rectangle of pixels.
    void ClipSince(size_t indexFrom, float x0, float y0, float x1, float y1);
    std::vector<int> _clipScratch;
    std::vector<Color> _glowLayers;
    bool AddOutline(const DrawCommand& command, const Affine& space, const Resolved& r);
    // Whether the kept part of the quad lies wholly outside its clip area.
    bool Outside(const Affine& m, const Keep& keep, bool clipped) const;
    void CountFill(const Affine& m, const Keep& keep, bool clipped, bool textured, bool opaque);
    // Pixels filled, by kind (FillByKind).
    void Tally(double area, bool textured, bool opaque);
    void FindOccluders(const DrawList& list, const View& view, SpriteSource& source);
    // False when later opaque rectangles cover the quad entirely; else what is left to draw.
    bool Uncovered(const Affine& m, bool clipped, bool sliced, Keep& keep);
    void AddSprite(const DrawCommand& command, const Affine& space, const Resolved& r, const Keep& keep);
    void AddSilhouette(const DrawCommand& command, const Affine& space, const Resolved& r, const Keep& keep);
    void AddBands(const DrawCommand& command, const Affine& space, const Gradient& gradient, const Keep& keep);
    void AddQuad(const DrawCommand& command, const Affine& space, const AtlasRegion& region, int imageW,
                 int imageH, bool textured, const Keep& keep, bool opaque);
    void AddLine(const DrawCommand& command, const Affine& space, const DrawList& list, const AtlasRegion& white);
    void Begin(const AtlasRegion& region, bool clipped, bool blended = true, bool nearest = false);
    int Vertex(Vec2 position, SDL_Color color, float u, float v);
    void Triangle(int a, int b, int c);
    void Fan(Vec2 centre, float angle0, float sweep, float core, float outer, SDL_Color color, SDL_Color edge,
             float u, float v);

    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    std::vector<GeometryBatch> _batches;
    std::vector<Vec2> _linePoints;
    int _currentPage = -1;
    SDL_FRect _bounds[2]{};  // culling area per clip state
    int _culled = 0, _covered = 0, _trimmed = 0;
    double _filled = 0;
    std::vector<Resolved> _resolved;     // per command: its sprite's region
    std::vector<Occluder> _occluders;    // in list order
    std::vector<Silhouette::Band> _bandScratch;
    size_t _firstLater = 0;              // first occluder after the command being built
    bool _snapSlices = false;
    bool _coversOutput = false;
    bool _cutToInk = false;
    bool _premultiplyFlat = false;
};

} // namespace engine::sdl
