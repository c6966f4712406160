// Abracadino — one slot of the word-building game: it rises under the card, waits for the tile of
// its letter, and in easy mode shows that letter faintly inside.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Collider2D;
class SpriteRenderer;
class TextRenderer;
} // namespace engine

class HuecoLetra : public engine::Component {
public:
    static constexpr float DistanciaOculta = 10;

    // Designer data: the slot's letter, shown in easy mode.
    engine::Ref<engine::TextRenderer> easyModeLetterText;
    bool solved = false;

    // On creation: its rest place, its sprites and touch area; it waits below the view.
    void Awake() override;
    // First frame: no touch area until it has risen; the easy letter in the game's font.
    void Start() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "HuecoLetra"; }

    const std::string& Letter() const { return _letter; }
    void SetLetter(const std::string& letter);
    void Initialize(const std::string& letter, float Xposition, float scale, const std::string& background = "");
    // Rises to its rest place; only then may a tile be dropped on it.
    void Enter();
    // Out of view and untouchable: a slot the word does not use.
    void Guardar();
    void SetEasyModeLetterTextStatus(bool status);
    bool EasyModeLetterVisible() const;
    // The slot that takes this letter: this one, or for the same letter with or without its accent
    // the open slot of exactly that letter; none when the letter belongs elsewhere.
    HuecoLetra* TryFill(const std::string& letterToTry);
    void Fill();
    engine::Routine Disapear();
    engine::Vec3 RestPosition() const { return _rest; }

private:
    engine::Routine Rise();
    std::string _letter, _plain;
    engine::Vec3 _rest;
    std::vector<engine::Ref<engine::SpriteRenderer>> _sprites;
    engine::Ref<engine::Collider2D> _col;
};
