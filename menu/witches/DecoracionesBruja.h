// Abracadino — small scripts of the witches' screens: the ogre pacing before witch 1's jail and the
// egg that appears in the house once witch 4 is free.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Animator;
}

class MovimientoOgro1 : public engine::Component {
public:
    engine::Ref<engine::GameObject> _elementoinicio;
    engine::Ref<engine::GameObject> _elementofinal;
    float Velocidad = 2;

    void Awake() override;
    // Walks only while witch 1 is still at her fourth state or before.
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    const char* TypeName() const override { return "MovimientoOgro1"; }

private:
    engine::Routine Andar();
    engine::Vec3 _inicio, _final;
    engine::Ref<engine::Animator> _anim;
    engine::RoutineId _andar;
    float _sinTocar = 0;
};

class HuevoCasaBruja : public engine::Component {
public:
    void OnEnable() override;
    const char* TypeName() const override { return "HuevoCasaBruja"; }
};
