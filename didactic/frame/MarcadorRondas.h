// Abracadino — the round marks of an exercise game: one per round, white until the round is won.
#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class SpriteRenderer;
}

class MarcadorRondas : public engine::Component {
public:
    // Marks 0 to 3 are the ones shown and hidden.
    static constexpr int MarcasVisibles = 4;

    // Designer data: one sprite per mark (its children are shown and hidden with it).
    std::vector<engine::Ref<engine::SpriteRenderer>> Indicadores;

    static MarcadorRondas* Instance() { return s_instance; }

    MarcadorRondas();
    ~MarcadorRondas() override;
    // First frame: shows as many marks as rounds, so none until the game sets the rounds.
    void Start() override;
    void OnDestroy() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "MarcadorRondas"; }

    int TotalRondas() const { return totalRondas; }
    void SetTotalRondas(int total);
    // Every mark white again, none counted.
    void Vaciar();
    // Colours the next mark: green for a round won at once, yellow after a mistake. Returns the
    // number of coloured marks; nothing changes once every round is marked.
    int Marcar(bool correcto);
    int rondasMarcadas() const { return _rondasMarcadas; }

private:
    static inline MarcadorRondas* s_instance = nullptr;
    int _rondasMarcadas = 0;
    int totalRondas = 0;
};
