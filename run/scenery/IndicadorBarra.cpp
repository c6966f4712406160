// Abracadino — bar height indicators.
#include "run/scenery/IndicadorBarra.h"

#include <algorithm>

#include "core/DatosJuego.h"
#include "engine/scene/GameObject.h"

// Turns its object off unless its character is the chosen one, then stretches the bar each frame
// to the length the subclass derives from the avatar's height.
void IndicadorBarra::Start()
{
    if (_personaje != DatosJuego::Personaje())
        gameObject()->SetActive(false);
}

void IndicadorBarra::LateUpdate()
{
    auto* character = _character.Get();
    auto* bar = _fondoSlider.Get();
    if (!character || !bar)
        return;
    engine::Vec3 s = bar->transform()->localScale();
    // With limits 0 and 1, a length of 1.4 becomes 1; the inner max keeps the bounds in the order
    // std::clamp needs.
    s.y = std::clamp(Longitud(character->transform()->position().y), _min, std::max(_min, _max));
    bar->transform()->SetLocalScale(s);
}
