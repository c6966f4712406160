// Abracadino — one balloon.
#include "run/scenery/GloboScript.h"

#include <cmath>

#include "core/MusicManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "run/loop/LevelManager.h"

using namespace engine;

// A balloon ends in a single burst, set off by a touch or by rising past a height drawn at start.
// Both ways meet in Reventar, whose flag lets only the first through. A touched star balloon also
// adds a star to the run it was given in ActivarEstrella, while Update keeps braking the body
// before and after the burst.
void GloboScript::Start()
{
    // A camera at y 0 with half height 5 gives a burst height between 2.6 and 4.6. With no main
    // camera the huge default stays, so only a touch bursts it.
    if (auto* camera = Camera::main())
        _alturaReventar = camera->transform()->position().y + camera->orthographicSize - Random::Range(0.4f, 2.4f);
    // The star sits on the balloon, just above its shine; the manager has set the orders by now.
    if (auto* star = transform()->Find(NombreEstrella))
        if (auto* own = gameObject()->GetComponent<SpriteRenderer>())
            for (auto* r : star->gameObject()->GetComponentsInChildren<Renderer>(true)) {
                r->sortingLayerName = own->sortingLayerName;
                r->sortingOrder = own->sortingOrder + 2;
            }
}

void GloboScript::Update()
{
    if (!_explotado && transform()->position().y > _alturaReventar)
        Reventar(false);
    if (ResistenciaAire <= 0)
        return;
    // The exponential makes the braking independent of frame rate: two steps of 0.01 s slow the
    // balloon as much as one of 0.02 s.
    if (auto* b = body())
        b->velocity = b->velocity * std::exp(-ResistenciaAire * Time::deltaTime());
}

void GloboScript::ActivarEstrella(LevelManager* levelManager)
{
    EstrellaActivada = true;
    _levelManager = levelManager;
    if (auto* star = transform()->Find(NombreEstrella))
        star->gameObject()->SetActive(true);
}

void GloboScript::Explotar() { Reventar(true); }

void GloboScript::Reventar(bool porToque)
{
    if (_explotado)
        return;
    // Set before any effect, so a second touch or the height check in Update cannot repeat the
    // sounds or the star.
    _explotado = true;
    ParticleSystem* fx = FX_Globo ? FX_Globo->GetComponent<ParticleSystem>() : nullptr;
    if (fx)
        fx->Play();
    MusicManager::PlayEffect(Sonidos::Globo);
    if (auto* b = body())
        b->gravityScale = 0.5f; // what is left of it falls slowly
    auto* anim = animator();
    // A star balloon that bursts by itself takes this plain path too and gives no star.
    if (!EstrellaActivada || !porToque) {
        if (anim)
            anim->SetTrigger(TriggerExplosion);
        if (fx)
            fx->SetSortingLayer("FX");
        return;
    }
    if (anim)
        anim->SetTrigger(TriggerExplosionEstrella);
    MusicManager::PlayEffect(Sonidos::Estrella);
    // The reference may be empty; the burst still plays, but no star is counted.
    if (auto* run = _levelManager.Get())
        run->SumarEstrella(true);
}

Animator* GloboScript::animator() const { return gameObject()->GetComponent<Animator>(); }
Rigidbody2D* GloboScript::body() const { return gameObject()->GetComponent<Rigidbody2D>(); }
