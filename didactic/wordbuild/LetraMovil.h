// Abracadino — one tile of the word-building game: a letter the child drags onto its slot. On the
// right slot it flies in; on a wrong one it shakes and flies back; anywhere else it flies back.
#pragma once

#include <string>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Collider2D;
class SpriteRenderer;
class TextRenderer;
} // namespace engine

class LetraMovil : public engine::Component {
public:
    static constexpr float DistanciaOculta = 10;
    // A resting tile's sprite is drawn at baseOrder + 2 × its place in the word, its letter just above.
    static constexpr int baseOrder = 30;
    static constexpr int OrdenArrastre = 80;
    static constexpr int OrdenColocada = 28;

    // Designer data: the layer of the slots.
    int mascaraHuecos = 0;
    bool active = false;
    bool dragging = false;
    int sortingPosition = 0;

    // On creation: its rest place, text, sprite, touch area and font size; it waits below the view.
    void Awake() override;
    // First frame: no touch area until it has risen; the letter in the game's font.
    void Start() override;
    // While dragged, it follows the finger.
    void Update() override;
    // Picked up (when at rest).
    void OnTouchDown() override;
    // Dropped: onto a slot or back to rest.
    void OnTouchUp(bool over) override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "LetraMovil"; }

    const std::string& Letter() const { return _letter; }
    void SetLetter(const std::string& letter);
    void Initialize(const std::string& letter, float Xposition, float scale, int sorting, const std::string& background = "");
    void Enter();
    // Out of view and untouchable: a piece the word does not use.
    void Guardar();
    engine::Routine Flyback();
    engine::Routine FlyForward(engine::Vec3 destination);
    engine::Routine Negate();
    engine::Routine Disapear();
    bool placed() const { return _placed; }
    engine::Vec3 RestPosition() const { return _rest; }

private:
    void SetOrders(int sprite);
    bool Pointer(engine::Vec2& world) const;
    std::string _letter, _plain;
    engine::Vec3 _rest;
    engine::Vec2 _offset;
    engine::Ref<engine::TextRenderer> _texto;
    engine::Ref<engine::SpriteRenderer> _sprite;
    engine::Ref<engine::Collider2D> _col;
    float _fontSize = 1;
    bool _placed = false;
};
