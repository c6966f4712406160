// Abracadino — a letter of the wheel.
#include "menu/wheel/LetraRotativo.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"
#include "menu/wheel/GloboLetras.h"

using namespace engine;

// Draws one letter according to its distance from the wheel's centre and reports it when it gets
// there. Awake prepares the fade, and Update hides, fades or highlights the text and calls
// SeleccionarLetra on the wheel. The letter itself lives in the TextRenderer, which Letra and
// SetLetra read and write.
TextRenderer* LetraRotativo::Texto() const { return gameObject()->GetComponent<TextRenderer>(); }

void LetraRotativo::Awake()
{
    // Sets up a straight line from 1 at EspacioSeleccion to 0 at EspacioEnGlobo, which must
    // differ. With 0.5 and 3 the factors are -0.4 and -1.2, so a distance of 1.75 gives 0.5.
    _parmA = 1.0f / (EspacioSeleccion - EspacioEnGlobo);
    _parmB = EspacioEnGlobo * _parmA;
}

void LetraRotativo::OnEnable()
{
    auto* t = Texto();
    auto* visor = Visor.Get();
    if (t && visor) {
        t->SetFont(visor->FuenteActual());
        t->SetMaterial(visor->MaterialFuenteActual());
    }
}

std::string LetraRotativo::Letra() const
{
    if (auto* t = Texto())
        return t->text();
    Log::Info("Tmpro is null " + gameObject()->name());
    return {};
}

void LetraRotativo::SetLetra(std::string letra)
{
    if (auto* t = Texto())
        t->SetText(std::move(letra));
}

void LetraRotativo::setOrder()
{
    if (auto* t = Texto()) {
        t->sortingLayerName = "HUD";
        t->sortingOrder = 10;
    }
}

bool LetraRotativo::visible() const
{
    auto* t = Texto();
    return t && t->enabled();
}

void LetraRotativo::Update()
{
    auto* visor = Visor.Get();
    auto* t = Texto();
    if (!visor || !t)
        return;
    float d = std::fabs(visor->transform()->position().x - transform()->position().x);
    if (d > EspacioEnGlobo) {
        t->SetEnabled(false);
        return;
    }
    t->SetEnabled(true);
    if (d < EspacioSeleccion) {
        t->color = ColorSeleccionado;
        t->fontSize = SizeSeleccionado;
        // Reports only on entering the centre, not on every frame spent there.
        if (!_seleccionada) {
            _seleccionada = true;
            visor->SeleccionarLetra(this);
        }
        return;
    }
    _seleccionada = false;
    float a = d * _parmA - _parmB;
    ColorNoSeleccionado.a = a;
    t->color = ColorNoSeleccionado;
    // The size shrinks with the fade but stops at SizeNoSeleccionado: at 0.4 the product is 0.6,
    // so 0.7 is used.
    t->fontSize = std::max(a * SizeSeleccionado, SizeNoSeleccionado);
}
