// Abracadino — the intro cinematic.
#include "core/CinematicaManager.h"

#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/MusicManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "ui/Fundido.h"

void CinematicaManager::Start()
{
    if (auto* music = MusicManager::Instance())
        music->PlayMusic("Cinematica", 0);
    if (auto* cam = engine::SceneManager::Find("Main Camera"))
        _fundido = cam->GetComponent<::Fundido>();
    Fundido(0);
}

void CinematicaManager::Fundido(float objetivo)
{
    StopRoutine(_fade);
    _fade = StartRoutine(Fade(objetivo));
}

engine::Routine CinematicaManager::Fade(float objetivo)
{
    float origen = _fundido ? _fundido->Alpha : 0;
    float progreso = 0;
    co_await engine::NextFrame();
    for (;;) {
        progreso += engine::Time::deltaTime();
        if (auto* f = _fundido.Get())
            f->Alpha = origen + (objetivo - origen) * std::min(progreso, 1.0f);
        if (progreso >= 0.99f) {
            if (auto* f = _fundido.Get())
                f->Alpha = objetivo;
            if (objetivo > 0.99f)
                cargarMenu();
            co_return;
        }
        co_await engine::NextFrame();
    }
}

void CinematicaManager::cargarMenu()
{
    DatosJuego::SetCinematica(true);
    engine::SceneManager::LoadScene(Escenas::Menu);
}

void BotonCinematicaSkip::Start()
{
    if (auto* go = engine::SceneManager::Find("CinematicaManager"))
        _manager = go->GetComponent<CinematicaManager>();
}

void BotonCinematicaSkip::OnTouchDown()
{
    if (auto* m = _manager.Get())
        m->Fundido(1);
}
