// Abracadino — turns a sorted draw list into textured triangles, batched by texture and clip.
#pragma once

#include <SDL.h>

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

// Consecutive triangles with one texture and one clip; drawn with one SDL_RenderGeometry call.
struct GeometryBatch {
    SDL_Texture* texture = nullptr;
    bool clipped = false;      // World and Screen clip to the viewport; Pixels cover the output
    int firstVertex = 0, vertexCount = 0;
    int firstIndex = 0, indexCount = 0;
};

class GeometryBuilder {
public:
    // Replaces the previous frame's geometry. Keeps the list's order: a batch ends whenever the
    // texture or the clip changes.
    void Build(const DrawList& list, const View& view, SpriteSource& source);

    const std::vector<SDL_Vertex>& Vertices() const { return _vertices; }
    // Indices count from their batch's first vertex.
    const std::vector<int>& Indices() const { return _indices; }
    const std::vector<GeometryBatch>& Batches() const { return _batches; }
    int CulledCommands() const { return _culled; }
    // SDL's software renderer draws axis-aligned quads as whole-pixel copies, truncating each
    // one's size: the cells of a nine-slice then show seams unless their edges sit on pixels.
    void SetSnapSlicesToPixels(bool snap) { _snapSlices = snap; }

private:
    void AddQuad(const DrawCommand& command, const Affine& space, const AtlasRegion& region, int imageW,
                 int imageH, bool textured);
    void AddLine(const DrawCommand& command, const Affine& space, const DrawList& list, const AtlasRegion& white);
    void Begin(const AtlasRegion& region, bool clipped);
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
    int _culled = 0;
    bool _snapSlices = false;
};

} // namespace engine::sdl
