// Abracadino — a cloud drifting across the sky, back to its start once it has left the view.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

class Nube : public engine::Component {
public:
    // World units per second; the sign is the direction (negative drifts left).
    float Velocidad = 0;

    void Start() override;
    void Update() override;
    const char* TypeName() const override { return "Nube"; }

    engine::Vec3 posInicial() const { return _posInicial; }

private:
    // Whether the cloud's picture overlaps the main camera's view.
    bool Seen() const;

    engine::Vec3 _posInicial;
    engine::Vec3 _pos;
    bool _seen = false;
};
