// Abracadino — the easy-mode button of the initials and word-building games.
#include "didactic/initials/BotonFacil.h"

#include "engine/json/JsonWriter.h"
#include "engine/scene/GameObject.h"
#include "ui/AnimScaleCurvePlayer.h"

namespace {

// Slides per second: Deslizar lasts 1 / speed, so entering takes about 0.67 seconds and leaving
// 0.5.
constexpr float VelocidadEntrar = 1.5f;
constexpr float VelocidadSalir = 2;

} // namespace

void BotonFacil::Start() { transform()->SetLocalPosition(_oculta); }

void BotonFacil::OnTouchDown()
{
    if (auto* anim = animScaleCurvePlayer.Get())
        anim->PlayAnim();
    Pulsado();
}

void BotonFacil::UpdateUI(bool modoFacilActivado)
{
    if (auto* check = checkGO.Get())
        check->SetActive(modoFacilActivado);
}

bool BotonFacil::CheckVisible() const
{
    auto* check = checkGO.Get();
    return check && check->activeSelf();
}

void BotonFacil::Entrar()
{
    // Ends a slide still under way; otherwise two routines would set the position by turns.
    StopAllRoutines();
    StartRoutine(Deslizar(_visible, VelocidadEntrar));
}

void BotonFacil::Salir()
{
    StopAllRoutines();
    StartRoutine(Deslizar(_oculta, VelocidadSalir));
}

engine::Routine BotonFacil::Deslizar(engine::Vec3 hasta, float velocidad)
{
    // Starting from the present place lets an interrupted slide turn back without a jump. The
    // duration stays the same, however short the way left.
    const engine::Vec3 desde = transform()->localPosition();
    co_await engine::Over(1 / velocidad, [this, desde, hasta](float p) {
        // With the initials button entering from y 0 to -2.75, p = 0.5 puts it at -1.375.
        transform()->SetLocalPosition(desde + (hasta - desde) * p);
    });
}

void BotonFacil::Inspect(engine::JsonWriter& out) const
{
    out.Field("activo", gameObject()->activeSelf());
    out.Field("check", CheckVisible());
}
