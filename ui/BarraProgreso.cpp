// Abracadino — the progress bar.
#include "ui/PulsoBarra.h"
#include "ui/BarraProgreso.h"

#include <algorithm>
#include <cmath>

#include "engine/json/JsonWriter.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

void BarraProgreso::Start() { SetUp(); }

// The run sets both bars on its own first frame, which may come before this one's: whichever
// needs the set-up first does it.
void BarraProgreso::SetUp()
{
    if (_preparada)
        return;
    _preparada = true;
    if (auto* fill = Relleno()) {
        fill->SetSortingLayer("HUD");
        fill->sortingOrder = OrderInLayer;
    }
    if (auto* parent = transform()->parent()) {
        _padre = parent->gameObject();
        _escalaNormal = parent->localScale();
        _caldero = parent->gameObject()->GetComponent<engine::SpriteRenderer>();
    }
}

engine::SpriteRenderer* BarraProgreso::Relleno() const
{
    auto* bar = Barra.Get();
    return bar ? bar->GetComponent<engine::SpriteRenderer>() : nullptr;
}

void BarraProgreso::Apply()
{
    transform()->SetLocalScale({1, _tamActual, 1});
    // Texture scale (1, level): the bottom part of the image, as tall as the fill.
    if (auto* fill = Relleno())
        fill->uv = {0, 1 - _tamActual, 1, _tamActual};
}

void BarraProgreso::ActualizaBarra(float porcentaje, bool inmediato)
{
    SetUp();
    porcentaje = std::min(porcentaje, 1.0f);
    if (inmediato) {
        _tamActual = porcentaje;
        Apply();
    } else if (!_palpito && porcentaje != _tamActual) {
        _palpito = true;
        _tiempoPalpito = 0;
        if (auto* frame = _padre.Get())
            frame->transform()->SetLocalScale(_escalaNormal);
        _penalizacion = porcentaje < _tamActual;
        if (auto* fx = Celebracion.Get())
            fx->Play();
    }
    if (auto* fill = Relleno())
        fill->SetEnabled(true);
    _objetivo = porcentaje;
}

void BarraProgreso::Update()
{
    if (_tamActual != _objetivo) {
        _tamActual = engine::MoveTowards(_tamActual, _objetivo, VelocidadCrecimiento * engine::Time::deltaTime());
        Apply();
    }
    if (!_palpito)
        return;
    auto* frame = _padre.Get();
    _palpito = AvanzarPulsoBarra(_tiempoPalpito, engine::Time::deltaTime(), _penalizacion,
                                 frame ? frame->transform() : nullptr, _escalaNormal, _caldero.Get());
}

void BarraProgreso::Inspect(engine::JsonWriter& out) const
{
    out.Field("nivel", _tamActual).Field("objetivo", _objetivo).Field("palpito", _palpito);
}
