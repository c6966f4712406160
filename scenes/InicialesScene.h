// Abracadino — the "Iniciales" scene: a picture card and two letter buttons. Also the pieces the
// initials, repeated-letter and word-building scenes share: the frame's buttons and marks, the
// picture card and the easy-mode button.
#pragma once

#include <string>

#include "engine/math/Math.h"
#include "engine/scene/Scene.h"

class TarjetaIniciales;
class BotonFacil;

namespace scenes {

// The back and instruction buttons top left, and the round marks top right.
void PiezasMarcoDidactico(engine::Scene& s);
// A picture card with its read-aloud button; width and height in world units.
TarjetaIniciales* TarjetaGrande(engine::Scene& s, engine::Vec2 at, engine::Vec2 tamano);
// The look of an easy-mode button (an eye over "abc", a check mark while on), under a parent
// placed so that the button's own shown and hidden places fall in view and above it.
void VestirBotonFacil(engine::Scene& s, BotonFacil* boton);

void RegisterInicialesScene();

} // namespace scenes
