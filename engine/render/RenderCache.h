// Abracadino — a group of still pictures drawn as one: painted once into a texture of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Object.h"

namespace engine {

class SpriteRenderer;

// Put on an object whose pictures never move against it (a tile of a scenery strip, a sky):
// the sprites below it are painted into one texture the first time they show and the frame then
// draws that single picture, wherever the object goes. What the sprites would draw is checked
// every frame, and a change (a new colour, a picture switched) paints the texture again.
//
// The group is drawn at the lowest sorting order of its sprites, in their one sorting layer, so
// nothing else of that layer may sort between its lowest and highest order. Where the renderer
// cannot paint into textures (the off-screen software renderer of headless runs), or the group
// holds other kinds of renderers, several layers or screen-space sprites, the sprites simply
// draw themselves.
class RenderCache : public Renderer {
public:
    // The group is painted in columns this wide (world units): only the columns in sight keep a
    // texture, so a long tile scrolling past holds little more than the screen's width.
    float columnUnits = 4;
    // When set (w > 0): only this part of the group, in its own units, is painted and drawn
    // (a rainbow whose lower half always lies under the ground).
    Rect clip{0, 0, 0, 0};

    void Draw(DrawList& list) override;
    void OnDisable() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "RenderCache"; }

    // How often the group was painted (tests and benchmarks).
    int paints() const { return _paints; }
    bool active() const { return !_columns.empty(); }

private:
    bool Gather(std::vector<SpriteRenderer*>& parts);
    void Hold(const std::vector<SpriteRenderer*>& parts);
    void LetGo();

    struct Column {
        SpriteId id = 0;
        Rect area;  // in the group's units
    };
    DrawList _local;
    std::vector<Ref<SpriteRenderer>> _held;
    std::vector<Column> _columns;
    uint64_t _hash = 0;
    int _paints = 0;
};

} // namespace engine
