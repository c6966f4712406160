// Abracadino — bird companion.
#include "run/scenery/PajaroFollower.h"

#include "core/DatosJuego.h"
#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"

// Turns the bird's object off while it is locked; otherwise finds an animator if none was set and
// starts the flying state.
void PajaroFollower::Awake()
{
    if (!DatosJuego::GetIsPajaroUnlocked()) {
        gameObject()->SetActive(false);
        return;
    }
    if (!m_animator)
        m_animator = gameObject()->GetComponentInChildren<engine::Animator>(true);
    if (auto* animator = m_animator.Get())
        animator->Play(EstadoVolar);
}
