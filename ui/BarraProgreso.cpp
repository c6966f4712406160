// Abracadino — the progress bar.
#include "ui/BarraProgreso.h"

#include <algorithm>

#include "engine/json/JsonWriter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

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
    TomarMarco();
    if (auto* frame = _padre.Get())
        _caldero = frame->GetComponent<engine::SpriteRenderer>();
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
    FijarNivel(std::min(porcentaje, 1.0f), inmediato);
    if (auto* fill = Relleno())
        fill->SetEnabled(true);
}

void BarraProgreso::Inspect(engine::JsonWriter& out) const
{
    out.Field("nivel", _tamActual).Field("objetivo", _objetivo).Field("palpito", palpitando());
}
