// Abracadino — the word-building game: a picture card of a word of the game's letter, a row of
// empty slots and the word's letters shuffled on tiles below; the child drags each tile onto its
// slot. A digit builds its number word.
#pragma once

#include <string>
#include <vector>

#include "didactic/frame/Manager.h"

namespace engine {
class Animator;
class ParticleSystem;
} // namespace engine
class BotonFacilOrdenar;
class HuecoLetra;
class LetraMovil;

class OrdenarManager : public Manager {
public:
    // Words of this many letters are preferred.
    static constexpr int LetrasMinimas = 3;
    static constexpr int LetrasMaximas = 6;

    // Designer data.
    engine::Ref<BotonFacilOrdenar> botonFacilOrdenar;
    // Played over the card when the word is complete.
    engine::Ref<engine::ParticleSystem> FxCompleto;
    float TamanoNombre = 0.9f;

    std::vector<engine::Ref<LetraMovil>> letrasMoviles;
    std::vector<engine::Ref<HuecoLetra>> huecosLetra;
    int rondasAcertadas = 0;
    int letrasColocadas = 0;
    int numeroLetras = 0;
    int ronda = 0;
    std::string nombreOriginal;

    static OrdenarManager* Instance() { return s_instance; }

    ~OrdenarManager() override;
    void OnEnable() override;
    void OnDisable() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "OrdenarManager"; }
    bool FuenteParaTarjetas() const override { return true; }

    void ReadInstructions() override;
    // The number word's key ("uno" … "nueve"), localised by the caller; "" for anything else.
    static std::string ConvertDigitToLetters(const std::string& digitString);
    // The slots and tiles of a word, centred, the tiles shuffled.
    void CrearPiezas(const std::string& palabra);
    // The pieces of the finished word fade out.
    void Desaparecer();
    void ToggleEasyMode();
    // From a tile that reached its slot.
    void LetraColocada() { ++letrasColocadas; }

    // The row's spacing and scale for a word of n letters.
    static float EspacioHuecos(int n) { return 1.5975f - 0.0325f * float(n); }
    static float EspacioFichas(int n) { return 3.0f - 0.18f * float(n); }
    static float Escala(int n) { return 0.35f - 0.007f * float(n); }

protected:
    void Start() override;

private:
    engine::Routine GameLoop();

    static inline OrdenarManager* s_instance = nullptr;
    engine::Ref<engine::Animator> _anim;
};
