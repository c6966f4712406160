// Abracadino — the intro cinematic: fades in from black, can be skipped, fades out to the menu.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class Fundido;

class CinematicaManager : public engine::Component {
public:
    void Start() override;
    // Fades the overlay towards objetivo (0 clear, 1 opaque); past 0.99 it leaves for the menu.
    void Fundido(float objetivo);
    void cargarMenu();
    const char* TypeName() const override { return "CinematicaManager"; }

private:
    engine::Routine Fade(float objetivo);
    engine::Ref<::Fundido> _fundido;
    engine::RoutineId _fade;
};

class BotonCinematicaSkip : public engine::Component {
public:
    void Start() override;
    void OnTouchDown() override;
    const char* TypeName() const override { return "BotonCinematicaSkip"; }

private:
    engine::Ref<CinematicaManager> _manager;
};
