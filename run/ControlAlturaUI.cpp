// Abracadino — bar height indicator.
#include "run/ControlAlturaUI.h"

#include <algorithm>

#include "core/DatosJuego.h"
#include "engine/scene/GameObject.h"

// Stretches a bar with the character's height, and switches itself off at the start unless
// _personaje is the chosen character.
void ControlAlturaUI::Start()
{
    if (_personaje != DatosJuego::Personaje())
        gameObject()->SetActive(false);
}

void ControlAlturaUI::LateUpdate()
{
    auto* character = _character.Get();
    auto* bar = _fondoSlider.Get();
    if (!character || !bar)
        return;
    engine::Vec3 s = bar->transform()->localScale();
    // std::max keeps the limits in the order std::clamp needs.
    s.y = std::clamp(character->transform()->position().y + _offset, _min, std::max(_min, _max));
    bar->transform()->SetLocalScale(s);
}
