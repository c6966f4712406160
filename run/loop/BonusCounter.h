// Abracadino — the five letter slots of bonus mode: every point fills one, and a full set flies
// to the star counter as a star.
#pragma once

#include <array>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
}
class FormaBonus;
class LevelManager;

class BonusCounter : public engine::Component {
public:
    static constexpr int NumeroFormas = 5;
    static constexpr const char* NombreContadorEstrellas = "MarcoEstrellas";

    std::array<engine::Ref<FormaBonus>, NumeroFormas> FormasBonus;

    // Finds the run and the star counter the letters fly to.
    void Awake() override;
    void Start() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "BonusCounter"; }

    // Every slot takes the run's target letter.
    void InicializarFormas();
    // Shows the counter with five hollow slots.
    void Aparecer();
    // Fills the next slot and returns how many are full; the fifth returns 5, empties the slots
    // and sends the five letters flying.
    int Rellenar();

    int rellenos() const { return _rellenos; }

private:
    engine::Routine Vuelo(int forma);

    int _rellenos = 0;
    engine::Ref<LevelManager> _levelManager;
    engine::Ref<engine::GameObject> _contadorEstrellas;
    std::array<engine::RoutineId, NumeroFormas> _vuelos{};
};
