// Abracadino — a traceable letter: the large sample and its strokes, which rises into view,
// is traced stroke by stroke, takes the ink's colour and flies into a picture card's word.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class TextRenderer;
}
class TramoCaligrafia;

class LetraCaligrafia : public engine::Component {
public:
    // Where every letter waits, below the view.
    static constexpr engine::Vec3 PosReposo{-2, -15, 0};

    // Designer data.
    std::string Letra;
    float GrosorLineas = 1;
    bool Ligada = true;

    std::vector<engine::Ref<TramoCaligrafia>> Tramos;
    int tramoActual = 0;
    engine::Ref<engine::TextRenderer> muestra;
    engine::Color colorInicial = engine::Color::White();

    // Takes the sample and the strokes, and switches every stroke off.
    void Awake() override;
    // Registers with the tracing manager when it is of the saved letter style (digits always).
    void Start() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "LetraCaligrafia"; }

    // Starts tracing this letter: line thickness, then the rise into view and the first stroke.
    void Empezar();
    // The next stroke; false (and the sample takes the ink's colour) when there is none.
    bool Avanzar();
    engine::Routine Entrar();
    engine::Routine ResaltarMuestra();
    engine::Routine Estrellarse(engine::Vec3 objetivo);

private:
    void EncenderTramo(int indice, bool encendido);
};
