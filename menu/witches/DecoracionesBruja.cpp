// Abracadino — the ogre and the egg.
#include "menu/witches/DecoracionesBruja.h"

#include <cmath>

#include "core/DatosJuego.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "menu/state/MenuManager.h"

using namespace engine;

// Walks an ogre back and forth between two marked points, and shows an egg only once its minigame
// is completed. Awake stores both ends before OnEnable starts the endless Andar routine, OnDisable
// stops it, and Update keeps the idle time that Andar checks before each step.
void MovimientoOgro1::Awake()
{
    if (auto* a = _elementoinicio.Get())
        _inicio = a->transform()->localPosition();
    if (auto* b = _elementofinal.Get())
        _final = b->transform()->localPosition();
    _anim = gameObject()->GetComponent<Animator>();
}

void MovimientoOgro1::OnEnable()
{
    // From state 5 of witch 1 onwards the walk isn't started.
    if (DatosJuego::GetEstadoBruja(1) <= 4)
        _andar = StartRoutine(Andar());
}

void MovimientoOgro1::OnDisable() { StopRoutine(_andar); }

// Like every ambient movement, the ogre rests once nobody has touched the screen for 30 s.
void MovimientoOgro1::Update() { _sinTocar = Input::AnyActivity() ? 0 : _sinTocar + Time::deltaTime(); }

Routine MovimientoOgro1::Andar()
{
    transform()->SetLocalPosition(_inicio);
    Vec3 origen = _inicio, destino = _final;
    Vec3 escala = transform()->localScale();
    // The walk may have been stopped on the way back with x negative, so each new start restores
    // the outward facing.
    escala.x = std::fabs(escala.x);
    transform()->SetLocalScale(escala);
    for (;;) {
        if (auto* a = _anim.Get())
            a->SetBool("Andando", true);
        while (Vec3::Distance(transform()->localPosition(), destino) > 0.01f) {
            // It walks while the selection screen is shown: a movement nobody sees still costs a redraw.
            auto* menu = MenuManager::Instance();
            bool visto = !menu || menu->estado() == MenuManager::Seleccion;
            if (_sinTocar < 30 && visto) {
                Vec3 p = transform()->localPosition();
                Vec3 d = destino - p;
                float paso = Velocidad * Time::deltaTime();
                // Lands exactly on the target when the rest is no longer than one step. This
                // prevents overshooting, and a zero distance is never divided by.
                transform()->SetLocalPosition(d.Length() <= paso ? destino : p + d * (paso / d.Length()));
            }
            // Outside the if, so a resting ogre still yields every frame and resumes from where it
            // stood.
            co_await NextFrame();
        }
        transform()->SetLocalPosition(destino);
        if (auto* a = _anim.Get())
            a->SetBool("Andando", false);
        co_await Seconds(1);
        Vec3 e = transform()->localScale();
        // Mirrors the ogre for the way back, after one second of standing and two seconds before
        // it sets off.
        e.x = -e.x;
        transform()->SetLocalScale(e);
        // The old start becomes the next target, so one loop serves both directions.
        std::swap(origen, destino);
        co_await Seconds(2);
    }
}

void HuevoCasaBruja::OnEnable()
{
    // Checked at each enabling; the egg switches itself off, so something else has to activate it
    // again once the minigame is done.
    if (!DatosJuego::GetMinijuegoCompletado(4))
        gameObject()->SetActive(false);
}
