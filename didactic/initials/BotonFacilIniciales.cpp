// Abracadino — the initials game's easy-mode button.
#include "didactic/initials/BotonFacilIniciales.h"

#include "didactic/initials/InicialesManager.h"

void BotonFacilIniciales::Pulsado()
{
    if (auto* manager = inicialesManager.Get())
        manager->ToggleEasyMode();
}
