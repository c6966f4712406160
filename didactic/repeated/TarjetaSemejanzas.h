// Abracadino — one round card of the repeated-letter game: a few letters scattered on it, one
// of which also stands on the other card. It slides up into view and down out of it.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

class LetraSemejanzas;

class TarjetaSemejanzas : public engine::Component {
public:
    // How far below its place the card waits, and the circle its letters stand on.
    static constexpr float DistanciaOculta = 10;
    static constexpr float RadioLetras = 1.7f;

    std::vector<engine::Ref<LetraSemejanzas>> letrasSemejanzas;
    engine::Vec3 posicionVisible, posicionInvisible;
    int correctIndex = 0;

    // On creation: its slots and its place; it waits below the view.
    void Awake() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "TarjetaSemejanzas"; }

    bool Visible() const { return visible; }
    // Slides up into view, or down out of it (then clears its letters).
    void SetVisible(bool on);
    // The letters, the repeated one first: up to three on a circle, or one in the centre and the
    // rest on the circle.
    void RellenarLetras(const std::vector<std::string>& letras);
    void LimpiarTarjeta();
    // The round was solved: the repeated letter lights up, the others fall.
    void MarcarAcierto();
    // The round failed: the repeated letter grows in the centre, the others fall.
    void Resolver();
    // The world place of the repeated letter.
    engine::Vec3 PosicionCorrecto() const;

private:
    engine::Routine Mover(engine::Vec3 pos2);
    bool visible = true;
};
