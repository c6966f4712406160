// Abracadino — one copy of the run's letter that flies again and again into the witch's
// cauldron while her bar grows.
#pragma once

#include <string>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class ParticleSystem;
class TextRenderer;
class Transform;
} // namespace engine

class FormaEntregada : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> ParticulasLlegada;
    engine::Ref<engine::TextRenderer> _tmp;
    engine::Ref<engine::GameObject> Caldero;
    std::string FuenteLigada = "Joined-es", MaterialFuenteLigada = "Joined-es Outline";
    std::string FuenteImprenta = "Andika-Bold", MaterialFuenteImprenta = "Andika-Bold Outline";
    std::string FuenteLigadaRusa = "Andika-Italic", MaterialFuenteLigadaRusa = "Andika-Italic Outline";
    std::string FuenteImprentaRusa = "Andika-Bold", MaterialFuenteImprentaRusa = "Andika-Bold Outline";

    const std::string& FuenteActual() const;
    const std::string& MaterialFuenteActual() const;

    // First frame: the letter in the current font, hidden; the start and the end of its flights.
    void Start() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "FormaEntregada"; }

    // Flies again and again for tiempo seconds.
    void Comenzar(float tiempo);
    int vuelos() const { return _vuelos; }
    bool volando() const { return _volando; }

private:
    engine::Routine Vuelos(float tiempo);
    void Preparar();

    engine::Vec3 posInicial, posFinal;
    bool _preparada = false;
    bool _volando = false;
    int _vuelos = 0;
};
