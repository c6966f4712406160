// Abracadino — the button that reads the exercise's instruction again.
#include "didactic/frame/BotonLeerInstrucciones.h"

#include "didactic/frame/Manager.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

void BotonLeerInstrucciones::Start() { col = gameObject()->GetComponent<engine::Collider2D>(); }

void BotonLeerInstrucciones::OnTouchDown()
{
    if (col && !col->enabled())
        return;
    // Each exercise scene has exactly one game manager.
    if (auto* manager = engine::SceneManager::FindObjectOfType<Manager>())
        manager->ReadInstructions();
    StartRoutine(AntiRebote());
}

engine::Routine BotonLeerInstrucciones::AntiRebote()
{
    auto* c = col.Get();
    if (!c)
        co_return;
    c->SetEnabled(false);
    co_await engine::Seconds(SegundosAntiRebote);
    if (col)
        col->SetEnabled(true);
}
