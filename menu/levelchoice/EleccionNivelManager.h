// Abracadino — the level choice scene: a column of level buttons, the chosen one lit with the
// play button beside it; play starts the scene's closing animation, which loads the next scene.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace engine {
class Animator;
class SpriteRenderer;
class TextRenderer;
} // namespace engine

class EleccionNivelManager : public engine::Component {
public:
    // ---- Designer data.
    engine::Ref<engine::GameObject> BotonPlay;
    // The background of each level button, index = level.
    std::vector<engine::Ref<engine::SpriteRenderer>> FondosBoton;
    engine::Color ColorActivo = engine::Color::White(), ColorInactivo = engine::Color::White();
    engine::Color ColorFondoActivo = engine::Color::White(), ColorFondoInactivo = engine::Color::White();

    static EleccionNivelManager* Instance() { return s_instance; }

    EleccionNivelManager();
    ~EleccionNivelManager() override;
    // Takes its animator; being here counts as having seen the intro.
    void Awake() override;
    // Registers the singleton; with a game manager, logs the level and lights its button.
    void OnEnable() override;
    void OnDisable() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "EleccionNivelManager"; }

    void ActualizarVisualizacion();
    void PlayPulsado();
    void CargarEscena(std::string_view escenaDestino);
    int nivelSeleccionado() const { return _nivelSeleccionado; }

    static constexpr const char* CallCargarEscena = "CargarEscena";

private:
    static inline EleccionNivelManager* s_instance = nullptr;
    engine::Ref<engine::Animator> _anim;
    int _nivelSeleccionado = 0;
};

// The play button beside the lit level.
class BotonPlayNivel : public engine::Component {
public:
    void OnTouchDown() override;
    void OnTouchUp(bool over) override;
    const char* TypeName() const override { return "BotonPlayNivel"; }
};

// A level button. It does not change the chosen level; a touch only makes it wobble, with the
// locked sound when it is not the lit one, so the child sees it heard.
class BotonSeleccionNivel : public engine::Component {
public:
    int Nivel = 0;
    void OnTouchUp(bool over) override;
    const char* TypeName() const override { return "BotonSeleccionNivel"; }

private:
    engine::Routine Temblar();
};

// The number label of a level button.
class NumeroNivel : public engine::Component {
public:
    void Awake() override;
    engine::TextRenderer* texto() const;
    const char* TypeName() const override { return "NumeroNivel"; }

private:
    engine::Ref<engine::TextRenderer> _texto;
};
