// Abracadino — the star counter: the saved stars plus, in green, the stars of the run not yet
// delivered; it throbs and sparkles when they change.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class ParticleSystem;
class TextRenderer;
} // namespace engine

class ContadorEstrellas : public engine::Component {
public:
    engine::Ref<engine::TextRenderer> NumeroEstrellas;
    engine::Ref<engine::ParticleSystem> Celebracion;
    // The count's colour while some stars are still provisional, and otherwise.
    engine::Color ColorProvisionales = engine::Color::Hex(0x7dff6b);
    engine::Color ColorDefinitivas = engine::Color::White();

    // First frame: remembers the scale, reads the saved "Estrellas" and shows the count.
    void Start() override;
    void Update() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "ContadorEstrellas"; }

    void SetEstrellasProvisionales(int cantidad);
    void SetEstrellasDefinitivas(int cantidad);

    int estrellasProvisionales() const { return _estrellasProvisionales; }
    int estrellasDefinitivas() const { return _estrellasDefinitivas; }
    bool palpitando() const { return _palpito; }

private:
    void SetUp();
    void MostrarCuenta();

    int _estrellasProvisionales = 0;
    int _estrellasDefinitivas = 0;
    bool _palpito = false;
    float _tiempoPalpito = 0;
    engine::Vec3 _escalaNormal{1, 1, 1};
    bool _preparado = false;
};
