// Abracadino — the menu's buttons: a command button, a witch button and a language flag.
#pragma once

#include <string>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "menu/settings/Bandera.h"

class GloboLetras;

// Sends its command to the menu when a touch is released on it, and shrinks for a moment when
// the command was taken.
class Boton : public engine::Component {
public:
    std::string Entrada;
    bool Feedback = true;
    engine::Ref<GloboLetras> globoLetras;

    Boton() = default;
    explicit Boton(std::string entrada) : Entrada(std::move(entrada)) {}
    void Start() override;
    void OnTouchDown() override;
    void OnTouchUp(bool over) override;
    const char* TypeName() const override { return "Boton"; }

    static constexpr const char* CallFinMostrarPulsacion = "_finMostrarPulsacion";

private:
    engine::Vec3 _escalaInicial{1, 1, 1};
};

// A witch's play, mini-game or restart button. It moves with the carousel, so a touch that dragged
// the carousel ends over it too: only a touch that stayed put counts as pressing it.
class BotonSeleccion : public engine::Component {
public:
    int NumeroBruja = 1;
    bool BotonReinicio = false;
    bool BotonMinijuego = false;

    BotonSeleccion() = default;
    BotonSeleccion(int numero, bool reinicio, bool minijuego)
        : NumeroBruja(numero), BotonReinicio(reinicio), BotonMinijuego(minijuego) {}
    void Start() override;
    void OnTouchDown() override;
    void OnTouchUp(bool over) override;
    const char* TypeName() const override { return "BotonSeleccion"; }

    // How far (reference pixels) a touch may move and still count as a press.
    static constexpr float ToleranciaPx = 40;

private:
    static engine::Vec2 Puntero();
    engine::Vec3 _escalaInicial{1, 1, 1};
    engine::Vec2 _inicio;
};

// One flag of the language selector.
class BotonIdioma : public engine::Component {
public:
    Bandera FlagSO;

    BotonIdioma() = default;
    explicit BotonIdioma(Bandera bandera) : FlagSO(std::move(bandera)) {}
    void Start() override;
    void OnEnable() override;
    void OnTouchUp(bool over) override;
    const char* TypeName() const override { return "BotonIdioma"; }

    void Pulsar();
    void ComprobarActivacion();
    void ResetScale();

private:
    engine::Vec3 _initialScale{1, 1, 1};
    bool _iniciado = false;
};
