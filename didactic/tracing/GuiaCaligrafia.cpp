// Abracadino — the dashed guide of the stroke being traced.
#include "didactic/tracing/GuiaCaligrafia.h"

#include <cmath>

#include "engine/json/JsonWriter.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

using engine::Vec2;
using engine::Vec3;

namespace {
// Lays dashes along the checkpoints of one stroke, reveals them one at a time and can replay the
// stroke with a moving dot. Initialize starts with Clear, stores the checkpoints in vertices and
// builds the dashes; StartAnimation then lights them. The replay and GetPosition read the same
// vertices, so both work only between Initialize and the next Clear. Reveal and replay are
// separate routines, and Clear stops both.
constexpr float GradosPorRadian = 57.29578f;

Vec2 Plano(Vec3 p) { return {p.x, p.y}; }
} // namespace

void GuiaCaligrafia::Initialize(const std::vector<engine::CircleCollider2D*>& puntos)
{
    Clear();
    for (auto* p : puntos)
        vertices.push_back(p->gameObject());
    // The checkpoints stay stored even when no dashes can be made, so GetPosition still answers.
    if (vertices.size() < 2 || !Guion)
        return;
    float carry = 0;
    for (size_t k = 1; k < vertices.size(); ++k) {
        Vec2 a = Plano(vertices[k - 1]->transform()->position());
        Vec2 b = Plano(vertices[k]->transform()->position());
        Vec2 d = b - a;
        float length = d.Length();
        float angle = std::atan2(d.y, d.x) * GradosPorRadian;
        // Carries the spacing over a corner. With dashes 0.4 apart, a segment 1 long gets them at
        // 0, 0.4 and 0.8; the next would fall at 1.2, so the following segment starts at 0.2.
        // breakLength must be above zero, or the loop would not advance.
        float offset = carry;
        for (; offset < length; offset += breakLength) {
            auto* dash = Guion(*gameObject()->scene(), transform());
            Vec2 at = length > 0 ? a + d * (offset / length) : a;
            dash->transform()->SetPosition({at.x, at.y, 0});
            dash->transform()->SetEulerAngles({0, 0, angle});
            dashes.push_back(dash->GetComponentInChildren<engine::SpriteRenderer>(true));
        }
        carry = offset - length;
    }
}

void GuiaCaligrafia::StartAnimation()
{
    // Two reveals running at once would light the dashes out of step.
    StopRoutine(_drawRoute);
    _drawRoute = StartRoutine(DrawRoute());
}

engine::Routine GuiaCaligrafia::DrawRoute()
{
    animationEnd = false;
    for (size_t i = 0; i < dashes.size(); ++i) {
        co_await engine::Seconds(drawStep);
        // Checked again after the wait, since the list may have changed meanwhile.
        if (i < dashes.size() && dashes[i])
            dashes[i]->SetEnabled(true);
    }
    animationEnd = true;
}

void GuiaCaligrafia::Clear()
{
    // The reveal stops before its dashes are destroyed.
    StopRoutine(_drawRoute);
    _drawRoute = {};
    TerminarReproduccion();
    for (auto& dash : dashes)
        if (dash)
            engine::Destroy(dash->gameObject());
    dashes.clear();
    vertices.clear();
}

Vec3 GuiaCaligrafia::GetPosition(int index) const
{
    if (index < 0 || index >= positionCount() || !vertices[size_t(index)])
        return {0, 0, 0};
    return vertices[size_t(index)]->transform()->position();
}

void GuiaCaligrafia::Reproducir()
{
    // Reproduccion reads the first point without checking, and this condition makes sure that
    // there is one.
    if (_reproduciendo || vertices.size() < 2)
        return;
    _reproduccion = StartRoutine(Reproduccion());
}

void GuiaCaligrafia::TerminarReproduccion()
{
    // Stopping the replay runs its guard, which puts the pencil and its line away.
    StopRoutine(_reproduccion);
    _reproduccion = {};
    // Needed as well for when no replay was running and so there was no guard to do it.
    OcultarReproduccion();
}

void GuiaCaligrafia::OcultarReproduccion()
{
    _reproduciendo = false;
    if (PuntoReproduccion)
        PuntoReproduccion->SetActive(false);
    if (LineaReproduccion) {
        LineaReproduccion->points.clear();
        LineaReproduccion->SetEnabled(false);
    }
}

engine::Routine GuiaCaligrafia::Reproduccion()
{
    // The clean-up runs however the replay ends: at its end, or when the stroke is done with.
    engine::ScopeExit fin{[this] { OcultarReproduccion(); }};
    _reproduciendo = true;
    std::vector<Vec2> ruta;
    for (int i = 0; i < positionCount(); ++i)
        ruta.push_back(Plano(GetPosition(i)));
    if (PuntoReproduccion) {
        PuntoReproduccion->SetActive(true);
        PuntoReproduccion->transform()->SetPosition({ruta[0].x, ruta[0].y, 0});
    }
    if (LineaReproduccion) {
        LineaReproduccion->useWorldSpace = true;
        LineaReproduccion->points = {ruta[0]};
        LineaReproduccion->SetEnabled(true);
    }
    co_await engine::Seconds(0.4f);
    // Each segment adds a point at its start and drags it to its end, so the corners already
    // passed stay in place. At 1.6 units per second, a segment of 3.2 takes 2 seconds.
    for (size_t k = 1; k < ruta.size(); ++k) {
        Vec2 a = ruta[k - 1], b = ruta[k];
        float seconds = (b - a).Length() / velocidadReproduccion;
        if (LineaReproduccion)
            LineaReproduccion->points.push_back(a);
        co_await engine::Over(seconds, [this, a, b](float p) {
            Vec2 at = a + (b - a) * p;
            if (PuntoReproduccion)
                PuntoReproduccion->transform()->SetPosition({at.x, at.y, 0});
            if (LineaReproduccion)
                LineaReproduccion->points.back() = at;
        });
    }
    // Keeps the finished line in sight for a moment before the guard hides it.
    co_await engine::Seconds(0.6f);
}

void GuiaCaligrafia::Inspect(engine::JsonWriter& out) const
{
    out.Field("dashes", int(dashes.size()));
    out.Field("animationEnd", animationEnd);
    out.Field("reproduciendo", _reproduciendo);
}
