// Abracadino — one stroke of a traceable letter.
#include "didactic/tracing/TramoCaligrafia.h"

#include <algorithm>
#include <cmath>

#include "didactic/tracing/CaligrafiaManager.h"
#include "didactic/tracing/GuiaCaligrafia.h"
#include "engine/input/Input.h"
#include "engine/json/JsonWriter.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

using engine::Vec2;
using engine::Vec3;

namespace {

// Follows the pointer along the checkpoints of one stroke and decides whether the child is on the
// way, has strayed or has finished. Switching the stroke on starts DrawLoop, which sets up the
// guide, arrow and ink line shared through the manager and then works once per frame. proximoPunto
// holds the progress: 0 means waiting at the start, and a higher value is the next checkpoint to
// reach. Straying or lifting leads to Repetir, while the last checkpoint leads to ConsolidarTramo.
// The helpers at the top thin out the ink line and turn the arrow.
constexpr float GradosPorRadian = 57.29578f;

// Projects p onto the segment and clamps the result to its ends. From (0, 0) to (4, 0), a point at
// (6, 0) gives t 1.5, clamped to 1, and a distance of 2 to the far end.
float DistanciaASegmento(Vec2 p, Vec2 a, Vec2 b)
{
    Vec2 d = b - a;
    float l2 = d.x * d.x + d.y * d.y;
    // Both ends practically coincide, and dividing by l2 would give no usable t.
    if (l2 <= 1e-12f)
        return Vec2::Distance(p, a);
    float t = std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / l2, 0.0f, 1.0f);
    return Vec2::Distance(p, a + d * t);
}

// Keeps the point farthest from the straight line between first and last if it lies beyond tol,
// then treats both halves the same way; otherwise everything between may go. It marks inner points
// only, so the caller must mark the two ends.
void Rdp(const std::vector<Vec2>& in, size_t first, size_t last, float tol, std::vector<bool>& keep)
{
    if (last <= first + 1)
        return;
    float worst = -1;
    size_t at = first;
    for (size_t i = first + 1; i < last; ++i) {
        float d = DistanciaASegmento(in[i], in[first], in[last]);
        if (d > worst) {
            worst = d;
            at = i;
        }
    }
    if (worst > tol) {
        keep[at] = true;
        Rdp(in, first, at, tol, keep);
        Rdp(in, at, last, tol, keep);
    }
}

// The angle nearest to `from` that points the same way as `to`.
float AnguloCercano(float from, float to)
{
    // Wraps the difference into half a turn either way: from 170 to -170 it is 20, not -340, and
    // the result is 190.
    float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
    return from + d;
}

} // namespace

void TramoCaligrafia::Awake()
{
    puntos.clear();
    for (auto* c : gameObject()->GetComponentsInChildren<engine::CircleCollider2D>(false)) {
        c->gameObject()->SetLayer(CapaLetras);
        puntos.push_back(c);
        // Checkpoints are off until their turn. With only the one due switched on, a stroke that
        // crosses itself can't have another of its checkpoints hit instead.
        c->SetEnabled(false);
    }
    numeroPuntos = int(puntos.size());
    mascaraLetras = 1 << CapaLetras;
}

void TramoCaligrafia::OnEnable() { StartRoutine(DrawLoop()); }

Vec2 TramoCaligrafia::Centro(int indice) const
{
    if (indice < 0 || indice >= numeroPuntos || !puntos[size_t(indice)])
        return {};
    return puntos[size_t(indice)]->WorldCenter();
}

void TramoCaligrafia::Encender(int indice, bool encendido)
{
    if (indice >= 0 && indice < numeroPuntos && puntos[size_t(indice)])
        puntos[size_t(indice)]->SetEnabled(encendido);
}

// Gives the pointer's world place, or false when nothing is pressed, which DrawLoop takes as the
// pen being lifted. A touch goes before the mouse: while there is one, the mouse is not asked,
// even if the finger has just ended.
bool TramoCaligrafia::Puntero(Vec2& world)
{
    auto* camera = engine::Camera::main();
    if (!camera)
        return false;
    if (engine::Input::touchCount() > 0) {
        const auto& t = engine::Input::GetTouch(0);
        if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled)
            return false;
        world = camera->ScreenToWorld(t.position);
        return true;
    }
    if (engine::Input::GetMouseButton(0)) {
        world = camera->ScreenToWorld(engine::Input::mousePosition());
        return true;
    }
    return false;
}

