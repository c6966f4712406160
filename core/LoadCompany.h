// Abracadino — the loader scene's script: turns the loading sign while "company" loads behind it.
#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"

class LoadCompany : public engine::Component {
public:
    // Scene data: the loading sign, turned about the axis that faces the viewer.
    engine::Ref<engine::GameObject> _loading;
    float rotateSpeed = 80; // degrees per second
    // How long the loader shows before "company" takes over (scene design).
    float showSeconds = 0.8f;

    LoadCompany();
    void Start() override;
    // Lets the already loaded "company" scene take over.
    void CargaRetardada();
    const char* TypeName() const override { return "LoadCompany"; }

    static constexpr const char* CallCargaRetardada = "CargaRetardada";

private:
    engine::Routine GirarCarga();
    std::shared_ptr<engine::AsyncLoad> _carga;
};
