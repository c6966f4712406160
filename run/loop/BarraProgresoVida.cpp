// Abracadino — the life bar.
#include "run/loop/BarraProgresoVida.h"

#include <algorithm>

#include "engine/json/JsonWriter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

// Draws a life level as a sprite that is scaled sideways and recoloured. ActualizaBarra clamps the
// value, hands it to the base class through FijarNivel and picks a look, while Apply turns the
// current level into scale and texture width. DesaparecerPorBonus sets a flag that later updates
// respect.
void BarraProgresoVida::Awake()
{
    if (auto* fill = Relleno()) {
        fill->SetSortingLayer("HUD");
        fill->sortingOrder = OrderInLayer;
        fill->SetEnabled(true);
    }
    TomarMarco();
    if (auto* face = gameObject()->scene()->Find(NombrePersonajeVida))
        _caldero = face->GetComponent<engine::SpriteRenderer>();
}

engine::SpriteRenderer* BarraProgresoVida::Relleno() const
{
    // Looked up afresh on each call; the result is null without a bar or a sprite on it, so
    // callers test it.
    auto* bar = BarraVerde.Get();
    return bar ? bar->GetComponent<engine::SpriteRenderer>() : nullptr;
}

void BarraProgresoVida::Apply()
{
    // At level 0.5 the object is half as wide and shows the left half of the image, so the picture
    // is cut and not squeezed.
    transform()->SetLocalScale({_tamActual, 1, 1});
    // Texture scale (max(0, level), 1): the left part of the image, as wide as the fill.
    if (auto* fill = Relleno())
        fill->uv = {0, 0, std::max(0.0f, _tamActual), 1};
}

void BarraProgresoVida::SetMaterial(const MaterialBarra& material)
{
    _material = material.nombre;
    if (auto* fill = Relleno()) {
        fill->color = material.color;
        fill->color2 = material.color2;
        fill->gradient = material.gradient;
    }
}

void BarraProgresoVida::ActualizaBarra(double porcentaje, bool inmediato)
{
    porcentaje = std::clamp(porcentaje, 0.0, 1.0);
    FijarNivel(float(porcentaje), inmediato);
    // Updates may still arrive in bonus mode; they must not bring the hidden fill back.
    if (auto* fill = Relleno(); fill && !_modoBonus)
        fill->SetEnabled(true);
    // The look follows the requested value, not the level drawn: 0.25 is red, 0.26 orange and 0.68
    // green.
    if (porcentaje < 0.26)
        SetMaterial(MaterialBarraRoja);
    else if (porcentaje < 0.68)
        SetMaterial(MaterialBarraNaranja);
    else
        SetMaterial(MaterialBarraVerde);
}

void BarraProgresoVida::DesaparecerPorBonus()
{
    if (auto* fill = Relleno())
        fill->SetEnabled(false);
    if (auto* face = _caldero.Get())
        face->SetEnabled(false);
    if (auto* empty = gameObject()->scene()->Find(NombreBarraVacia))
        if (auto* sprite = empty->GetComponent<engine::SpriteRenderer>())
            sprite->SetEnabled(false);
    _modoBonus = true;
}

void BarraProgresoVida::Inspect(engine::JsonWriter& out) const
{
    out.Field("nivel", _tamActual).Field("objetivo", _objetivo).Field("material", _material);
    out.Field("modoBonus", _modoBonus);
}
