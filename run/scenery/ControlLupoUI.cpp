// Abracadino — knob height indicator.
#include "run/scenery/ControlLupoUI.h"

#include <algorithm>

#include "core/DatosJuego.h"
#include "engine/scene/GameObject.h"

// Turns its object off unless its character is the chosen one, then moves the knob to the avatar's
// height each frame.
void ControlLupoUI::Start()
{
    if (_personaje != DatosJuego::Personaje())
        gameObject()->SetActive(false);
}

void ControlLupoUI::LateUpdate()
{
    auto* character = _character.Get();
    auto* slider = _slider.Get();
    if (!character || !slider)
        return;
    engine::Vec3 p = slider->transform()->localPosition();
    // With a range of -2 to 2 and offset 0.5, height 3 gives 3.5, held at 2. The inner max keeps
    // the upper bound from falling below the lower, which std::clamp requires.
    p.y = std::clamp(character->transform()->position().y + _offsetY, _minY, std::max(_minY, _maxY));
    slider->transform()->SetLocalPosition(p);
}
