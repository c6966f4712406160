// Abracadino — one slot of the bonus counter: the letter hollow, filled, and a copy that flies
// to the star counter when five are full.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class ParticleSystem;
class TextRenderer;
} // namespace engine

class FormaBonus : public engine::Component {
public:
    engine::Ref<engine::TextRenderer> Hueco;   // the letter drawn hollow
    engine::Ref<engine::TextRenderer> Relleno; // the letter drawn filled
    engine::Ref<engine::TextRenderer> LetraFX; // the copy that flies
    engine::Ref<engine::ParticleSystem> FX;

    // On creation every letter is hidden until bonus mode shows the slots.
    void Awake() override;
    // First frame: the run's font for all three, the witch's colour for the filled ones.
    void Start() override;
    const char* TypeName() const override { return "FormaBonus"; }

    // The three letters become this one; the effect goes to the "FX" layer.
    void SetLetra(const std::string& letra);
    void MostrarHueco();
    void Rellenar();
    bool relleno() const;
};
