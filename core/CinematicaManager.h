// Abracadino — the intro cinematic: fades in from black, tells the story's opening picture by
// picture, can be skipped, and fades out to the menu, marking itself seen.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

class Fundido;
class CanvasGroup;
class Localizator;

class CinematicaManager : public engine::Component {
public:
    // Longest wait for the logo's jingle and voice to end before the cinematic's music starts.
    float EsperaLogoMaxima = 4;

    // Takes the fade overlay of "Main Camera" and fades the picture in; the music starts once
    // the logo has stopped sounding, so the two never play over each other.
    void Start() override;
    // Fades the overlay towards objetivo (0 clear, 1 opaque); past 0.99 it leaves for the menu.
    void Fundido(float objetivo);
    void cargarMenu();
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "CinematicaManager"; }

    // Whether the logo scene's jingle or voice is still playing.
    static bool LogoSonando();
    bool musicaEmpezada() const { return _musica; }

private:
    engine::Routine Fade(float objetivo);
    engine::Routine Musica();
    engine::Ref<::Fundido> _fundido;
    engine::RoutineId _fade;
    bool _musica = false;
};

class BotonCinematicaSkip : public engine::Component {
public:
    void Start() override;
    void OnTouchDown() override;
    const char* TypeName() const override { return "BotonCinematicaSkip"; }

private:
    engine::Ref<CinematicaManager> _manager;
};

// Tells the story over its pictures: one sentence per picture, spoken in the interface language
// and shown on screen, each picture fading in over the last; after the last one the cinematic
// ends as the skip button does.
class NarradorCinematica : public engine::Component {
public:
    // Designer data: the pictures (each with a CanvasGroup) and their sentences, in Spanish.
    std::vector<engine::Ref<CanvasGroup>> Cuadros;
    std::vector<std::string> Frases;
    engine::Ref<Localizator> Texto;
    engine::Ref<CanvasGroup> PanelTexto;
    // One dot per picture; the current one is lit.
    std::vector<engine::Ref<engine::GameObject>> Puntos;
    float FundidoCuadro = 0.9f;   // seconds a picture takes to come in
    float PausaTrasVoz = 1.0f;    // seconds of quiet after a sentence
    float SegundosPorLetra = 0.055f; // the sentence's time on screen when nothing is heard
    float SegundosFinal = 1.5f;

    void Start() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "NarradorCinematica"; }

    int cuadro() const { return _cuadro; }
    // Seconds a sentence stays when the voice is silent (muted, or no voice for the language).
    float SegundosLectura(const std::string& texto) const;

private:
    engine::Routine Contar();
    void MostrarCuadro(int i, float alfa);

    int _cuadro = -1;
};
