// Abracadino — the common frame of the four exercise games: music and level event at the start,
// the font for the letter style, the way back to the menu and the reward of a win.
#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace engine {
class TextRenderer;
}

// Names of the calls the manager's own exit animations make at their end.
namespace LlamadasManager {
inline constexpr const char* CargarMenu = "_cargarMenu";
inline constexpr const char* CargarGameplay = "_cargarGameplay";
} // namespace LlamadasManager

// The manager's animation state machine: the trigger that starts the way back, and the state of a won game.
namespace AnimManager {
inline constexpr const char* Back = "Back";
inline constexpr const char* PuzzleConseguido = "PuzzleConseguido";
} // namespace AnimManager

class Manager : public engine::Component {
public:
    // Designer data: the analytics name of the exercise and the fonts (font asset and material names).
    std::string NombreAnalitica;
    std::string FuenteLigada = "Joined-es";
    std::string MaterialFuenteLigada = "Joined-es";
    std::string FuenteImprenta = "Andika";
    std::string MaterialFuenteImprenta = "Andika";
    std::string FuenteImprentaRusa = "Andika";
    std::string MaterialFuenteImprentaRusa = "Andika";

    // Wrong answers so far in this game: each game counts its own; the progress record keeps them.
    int fallos = 0;

    Manager();

    // The Russian print font in Russian; else the joined-up font when the saved setting asks for it.
    const std::string& FuenteActual() const;
    const std::string& MaterialFuenteActual() const;
    void ChangeFontAndMaterial(engine::TextRenderer* tmp) const;
    static void ChangeFontAndMaterial(engine::TextRenderer* tmp, const std::string& font_, const std::string& material_);

    // The game reads its instruction aloud (the instruction button and the game loop call it).
    virtual void ReadInstructions() = 0;
    // Whether the picture card takes its word's font from this manager (the initials and
    // word-building games); the tracing game sets its cards' fonts itself.
    virtual bool FuenteParaTarjetas() const { return false; }

    // Leaves for the menu: called by the exit animation that the trigger "Back" starts.
    void _cargarMenu();
    // Leaves after a win: called at the end of the state "PuzzleConseguido".
    void _cargarGameplay();
    // The reward of a win (stars in the didactic zone) and the victory music.
    void VictoriaPuzzle();

protected:
    // First frame: the music and the level-started event. Every game overrides it and calls this first.
    void Start() override;

private:
    void SendBackAnalytics();
    void AnotarProgreso(bool ganado);
};
