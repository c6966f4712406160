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
    void Draw(DrawList& list) override;
    void OnDisable() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "RenderCache"; }

    // How often the group was painted (tests and benchmarks).
    int paints() const { return _paints; }
    bool active() const { return _baked != 0; }

private:
    bool Gather(std::vector<SpriteRenderer*>& parts);
    void Hold(const std::vector<SpriteRenderer*>& parts);
    void LetGo();

    DrawList _local;
    std::vector<Ref<SpriteRenderer>> _held;
    SpriteId _baked = 0;
    uint64_t _hash = 0;
    int _paints = 0;
};

} // namespace engine
