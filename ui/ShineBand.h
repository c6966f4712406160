// Abracadino — the shine band's look: the properties a shine script writes, and the soft
// diagonal gleam drawn from them over the sprite of the same object.
#pragma once

#include <map>
#include <string_view>

#include "engine/math/Math.h"
#include "engine/render/Renderer.h"

namespace engine {
class GameObject;
class SpriteRenderer;
} // namespace engine

struct ShineVector {
    float x = 0, y = 0, z = 0, w = 0;
};

// Stands in for a shine shader: "_ShinePercentage" (where the band is across the sprite, 0 its
// left edge and 1 its right), "_Slope" (how far the band leans: horizontal shift per sprite
// height), "_ShineWidth" (as a fraction of the sprite's width), "_ShowShine" (0 or 1) and "_Rect"
// (the sprite's rectangle in its image; empty means not set up). There is no stencil: the band
// is drawn only along the part of its line inside the sprite's box, and fades towards the sides.
class ShineBand : public engine::Renderer {
public:
    engine::Color color = engine::Color::White().WithAlpha(0.65f);
    // Fraction of the box kept clear on every side, for sprites that do not fill their box
    // (a star, an emoji).
    float inset = 0;

    static int PropertyToID(std::string_view name);
    void SetFloat(int id, float value) { _values[id] = {value, 0, 0, 0}; }
    void SetVector(int id, ShineVector value) { _values[id] = value; }
    float GetFloat(int id) const;
    ShineVector GetVector(int id) const;

    // Draws just above the sprite of this object, in its layer and space.
    void Draw(engine::DrawList& list) override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "ShineBand"; }

private:
    std::map<int, ShineVector> _values;
    engine::SpriteId _dot = 0;
};

// The sprite a shine sweeps across, with the band drawn over it (added once, just above it).
struct ShineTarget {
    engine::SpriteRenderer* sprite = nullptr;
    bool world = false; // a world sprite rather than one of the interface
    ShineBand* band = nullptr;
};
ShineTarget AttachShineBand(engine::GameObject* object);

