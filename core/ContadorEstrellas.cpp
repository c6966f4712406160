// Abracadino — the star counter.
#include "core/ContadorEstrellas.h"

#include <cmath>
#include <string>

#include "core/DatosJuego.h"
#include "engine/json/JsonWriter.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

// Shows the saved and the provisional stars as one sum and makes the counter throb when the
// provisional part changes. Both setters and Start go through SetUp, so they may come in any
// order; Update then plays the throb over half a second. Nothing here writes to the saved data.
void ContadorEstrellas::Start() { SetUp(); }

// A star may arrive before this counter's first frame: whichever comes first sets it up, and
// the saved total is read only then, so a later SetEstrellasDefinitivas is never overwritten.
void ContadorEstrellas::SetUp()
{
    if (_preparado)
        return;
    _preparado = true;
    // Taken before any throb can alter it, because each throb scales from this value and returns
    // to it.
    _escalaNormal = transform()->localScale();
    if (auto* fx = Celebracion.Get())
        fx->SetSortingLayer("FX");
    _estrellasDefinitivas = DatosJuego::Estrellas();
    if (NumeroEstrellas)
        MostrarCuenta();
}

void ContadorEstrellas::MostrarCuenta()
{
    auto* text = NumeroEstrellas.Get();
    if (!text)
        return;
    text->color = _estrellasProvisionales > 0 ? ColorProvisionales : ColorDefinitivas;
    text->SetText(std::to_string(_estrellasProvisionales + _estrellasDefinitivas));
}

void ContadorEstrellas::SetEstrellasProvisionales(int cantidad)
{
    SetUp();
    // Repeating the same amount neither sparkles nor throbs.
    if (cantidad == _estrellasProvisionales)
        return;
    _estrellasProvisionales = cantidad;
    MostrarCuenta();
    if (auto* fx = Celebracion.Get())
        fx->Play();
    // A change during a throb lets the current one finish, so quick changes do not hold the scale
    // at its start.
    if (!_palpito) {
        _palpito = true;
        _tiempoPalpito = 0;
        transform()->SetLocalScale(_escalaNormal);
    }
}

void ContadorEstrellas::SetEstrellasDefinitivas(int cantidad)
{
    SetUp();
    _estrellasDefinitivas = cantidad;
    MostrarCuenta();
}

void ContadorEstrellas::Update()
{
    if (!_palpito)
        return;
    _tiempoPalpito += engine::Time::deltaTime();
    if (_tiempoPalpito >= 0.5f) {
        transform()->SetLocalScale(_escalaNormal);
        _palpito = false;
        return;
    }
    // A triangle over time: factor 1 at 0 s, 1.25 at 0.25 s and 1 again at 0.5 s.
    transform()->SetLocalScale(_escalaNormal * (1.25f - std::fabs(_tiempoPalpito - 0.25f)));
}

void ContadorEstrellas::Inspect(engine::JsonWriter& out) const
{
    out.Field("provisionales", _estrellasProvisionales).Field("definitivas", _estrellasDefinitivas);
}
