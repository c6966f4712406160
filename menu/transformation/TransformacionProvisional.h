// Abracadino — the witch's transformation scene until its pieces exist: it decides the code the
// menu receives, shows the witch taking her step, and goes back to the menu.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class SpriteRenderer;
class TextRenderer;
} // namespace engine

class TransformacionProvisional : public engine::Component {
public:
    static constexpr int NUMERO_DE_BRUJAS = 6;
    static constexpr int _ultimoEstado[NUMERO_DE_BRUJAS] = {5, 5, 6, 5, 5, 5};

    // Seconds the celebration lasts before the menu comes back.
    float Duracion = 4;
    engine::Ref<engine::TextRenderer> TextoEstado;

    void Start() override;
    void OnTouchUp(bool over) override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "TransformacionProvisional"; }

    void cargarMenu();
    int codigoMenu() const { return _codigo; }

    static constexpr const char* CallCargarMenu = "cargarMenu";

private:
    int BrujaSeleccionada = 2;
    int EstadoBruja = 2;
    int _codigo = 0;
};
