// Abracadino — the credits, "creditos": the freed witches and the dinosaur under a turning halo,
// thanks, what the game is made with, confetti, and the way back to the menu.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Animator;
class ParticleSystem;
} // namespace engine

// The return button: the camera's animation leaves, and a second later the menu comes.
class BotonVolverCreditos : public engine::Component {
public:
    BotonVolverCreditos();
    void Start() override;
    void OnTouchDown() override;
    void OnTouchUp(bool over) override;
    const char* TypeName() const override { return "BotonVolverCreditos"; }
    void _cargarMenu();

    static constexpr const char* CallCargarMenu = "_cargarMenu";

private:
    engine::Ref<engine::Animator> _animCamera;
    bool _saliendo = false;
};

// Three confetti effects, "Confetti1" to "Confetti3", played together by an animation event.
class Animation_Confetti : public engine::Component {
public:
    Animation_Confetti();
    void Start() override;
    void ActivarConfetti();
    const char* TypeName() const override { return "Animation_Confetti"; }

    static constexpr const char* CallActivarConfetti = "ActivarConfetti";

private:
    std::vector<engine::Ref<engine::ParticleSystem>> _animationConfetti;
};

namespace scenes {

void RegisterCreditosScene();

} // namespace scenes
