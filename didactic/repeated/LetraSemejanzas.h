// Abracadino — one letter slot of a repeated-letter card: it shows a letter, answers a touch,
// lights up when it was the repeated letter, grows to show the answer, or falls off the card.
#pragma once

#include <string>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class Collider2D;
class Renderer;
class TextRenderer;
} // namespace engine

// The states of a slot's animation state machine.
namespace AnimLetraSemejanzas {
inline constexpr const char* AciertoLetra = "AciertoLetra";
inline constexpr const char* ErrorLetra = "ErrorLetra";
} // namespace AnimLetraSemejanzas

class LetraSemejanzas : public engine::Component {
public:
    // Grown to this many times its size when it shows the answer of a failed round.
    static constexpr float EscalaRespuesta = 3.5f;

    bool Correcto = false;
    // Designer data: the face colour after a right or a wrong touch.
    engine::Color aciertoColor = engine::Color::Hex(0x2bb673);
    engine::Color errorColor = engine::Color::Hex(0xe63946);

    // On creation: its text, touch area and animator, its scale and face colour.
    void Awake() override;
    // First frame: the letter in the game's font.
    void Start() override;
    void OnTouchDown() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "LetraSemejanzas"; }

    const std::string& Texto() const { return _letra; }
    void SetTexto(const std::string& letra);
    bool Activo() const { return activo; }
    // The letter and its touch area on or off together.
    void SetActivo(bool on);
    bool Tocable() const;
    // A new place on the card, at its first size and colour.
    void Colocar(engine::Vec3 nuevaPosicionLocal, float nuevoAnguloInicial);
    void MarcarAcierto();
    void MarcarError();
    // Moves to the card's centre growing, to show the answer.
    engine::Routine Crecer();
    // Thrown up and falls off the card.
    engine::Routine Caer();

private:
    void SetColor(engine::Color c);
    std::string _letra;
    engine::Ref<engine::TextRenderer> _texto;
    engine::Ref<engine::Collider2D> _col;
    engine::Ref<engine::Animator> _anim;
    engine::Vec3 escalaInicial{1, 1, 1};
    engine::Color colorInicial = engine::Color::White();
    bool activo = true;
};
