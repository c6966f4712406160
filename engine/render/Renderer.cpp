// Abracadino — renderer base.
#include "engine/render/Renderer.h"

#include "engine/render/Graphics.h"

namespace engine {

// Fills in the space, layer and order that renderers' commands start from. The layer id is kept
// until the name differs from the one it was looked up for, which also catches direct writes to
// sortingLayerName.
void Renderer::SetSortingLayer(std::string name) { sortingLayerName = std::move(name); }

int Renderer::sortingLayerId() const
{
    if (_layerId < 0 || _layerIdName != sortingLayerName) {
        _layerId = Graphics::SortingLayer(sortingLayerName);
        _layerIdName = sortingLayerName;
    }
    return _layerId;
}

DrawCommand Renderer::MakeCommand(DrawKind kind) const
{
    DrawCommand c;
    c.kind = kind;
    c.space = space;
    c.sortingLayer = int16_t(sortingLayerId());
    c.orderInLayer = int16_t(sortingOrder);
    return c;
}

} // namespace engine
