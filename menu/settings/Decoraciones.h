// Abracadino — the small scripts that decorate the menu and the credits: the credits' return
// button, the confetti and the rotating halo.
#pragma once

#include <array>

#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

// The credits' way home: the camera plays its way out, and a second later the menu loads on its
// title.
class BotonVolverCreditos : public engine::Component {
public:
    static constexpr const char* CallCargarMenu = "_cargarMenu";
    // Called before the first frame: finds the animator of "Main Camera".
    void Start() override;
    // Called when a touch is released on the button.
    void OnTouchUp(bool over) override;
    void _cargarMenu();
    const char* TypeName() const override { return "BotonVolverCreditos"; }

private:
    engine::Ref<engine::Animator> _animCamera;
    bool _saliendo = false;
};

// Three confetti bursts ("Confetti1" to "Confetti3"), played together by an animation event.
class Animation_Confetti : public engine::Component {
public:
    static constexpr const char* CallActivarConfetti = "ActivarConfetti";
    // Called before the first frame: finds the three effects and puts them on the "FX" layer.
    void Start() override;
    void ActivarConfetti();
    const char* TypeName() const override { return "Animation_Confetti"; }

private:
    std::array<engine::Ref<engine::ParticleSystem>, 3> _animationConfetti;
};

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
