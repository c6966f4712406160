// Abracadino — the shine band's look: the properties a shine script writes, and the soft
// diagonal gleam drawn from them over the sprite of the same object.
#pragma once

#include "engine/scene/Object.h"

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

// What a shine script holds: the sprite it sweeps across, the band drawn over it (added once, just
// above it), and the band's property ids.
class ShineLink {
public:
    int percentageId = 0, slopeId = 0, widthId = 0, showId = 0, rectId = 0;

    // Finds the object's sprite and its band (adding the band when missing).
    void Attach(engine::GameObject* object);
    ShineBand* band() const { return _band.Get(); }
    // Writes the part of the image the sprite shows to the band; false, with a log line, when
    // there is no sprite or band.
    bool WriteRect() const;
    void Write(int id, float value) const;

private:
    engine::Ref<engine::SpriteRenderer> _sprite; // a world sprite or an interface image
    engine::Ref<ShineBand> _band;
};

