// Abracadino — one letter of the wheel: larger and brighter near the centre, hidden far from it,
// chosen when it passes the centre.
#pragma once

#include <string>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class GloboLetras;
namespace engine {
class TextRenderer;
}

class LetraRotativo : public engine::Component {
public:
    engine::Ref<GloboLetras> Visor;
    float EspacioSeleccion = 0.5f;
    float EspacioEnGlobo = 3;
    engine::Color ColorSeleccionado = engine::Color::Hex(0x5b2a86);
    float SizeSeleccionado = 1.5f;
    engine::Color ColorNoSeleccionado = engine::Color::Hex(0x8e5cd9);
    float SizeNoSeleccionado = 0.7f;
    bool Bloqueado = false;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    const char* TypeName() const override { return "LetraRotativo"; }

    std::string Letra() const;
    void SetLetra(std::string letra);
    void setOrder();
    bool seleccionada() const { return _seleccionada; }
    bool visible() const;

private:
    engine::TextRenderer* Texto() const;
    float _parmA = 0, _parmB = 0;
    bool _seleccionada = false;
};
