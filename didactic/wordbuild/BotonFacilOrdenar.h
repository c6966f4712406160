// Abracadino — the word-building game's easy-mode button: with easy mode on, each slot shows its
// letter faintly inside.
#pragma once

#include "didactic/initials/BotonFacil.h"

class OrdenarManager;

class BotonFacilOrdenar : public BotonFacil {
public:
    // Designer data.
    engine::Ref<OrdenarManager> ordenarManager;

    BotonFacilOrdenar() : BotonFacil({4.22f, -2.91f, 0}, {4.22f, 0, 0}) {}
    const char* TypeName() const override { return "BotonFacilOrdenar"; }

protected:
    void Pulsado() override;
};
