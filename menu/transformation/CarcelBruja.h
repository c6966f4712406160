// Abracadino — a witch's jail in the transformation scene: one bar for each step she still has
// to take; when the jail celebrates a bar flies away, and after the last one the jail opens.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace engine {
class Animator;
}

class CarcelBruja : public engine::Component {
public:
    int UltimoEstado = 5;
    // Width the standing bars share, evenly spaced.
    float Ancho = 5;
    // The witch's animator: its "Estado" is the state she is leaving.
    engine::Ref<engine::Animator> Bruja;
    std::vector<engine::Ref<engine::GameObject>> Barrotes;
    // The beams and the lock, which fall away once no bar is left.
    std::vector<engine::Ref<engine::GameObject>> Marco;
    // The creature guarding the jail, which runs off when she is free.
    engine::Ref<engine::GameObject> Guardian;

    CarcelBruja();
    void Update() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "CarcelBruja"; }

    // Animation event of "Celebrar": the next bar goes; with none left, the jail opens.
    void QuitarBarrote();
    int barrotesEnPie() const { return _enPie; }
    bool abierta() const { return _abierta; }

    static constexpr const char* CallQuitarBarrote = "QuitarBarrote";

private:
    engine::Routine Volar(engine::Ref<engine::GameObject> pieza, float lado);
    engine::Routine Huir(engine::Ref<engine::GameObject> guardian);
    engine::Routine Repartir();

    int _estado = -1;
    int _enPie = 0;
    bool _abierta = false;
};
