// Abracadino — the dinosaurs sliding into place on the title and in the house, easing towards
// where they belong (animation events start each slide).
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

class FamiliaAnimations : public engine::Component {
public:
    engine::Vec3 desiredPosition;
    float _damping = 4;
    // Closer than this to where it glides, a figure is there (a third of a pixel on 720 rows).
    static constexpr float LlegadaUnidades = 0.004f;
    engine::Vec3 _posicioninicialDinoPortada, _posicionfinalDinoPortada;
    engine::Vec3 _posicioninicialDinosCasaBruja, _posicionfinalDinosCasaBruja;

    void Awake() override;
    void Update() override;
    const char* TypeName() const override { return "FamiliaAnimations"; }

    void DinoPortadaAnimar();
    void DinosCasaBrujasAnimar();
    void DinosCasaBrujasSalir();
    void DinosPortadaResetear();
    void DinosPortadaResetearAhora();

private:
    bool _mover = false;
};
