// Abracadino — the back button of an exercise game.
#include "didactic/frame/BotonDidacticoAtras.h"

#include "didactic/frame/Manager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

// Turns a touch or the back key into the animator trigger that starts the way back; no scene is
// loaded here. Start has to find the manager's animator first, because Atras does nothing while
// that reference is empty.
void BotonDidacticoAtras::Start()
{
    if (auto* manager = engine::SceneManager::FindObjectOfType<Manager>())
        _didacticoAnimator = manager->gameObject()->GetComponent<engine::Animator>();
    if (!_didacticoAnimator)
        engine::Log::Warning("El botón atrás no encuentra la animación del manager del ejercicio");
}

void BotonDidacticoAtras::Update()
{
    if (engine::Input::GetBackKeyDown())
        Atras();
}

void BotonDidacticoAtras::OnTouchDown() { Atras(); }

void BotonDidacticoAtras::Atras()
{
    if (auto* anim = _didacticoAnimator.Get())
        anim->SetTrigger(AnimManager::Back);
}
