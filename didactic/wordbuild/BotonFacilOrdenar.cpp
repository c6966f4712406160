// Abracadino — the word-building game's easy-mode button.
#include "didactic/wordbuild/BotonFacilOrdenar.h"

#include "didactic/wordbuild/OrdenarManager.h"

void BotonFacilOrdenar::Pulsado()
{
    if (auto* manager = ordenarManager.Get())
        manager->ToggleEasyMode();
}
