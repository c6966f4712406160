// Abracadino — the parental gate: three digits written out as words, read aloud, which an adult
// presses in order before anything leaves the child's part of the game.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Animator;
class GameObject;
class TextRenderer;
} // namespace engine

class ParentalControlManager : public engine::Component {
public:
    enum class ParentalControlObjective { REVIEW, MOREGAMES, UPDATE, PROGRESS };

    static ParentalControlManager* Instance() { return s_instance; }

    static inline const std::array<std::string, 10> numberNames = {
        "cero", "uno", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve"};

    // Designer data.
    engine::Ref<engine::TextRenderer> dynamicText;
    std::array<engine::Ref<engine::TextRenderer>, 3> textToPress;
    // The panel shown while the gate waits (it fades and pops in and out).
    engine::Ref<engine::GameObject> Panel;
    engine::Color ColorActual = engine::Color::Hex(0xe63946);
    engine::Color ColorHecho = engine::Color::Hex(0x2a9d8f);
    engine::Color ColorPendiente = engine::Color::Hex(0x6b5a8e);

    ~ParentalControlManager() override;
    void Awake() override;
    void OnDestroy() override;
    // The back key closes the gate, as its close button does. After every Update, so the menu,
    // which ignores the key while the gate is open, does not take it as well.
    void LateUpdate() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "ParentalControlManager"; }

    // Shows the gate and returns at once; later exactly one of the callbacks runs.
    void ActivateParentalControl(ParentalControlObjective controlObjective, std::function<void()> OnControlPassed,
                                 std::function<void()> OnControlCancelled);
    static std::string GetStringFromObjective(ParentalControlObjective controlObjective);
    void PressedNumber(int number);
    void B_BackButton();
    // Reads the three words aloud again.
    void LeerNumeros() const;

    bool abierto() const { return _abierto; }
    int currentIndex() const { return _currentIndex; }
    const std::array<int, 3>& correctAnswers() const { return _correctAnswers; }

private:
    engine::Routine Esperar(std::function<void()> OnControlPassed);
    engine::Routine Mostrar(bool visible);

    static inline ParentalControlManager* s_instance = nullptr;
    std::array<int, 3> _correctAnswers{1, 1, 1};
    int _currentIndex = 0;
    float initialTextSize = 1;
    std::function<void()> OnControlCancelled;
    engine::RoutineId _espera;
    bool _abierto = false;
};

// A digit button of the gate (0 closes it, a negative number reads the words again).
class ParentalControlButton : public engine::Component {
public:
    engine::Ref<ParentalControlManager> parentalControl;
    int number = 1;
    explicit ParentalControlButton(int n = 1) : number(n) {}
    void OnTouchDown() override;
    void OnTouchUp(bool over) override;
    void B_NumberButton();
    const char* TypeName() const override { return "ParentalControlButton"; }
};
