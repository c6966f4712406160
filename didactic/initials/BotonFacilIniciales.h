// Abracadino — the initials game's easy-mode button: with easy mode on, the card's word shows
// from the start of each round.
#pragma once

#include "didactic/initials/BotonFacil.h"

class InicialesManager;

class BotonFacilIniciales : public BotonFacil {
public:
    // Designer data.
    engine::Ref<InicialesManager> inicialesManager;

    BotonFacilIniciales() : BotonFacil({4.5f, -2.75f, 0}, {4.5f, 0, 0}) {}
    const char* TypeName() const override { return "BotonFacilIniciales"; }

protected:
    void Pulsado() override;
};
