// Abracadino — the base of everything that draws: a sorting layer, an order, and a draw hook.
#pragma once

#include <string>

#include "engine/render/DrawList.h"
#include "engine/scene/Component.h"

namespace engine {

class Renderer : public Component {
public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    DrawSpace space = DrawSpace::World;

    void SetSortingLayer(std::string name);
    int sortingLayerId() const;

    // Set while a RenderCache above draws this renderer as part of its one picture.
    bool drawnByGroup = false;

    // Called once per drawn frame on enabled renderers of active objects: append commands.
    virtual void Draw(DrawList& list) = 0;
    // The world-space box of what it draws (for picking and culling); empty when unknown.
    virtual Rect Bounds() const { return {}; }

protected:
    DrawCommand MakeCommand(DrawKind kind) const;

private:
    mutable int _layerId = -1;
    mutable std::string _layerIdName;
};

} // namespace engine
