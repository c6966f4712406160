// Abracadino — a star flying to the counter along a sideways bow.
#include "menu/delivery/EstrellaEntregada.h"

#include "engine/core/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "menu/delivery/EffectSteps.h"

using namespace engine;

// Records both ends of the flight and hides the sprite, then lets a coroutine move and grow the
// star until it lands, hides it again and plays the arrival particles. Start and Entregar both go
// through Preparar, so either may come first.
void EstrellaEntregada::Start() { Preparar(); }

void EstrellaEntregada::Preparar()
{
    if (_preparada)
        return;
    // Set before the readings below, which must happen once: a later pass would take the flight's
    // own position and shrunken scale as the star's origin and full size.
    _preparada = true;
    _sr = gameObject()->GetComponent<SpriteRenderer>();
    if (auto* sr = _sr.Get()) {
        sr->sortingLayerName = "FX";
        sr->SetEnabled(false);
    }
    if (auto* p = ParticulasLlegada.Get())
        p->sortingLayerName = "FX";
    _posOrigen = transform()->position();
    _posDestino = _posOrigen;
    if (auto* d = _transformDestino.Get()) {
        Vec3 p = d->transform()->position();
        _posDestino = {p.x, p.y, _posOrigen.z};
    }
    _tamDestino = transform()->localScale();
    _tamOrigen = _tamDestino * 0.1f;
    _variacion = Random::Range(-2.0f, 2.0f) * 4;
}

void EstrellaEntregada::Entregar()
{
    Preparar();
    StartRoutine(Vuelo());
}

Routine EstrellaEntregada::Vuelo()
{
    co_await Seconds(1);
    float progreso = 0;
    transform()->SetPosition(_posOrigen);
    transform()->SetLocalScale(_tamOrigen);
    if (auto* sr = _sr.Get())
        sr->SetEnabled(true);
    while (progreso < 0.99f) {
        progreso += 2 * Time::deltaTime();
        float p = Clamp01(progreso);
        // The bow p * (1 - p) is 0 at both ends and 0.25 halfway, so a _variacion of 8 pushes the
        // star 2 units sideways at most.
        Vec3 pos = Vec3::Lerp(_posOrigen, _posDestino, EffectSteps::EaseOut(p)) + Vec3{1, 0, 0} * (_variacion * p * (1 - p));
        transform()->SetPosition(pos);
        transform()->SetLocalScale(_tamOrigen + (_tamDestino - _tamOrigen) * p);
        co_await NextFrame();
    }
    if (auto* sr = _sr.Get())
        sr->SetEnabled(false);
    if (auto* p = ParticulasLlegada.Get())
        p->Play();
    _llegada = true;
}
