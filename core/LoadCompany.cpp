// Abracadino — the loader scene.
#include "core/LoadCompany.h"

#include "core/GameManager.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

LoadCompany::LoadCompany() { RegisterCall(CallCargaRetardada, [this] { CargaRetardada(); }); }

void LoadCompany::Start()
{
    _carga = engine::SceneManager::LoadSceneAsync(Escenas::Company);
    // Held back at once, so a quick load cannot replace the loader before showSeconds have passed.
    _carga->allowSceneActivation = false;
    StartRoutine(GirarCarga());
    Invoke(CallCargaRetardada, showSeconds);
}

engine::Routine LoadCompany::GirarCarga()
{
    for (;;) {
        // Scaling by the frame time keeps the speed independent of the frame rate: at 80 degrees
        // per second, a 0.1-second frame turns 8 degrees.
        if (auto* sign = _loading.Get())
            sign->transform()->Rotate({0, 0, -engine::Time::deltaTime() * rotateSpeed});
        co_await engine::NextFrame();
    }
}

void LoadCompany::CargaRetardada()
{
    if (_carga)
        _carga->allowSceneActivation = true;
}
