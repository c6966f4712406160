// Abracadino — the panel of the initials game's two letter buttons: it rises from below for a
// round with the game's letter on the left and another letter on the right, and sinks after it.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

class OpcionIniciales;

class OpcionesIniciales : public engine::Component {
public:
    static constexpr engine::Vec3 PosicionVisible{0, 0, 0};
    static constexpr engine::Vec3 PosicionOculta{0, -15, 0};

    // Designer data: exactly two buttons, the left one first.
    std::vector<engine::Ref<OpcionIniciales>> opciones;

    // First frame: the buttons' places are remembered; the panel waits below the view.
    void Start() override;
    const char* TypeName() const override { return "OpcionesIniciales"; }

    // The buttons for a round; respuestaCorrecta tells whether the left button is the right answer.
    void Entrar(const std::string& letraActual, const std::string& palabraEnImagen, bool jugandoContiene,
                bool respuestaCorrecta);
    void Salir();
    // Knocks off the button that is not the right answer: the right one when the word matches.
    void HacerCaerIncorrecta(bool respuesta);

    // The right button's letter for a round (public for the game's checks).
    static std::string LetraDerecha(const std::string& letraActual, const std::string& palabraEnImagen,
                                    bool jugandoContiene, bool respuestaCorrecta);

private:
    engine::Routine Aparecer(std::string letraActual, std::string palabraEnImagen, bool jugandoContiene,
                             bool respuestaCorrecta);
    engine::Routine Desaparecer();
    std::vector<engine::Vec3> posIniciales;
};
