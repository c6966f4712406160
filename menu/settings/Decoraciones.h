// Abracadino — the rotating halo that decorates the menu and the credits.
#pragma once

#include <array>

#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

// Turns its object clockwise on the screen, speedRotate degrees a second. Like the menu's other
// ambient animations it rests after 30 s without a touch, so an idle screen draws nothing.
class animation_halo : public engine::Component {
public:
    float speedRotate = 30;
    explicit animation_halo(float velocidad = 30) : speedRotate(velocidad) {}
    // Called every frame.
    void Update() override;
    const char* TypeName() const override { return "animation_halo"; }

private:
    float _sinTocar = 0;
};
