// Abracadino — the hint marker: it fades in when asked and keeps itself just below the shape
// that is about to reach the player.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class SpriteRenderer;
}

class AyudaGameplay : public engine::Component {
public:
    static constexpr const char* CallMostrar = "Mostrar";

    int MascaraFormas = 0; // layers of the shapes it looks for

    void Awake() override;
    void Start() override;
    void Update() override;
    const char* TypeName() const override { return "AyudaGameplay"; }

    // false hides the marker at once; true lets it fade in.
    void Mostrar(bool visible);

    bool visible() const { return _visible; }
    engine::Color color() const { return _color; }

private:
    engine::Ref<engine::SpriteRenderer> _sprite;
    engine::Color _color = engine::Color::White();
    engine::Vec3 _position;
    bool _visible = false;
    engine::Vec2 _areaMin, _areaMax; // the search area's corners
};
