// Abracadino — the run's touch, mouse and back-key input: one finger steers the dinosaur, the
// on-screen buttons pause, restart or leave.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
}
class LevelManager;
class PlayerController;

class InputController : public engine::Component {
public:
    // Designer data: the layers of the on-screen buttons.
    int MascaraBotones = 0;

    // Button names and what they do.
    static constexpr std::string_view BotonAtras = "BotonAtras";     // leave the run
    static constexpr std::string_view BotonHome = "BotonHome";       // toggles the pause, by touch or mouse
    static constexpr std::string_view BotonRepetir = "BotonRepetir"; // restart the level

    // An autopilot steers in place of the finger: it returns where the avatar should go (world
    // units; x matters to the two-dimensional flier only), or nothing to take the finger off. It
    // is turned into the finger a child would use for that avatar's flight style and goes through
    // the same steering step as a touch. Buttons and the back key keep working. Process-wide, so it
    // survives a restart of the run; pass an empty function to hand control back to the fingers.
    using Autopilot = std::function<std::optional<engine::Vec2>()>;
    static void SetAutopilot(Autopilot autopilot);
    static bool HasAutopilot() { return bool(s_autopilot); }

    // The finger that takes this avatar towards a place: nothing when the finger should be off
    // (the climbing styles climb, or the inverted one climbs, by letting go).
    static std::optional<engine::Vec2> FingerFor(const PlayerController& player, engine::Vec2 goal);

    // Every frame, once the run and its avatar are known.
    void Update() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "InputController"; }

    const std::string& ultimoBoton() const { return _ultimoBoton; }
    bool touchDevice() const { return _touchDevice; }

private:
    bool Resolve();
    // The button (a contact area on the button layers) under a point of the screen, if any.
    engine::GameObject* ButtonAt(engine::Vec2 outputPixels) const;
    void RunButton(engine::GameObject* button, bool mouse);
    void TogglePause();
    // A press keeps steering towards its point for a tap's length, however soon it was released.
    void HoldTap(engine::Vec2 point);

    static inline Autopilot s_autopilot;

    engine::Ref<PlayerController> _player;
    engine::Ref<LevelManager> _run;
    std::string _ultimoBoton;
    bool _touchDevice = false;
    double _toqueHasta = 0;
    engine::Vec2 _toquePunto;
};
