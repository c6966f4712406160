// Abracadino — what a witch of the transformation scene looks like in her state: the pieces of
// the steps she has done worn, those of the step being played shown as shadows where they go,
// and her colours coming back a little with every piece.
#pragma once

#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace engine {
class SpriteRenderer;
}

class VistaBrujaTransformada : public engine::Component {
public:
    int UltimoEstado = 5;
    engine::Ref<engine::SpriteRenderer> Cuerpo;
    engine::Ref<engine::SpriteRenderer> Aura;
    engine::Color ColorAura = engine::Color::White();
    // Her cape, from enchanted grey to her colours.
    engine::Ref<engine::SpriteRenderer> Capa;
    engine::Color ColorCapa = engine::Color::White(), ColorCapaAbajo = engine::Color::White();
    // One star per step of hers, lit for the steps done.
    std::vector<engine::Ref<engine::SpriteRenderer>> Estrellas;
    // Index: the state a step leaves, minus 1; each entry holds the places of that step's pieces.
    std::vector<std::vector<engine::Ref<engine::GameObject>>> Vestido;

    VistaBrujaTransformada();
    // Follows the integer "Estado" of the witch's animator (the state she is leaving).
    void Update() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "VistaBrujaTransformada"; }

    // Shows the look of the animator's state: earlier steps worn, this step's places in shadow.
    void MostrarEstado();
    // The animator's step: the next shadowed piece of this step is worn now.
    void MostrarPaso();
    int estadoMostrado() const { return _estado; }
    int piezasPuestas() const { return _puestas; }
    // How far her colours have come back, 0 enchanted to 1 free.
    float color() const { return _color; }

    static constexpr const char* CallMostrarPaso = "MostrarPaso";

private:
    void Colorear();
    engine::Routine Aparecer(engine::Ref<engine::GameObject> pieza);

    int _estado = -1;
    int _puestas = 0;
    float _color = 0;
    float _latido = 0;
};