engine::Routine TramoCaligrafia::DrawLoop()
{
    auto* manager = CaligrafiaManager::Instance();
    // The arrow and the guide need a first segment, so a stroke with fewer than two checkpoints is
    // not traced.
    if (!manager || numeroPuntos < 2)
        co_return;
    ColocarFlecha(true);
    guia = manager->Guia;
    if (auto* g = guia.Get()) {
        g->gameObject()->SetActive(true);
        g->Initialize([this] {
            std::vector<engine::CircleCollider2D*> all;
            for (auto& p : puntos)
                all.push_back(p.Get());
            return all;
        }());
        g->StartAnimation();
    }
    lineaDibujo = manager->LineaDibujo;
    if (auto* l = lineaDibujo.Get()) {
        l->SetEnabled(true);
        l->points.clear();
    }
    Encender(0, true);
    proximoPunto = 0;
    resuelto = false;
    reinicios = 0;
    while (true) {
        manager = CaligrafiaManager::Instance();
        if (!manager)
            co_return;
        // Checked before the pointer, so lifting the finger right after the last checkpoint can't
        // send the stroke back to the start.
        if (resuelto) {
            // If the stroke is switched on again in a later round, the first ColocarFlecha runs
            // before DrawLoop resets its state and relies on this zero.
            proximoPunto = 0;
            if (auto* inicio = manager->PuntoInicio.Get())
                inicio->SetActive(false);
            // Comes last because it switches this stroke off through the letter's Avanzar.
            manager->ConsolidarTramo();
            co_return;
        }
        Vec2 p;
        bool reproduciendo = guia && guia->Reproduciendo();
        if (manager->Escribiendo && !reproduciendo && Puntero(p)) {
            auto* c = engine::Physics2D::OverlapPoint(p, mascaraLetras);
            if (c && proximoPunto < numeroPuntos && c == puntos[size_t(proximoPunto)].Get()) {
                UpdateLine(p);
                Encender(proximoPunto, false);
                ++proximoPunto;
                if (proximoPunto < numeroPuntos) {
                    // Progress to the next checkpoint is measured from here; the minimum only
                    // shrinks until that checkpoint is reached or the stroke restarts.
                    distanciaMinimaProximoPunto = Vec2::Distance(p, Centro(proximoPunto));
                    Encender(proximoPunto, true);
                } else {
                    resuelto = true;
                }
            } else if (proximoPunto >= 1) {
                float d = Vec2::Distance(p, Centro(proximoPunto));
                distanciaActualProximoPunto = d;
                // Compares with the nearest approach so far, not with the path: after coming
                // within 1.0, moving back to 1.3 restarts the stroke only if margenError is below
                // 0.3. In between, the pointer may wander but no ink is added.
                if (d > distanciaMinimaProximoPunto + margenError) {
                    Repetir();
                } else if (d < distanciaMinimaProximoPunto) {
                    UpdateLine(p);
                    distanciaMinimaProximoPunto = d;
                }
            }
        } else if (proximoPunto >= 1) {
            // Lifting the pen after the first checkpoint starts the stroke over; before it there
            // is nothing to undo.
            Repetir();
        }
        ColocarFlecha(false);
        ColocarPuntoInicio();
        co_await engine::NextFrame();
    }
}

void TramoCaligrafia::UpdateLine(Vec2 point)
{
    auto* l = lineaDibujo.Get();
    if (!l)
        return;
    l->points.push_back(point);
    // Thins the line once it passes the limit, so a long stroke doesn't keep every point it was
    // given.
    if (l->points.size() > MaximoPuntosLinea)
        l->points = Simplificar(l->points, ToleranciaSimplificar);
}

void TramoCaligrafia::Repetir()
{
    if (auto* l = lineaDibujo.Get())
        l->points.clear();
    // Both callers have passed the first checkpoint, so the one due is another and must go off
    // before the first comes on again.
    Encender(proximoPunto, false);
    Encender(0, true);
    proximoPunto = 0;
    distanciaMinimaProximoPunto = 0;
    // A child who keeps losing the way is shown the stroke being written.
    if (++reinicios >= ReiniciosParaReproducir && guia) {
        // Counting starts again, so the next replay takes as many failed tries as this one.
        reinicios = 0;
        guia->Reproducir();
    }
}

