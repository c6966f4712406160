// Abracadino — one letter button of the initials game: it shows a letter, answers a touch, and
// is knocked off the screen when it is the wrong answer.
#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace engine {
class Collider2D;
class TextRenderer;
} // namespace engine

class OpcionIniciales : public engine::Component {
public:
    // Designer data: true on the left button, the answer "the word matches the game's letter".
    bool OpcionCorrecta = false;

    // First frame: its text and touch area; the letter in the game's font.
    void Start() override;
    // Tells the game which answer the child gave.
    void OnTouchDown() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "OpcionIniciales"; }

    const std::string& Letra() const { return _letra; }
    // Shows the letter and makes the button touchable again.
    void SetLetra(const std::string& letra);
    // Knocked off: thrown up with a spin, then falls out of view.
    engine::Routine Caer();

private:
    void TomarPiezas();
    std::string _letra;
    engine::Ref<engine::TextRenderer> _texto;
    engine::Ref<engine::Collider2D> _col;
};
