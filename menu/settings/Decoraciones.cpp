// Abracadino — the credits' return, the confetti and the halo.
#include "menu/settings/Decoraciones.h"

#include "core/GameManager.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

using namespace engine;

void BotonVolverCreditos::Start()
{
    if (auto* cam = SceneManager::Find("Main Camera"))
        _animCamera = cam->GetComponent<Animator>();
    RegisterCall(CallCargarMenu, [this] { _cargarMenu(); });
}

void BotonVolverCreditos::OnTouchUp(bool over)
{
    if (!over || _saliendo)
        return;
    _saliendo = true;
    if (auto* a = _animCamera.Get())
        a->SetTrigger("Salir");
    Invoke(CallCargarMenu, 1);
}

void BotonVolverCreditos::_cargarMenu() { SceneManager::LoadScene(Escenas::Menu); }

void Animation_Confetti::Start()
{
    for (int i = 0; i < 3; ++i) {
        auto* go = SceneManager::Find("Confetti" + std::to_string(i + 1));
        auto* fx = go ? go->GetComponent<ParticleSystem>() : nullptr;
        if (fx)
            fx->SetSortingLayer("FX");
        _animationConfetti[size_t(i)] = fx;
    }
    RegisterCall(CallActivarConfetti, [this] { ActivarConfetti(); });
}

void Animation_Confetti::ActivarConfetti()
{
    for (auto& ref : _animationConfetti)
        if (auto* fx = ref.Get())
            fx->Play();
}

void animation_halo::Update()
{
    _sinTocar = Input::AnyActivity() ? 0 : _sinTocar + Time::deltaTime();
    if (_sinTocar > 30)
        return;
    Vec3 e = transform()->localEulerAngles();
    transform()->SetLocalEulerAngles({e.x, e.y, e.z - speedRotate * Time::deltaTime()});
}
