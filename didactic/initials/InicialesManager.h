// Abracadino — the initials game: does the word of the picture card begin with the game's letter
// (or, for letters words rarely begin with, contain it)? The child answers with one of two letter
// buttons; four right answers win. For a digit the question is how many apples the card shows.
#pragma once

#include <string>
#include <vector>

#include "didactic/frame/Manager.h"
#include "engine/math/Math.h"

namespace engine {
class Animator;
class ParticleSystem;
class TextRenderer;
} // namespace engine
class BotonFacilIniciales;
class OpcionesIniciales;
struct LetterImage;

class InicialesManager : public Manager {
public:
    static constexpr int RondasJuego = 4;

    // Designer data.
    engine::Ref<OpcionesIniciales> opcionesLetra;
    engine::Ref<engine::ParticleSystem> FxWin, FxLose;
    engine::Ref<engine::TextRenderer> TextoTitulo;
    engine::Ref<BotonFacilIniciales> botonFacilIniciales;
    engine::Color highlightColor = engine::Color::Hex(0xe63946);
    // The card word's largest size; a long word is drawn smaller to fit the card.
    float TamanoNombre = 0.9f;

    int rondasAcertadas = 0;
    bool rondaAcertada = false;
    bool rondaFallada = false;
    bool algunFalloEnRonda = false;
    std::string letraFija;
    std::string letraCorrecta;
    bool respuestaCorrecta = false;
    bool jugandoContiene = false;
    // The round being played (from 0), its word, and whether each round so far showed a matching word.
    int ronda = 0;
    std::string nombreLocalizado;
    std::vector<bool> rondasCoinciden;

    static InicialesManager* Instance() { return s_instance; }

    ~InicialesManager() override;
    void OnEnable() override;
    void OnDisable() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "InicialesManager"; }
    bool FuenteParaTarjetas() const override { return true; }

    void ReadInstructions() override;
    // From the easy button: flips the saved easy mode and shows or hides the word at once.
    void ToggleEasyMode();
    // Digits: no easy mode, for the whole game.
    void ForceNoEasyMode();
    // From a letter button; respuesta is that button's OpcionCorrecta.
    void LetraPulsada(bool respuesta);
    bool Respondida() const { return rondaAcertada || rondaFallada; }
    // The title of the contains question, with the letter in its place.
    static std::string TituloContiene(const std::string& letra);

protected:
    void Start() override;

private:
    engine::Routine GameLoop();
    // A picture-word that does not match the game's letter, and the letter it is filed under.
    LetterImage* ImagenIncorrecta(std::vector<LetterImage*>& imagenesIncorrectas);
    bool EasyButtonActive() const;

    static inline InicialesManager* s_instance = nullptr;
    engine::Ref<engine::Animator> _anim;
};
