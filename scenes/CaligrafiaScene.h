// Abracadino — the "Caligrafia" scene: tracing the chosen letter stroke by stroke.
#pragma once

#include <memory>

#include "engine/anim/Animator.h"

namespace scenes {

// The exercise manager's animation: the way back (trigger "Back", from any state, ending in
// "_cargarMenu") and the victory ("PuzzleConseguido", ending in "_cargarGameplay").
std::shared_ptr<const engine::AnimatorController> ControladorManagerDidactico();

void RegisterCaligrafiaScene();

} // namespace scenes