std::vector<Vec2> TramoCaligrafia::Simplificar(const std::vector<Vec2>& in, float tolerancia)
{
    // With two points or fewer there is nothing between the ends to remove.
    if (in.size() < 3)
        return in;
    std::vector<bool> keep(in.size(), false);
    keep.front() = keep.back() = true;
    Rdp(in, 0, in.size() - 1, tolerancia, keep);
    std::vector<Vec2> out;
    for (size_t i = 0; i < in.size(); ++i)
        if (keep[i])
            out.push_back(in[i]);
    return out;
}

void TramoCaligrafia::ColocarFlecha(bool primera)
{
    auto* manager = CaligrafiaManager::Instance();
    auto* flecha = manager ? manager->FlechaInicio.Get() : nullptr;
    if (!flecha)
        return;
    // Waiting: one unit before the start, along the first segment, unless the writing hand would
    // cover it there. Tracing: beside the path just ahead of the finger, turned along the path.
    int k = proximoPunto == 0 ? 1 : std::min(proximoPunto + 1, numeroPuntos - 1);
    // With five checkpoints, waiting uses the segment from 0 to 1, heading for checkpoint 2 uses 2
    // to 3, and heading for the last uses 3 to 4, as no segment follows it.
    Vec2 desde = Centro(k - 1), hasta = Centro(k);
    Vec2 d = (hasta - desde).Normalized();
    float angulo = std::atan2(d.y, d.x) * GradosPorRadian;
    Vec2 lado = manager->LadoLibre(d);
    Vec2 objetivo;
    if (proximoPunto == 0) {
        Vec2 inicio = Centro(0);
        // For a stroke going right, the place before the start lies to its left: free for a right
        // hand, covered by a left one, whose arrow then goes above the start.
        objetivo = manager->TapadaPorLaMano(inicio, inicio - d) ? inicio + lado : inicio - d;
    } else {
        objetivo = Centro(proximoPunto) + lado * 0.8f;
    }
    const float z = flecha->transform()->position().z;
    if (primera) {
        // _flechaBase holds the place without the nudge added below; gliding from the nudged place
        // would mix the swing into the movement.
        _flechaBase = objetivo;
        _flechaAngulo = angulo;
        flecha->SetActive(true);
        flecha->transform()->SetPosition({objetivo.x, objetivo.y, z});
        flecha->transform()->SetEulerAngles({0, 0, angulo});
        return;
    }
    // Glides to its place and turns the short way round, so it reads as one arrow moving on.
    float t = std::min(1.0f, engine::Time::deltaTime() * 10);
    _flechaBase = _flechaBase + (objetivo - _flechaBase) * t;
    _flechaAngulo += (AnguloCercano(_flechaAngulo, angulo) - _flechaAngulo) * t;
    Vec2 at = _flechaBase;
    if (proximoPunto == 0) // a gentle nudge in the way to go
        at += d * (0.12f * std::sin(float(engine::Time::timeSinceLevelLoad()) * 5));
    flecha->transform()->SetPosition({at.x, at.y, z});
    flecha->transform()->SetEulerAngles({0, 0, _flechaAngulo});
}

void TramoCaligrafia::ColocarPuntoInicio()
{
    auto* manager = CaligrafiaManager::Instance();
    auto* inicio = manager ? manager->PuntoInicio.Get() : nullptr;
    if (!inicio)
        return;
    // The circle shows only while a start is awaited, and makes way for the replay's own dot.
    bool esperando = proximoPunto == 0 && !(guia && guia->Reproduciendo());
    inicio->SetActive(esperando);
    if (!esperando)
        return;
    Vec2 c = Centro(0);
    inicio->transform()->SetPosition({c.x, c.y, 0});
    // A slow heartbeat: big enough to find, calm enough not to distract.
    float s = 1 + 0.22f * std::sin(float(engine::Time::timeSinceLevelLoad()) * 4.5f);
    inicio->transform()->SetLocalScale({s, s, 1});
}

void TramoCaligrafia::Inspect(engine::JsonWriter& out) const
{
    out.Field("proximoPunto", proximoPunto);
    out.Field("numeroPuntos", numeroPuntos);
    out.Field("resuelto", resuelto);
    out.Field("reinicios", reinicios);
}
