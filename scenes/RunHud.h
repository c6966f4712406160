// Abracadino — the heads-up display of a story run: life bar with the dinosaur's face, the
// target letter, the bonus slots, the star counter, the witch's progress flask, the bonus banner
// and the bonus tint.
#pragma once

#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace engine {
class SpriteRenderer;
class TextRenderer;
} // namespace engine
class BarraProgreso;
class BarraProgresoVida;
class BonusCounter;
class ContadorEstrellas;
class FeedbackTexto;

namespace scenes {

// What the run's scene builder wires into the run; every other piece the run finds by name.
struct RunHud {
    engine::Ref<FeedbackTexto> TextoBonus;              // the bonus banner
    engine::Ref<engine::SpriteRenderer> FiltroBonus;    // the full-screen tint of bonus mode (off)
    engine::Ref<engine::TextRenderer> ModeloHUD;        // the small target letter, in its badge
    engine::Ref<engine::SpriteRenderer> PersonajeVida;  // the face beside the life bar
    engine::Ref<::BarraProgreso> Progreso;              // "BarraProgresoPivot": points before the run
    engine::Ref<::BarraProgreso> Progreso2;             // "BarraProgreso2Pivot": points with this run
    engine::Ref<::BarraProgresoVida> Vida;              // "BarraVidaPivot"
    engine::Ref<::ContadorEstrellas> Estrellas;         // "MarcoEstrellas"
    engine::Ref<::BonusCounter> Bonus;                  // "ContadorBonus"
};

// Builds the display under one root "HUD", on the sorting layer "HUD" in screen space, so the
// camera's shake never moves it. Safe in a scene being built and in a live one: the scripts wake
// once everything is wired.
RunHud BuildRunHud(engine::Scene& s);

} // namespace scenes
