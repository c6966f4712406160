// Abracadino — the letter wheel in the witch's house: the child drags a row of letters sideways;
// the letter passing the centre becomes the run's letter, and on release the row glides so that
// it sits in the centre and its name is spoken.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class LetraRotativo;

class GloboLetras : public engine::Component {
public:
    std::string FuenteLigada = "Joined-es", FuenteImprenta = "Andika-Bold", FuenteImprentaRuso = "Andika-Bold";
    std::string MaterialFuenteLigada = "Joined-es", MaterialFuenteImprenta = "Andika-Bold",
                MaterialFuenteImprentaRuso = "Andika-Bold";
    engine::Ref<engine::GameObject> ListaLetras;
    engine::Ref<engine::GameObject> ListaLetrasRuso;
    float PosicionMinima = 0;
    float PosicionMaxima = 0;
    float SeparacionLetras = 0.8f;
    float umbralPulsacion = 0.01f;
    float VelocidadAuto = 1;
    bool mayusculas = true;

    static const std::vector<std::string>& abecedario();
    static const std::vector<std::string>& abecedarioRuso();
    static const std::vector<std::string>& abecedarioRusoMayus();

    // Russian print in Russian; otherwise the joined-up font of the language when joined-up
    // letters are chosen, else print.
    std::string FuenteActual() const;
    std::string MaterialFuenteActual() const;

    // Each time the panel is shown: the row of the language, centred on the run's letter.
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnTouchDown() override;
    void OnTouchUp(bool over) override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "GloboLetras"; }

    void ChangeToLanguage();
    void PosicionarRotativo();
    void SeleccionarLetra(LetraRotativo* seleccion);
    void CambiaMayMin(bool may);
    void PulsadoCambiaMayMin();
    bool Bloqueado() const;
    // Scene building: the Cyrillic letters, in order, under ListaLetrasRuso.
    void SetRussianLetters();
    void ForceStart() { Start(); }

    bool pulsado() const { return _pulsado; }
    bool enDeslizamiento() const { return _auto; }
    std::string letraElegida() const;
    engine::GameObject* filaActual() const { return currentListaLetras.Get(); }

private:
    static bool MenuBloqueado();
    float PunteroX() const;

    engine::Ref<engine::GameObject> currentListaLetras;
    std::vector<engine::Ref<LetraRotativo>> letrasRotativo;
    engine::Ref<LetraRotativo> UltimaSeleccion;
    bool _pulsado = false;
    bool _auto = false;
    float posOffset = 0;
    float inicioPulsacion = 0;
    engine::Vec3 autoDestino;
    bool _iniciado = false;
};
