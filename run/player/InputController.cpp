// Abracadino — the run's input: steering, buttons and the back key.
#include "run/player/InputController.h"

#include "engine/json/JsonWriter.h"
#include "engine/input/Input.h"
#include "engine/input/Picking.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "run/loop/LevelManager.h"
#include "run/player/PlayerController.h"

using namespace engine;

namespace {

// How far ahead the autopilot looks when it decides to press or let go: the climbing styles
// overshoot by about speed² ÷ (2 × braking), which this lead time covers.
constexpr float AnticipacionPiloto = 0.05f;

// A press steers for at least as long as a child's finger stays on the glass in a tap: a touchpad
// tap (or a light touch) arrives pressed and released between two frames and would otherwise
// move the dinosaur by less than a pixel.
constexpr double ToqueMinimo = 0.1;

bool Ending(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

} // namespace

void InputController::SetAutopilot(Autopilot autopilot) { s_autopilot = std::move(autopilot); }

std::optional<Vec2> InputController::FingerFor(const PlayerController& player, Vec2 goal)
{
    Vec2 finger{goal.x, goal.y + player.OffsetControl};
    float y = player.transform()->position().y + player.verticalSpeed() * AnticipacionPiloto;
    switch (player.Estilo()) {
    case EstiloVuelo::SubeAlPulsar:
        return y < goal.y ? std::optional<Vec2>(finger) : std::nullopt;
    case EstiloVuelo::Invertido:
        return y > goal.y ? std::optional<Vec2>(finger) : std::nullopt;
    default: // settles at the finger's height (Libre at its x too)
        return finger;
    }
}

bool InputController::Resolve()
{
    if (!_run)
        _run = LevelManager::Instance();
    if (!_player && _run)
        if (GameObject* avatar = _run->GetAvatar())
            _player = avatar->GetComponent<PlayerController>();
    return _run && _player;
}

GameObject* InputController::ButtonAt(Vec2 outputPixels) const { return PickAt(outputPixels, uint32_t(MascaraBotones)); }

void InputController::TogglePause()
{
    if (LevelManager* run = _run.Get())
        run->Pausar(!run->JuegoEnPausa);
}

void InputController::RunButton(GameObject* button, bool mouse)
{
    LevelManager* run = _run.Get();
    if (!run)
        return;
    const std::string& name = button->name();
    // The home button answers a mouse as it answers a finger (it resumes the run): the same button
    // leaving the run only when clicked would throw a desktop player out of a run by surprise.
    (void)mouse;
    if (name == BotonAtras)
        run->AbortLevel();
    else if (name == BotonRepetir)
        run->RepetirGameplay();
    else
        TogglePause();
}

void InputController::Update()
{
    if (!Resolve())
        return;
    auto paused = [this] { return _run && _run->JuegoEnPausa; };
    Camera* camera = Camera::main();
    auto toWorld = [camera](Vec2 px) { return camera ? camera->ScreenToWorld(px) : Vec2{}; };

    // A device that has shown a touch is a touch device from then on; the mouse rules are for
    // the desktop.
    if (Input::touchCount() > 0)
        _touchDevice = true;

    bool callPush = false, push = false;
    Vec2 point{};
    if (_touchDevice) {
        bool steered = false;
        for (const Touch& touch : Input::touches()) {
            if (Ending(touch.phase))
                continue;
            if (GameObject* button = ButtonAt(touch.position)) {
                _ultimoBoton = button->name();
                if (touch.phase == TouchPhase::Began)
                    RunButton(button, false);
                continue; // a finger on a button never steers
            }
            // Only the first free finger steers.
            if (!paused() && !steered) {
                steered = true;
                point = toWorld(touch.position);
                if (touch.phase == TouchPhase::Began)
                    HoldTap(point);
            }
        }
        callPush = true; // also while paused, and with no finger at all
        push = steered;
    } else if (Input::GetMouseButton(0) || Input::GetMouseButtonDown(0)) {
        // A press counts in its first frame even when the button is already up again.
        Vec2 mouse = Input::mousePosition();
        if (GameObject* button = ButtonAt(mouse)) {
            _ultimoBoton = button->name();
            if (Input::GetMouseButtonDown(0))
                RunButton(button, true);
            else if (!paused())
                callPush = true;
        } else if (!paused()) {
            callPush = true;
            push = true;
            point = toWorld(mouse);
            if (Input::GetMouseButtonDown(0))
                HoldTap(point);
        }
    } else if (!paused()) {
        callPush = true;
    }
    if (paused())
        _toqueHasta = 0;
    else if (!push && Time::time() < _toqueHasta) {
        callPush = true;
        push = true;
        point = _toquePunto;
    }

    if (s_autopilot && !paused())
        if (PlayerController* player = _player.Get()) {
            std::optional<Vec2> goal = s_autopilot();
            std::optional<Vec2> finger = goal ? FingerFor(*player, *goal) : std::nullopt;
            callPush = true;
            push = finger.has_value();
            point = finger.value_or(Vec2{});
        }

    if (Input::GetBackKeyDown())
        TogglePause();

    if (callPush)
        if (PlayerController* player = _player.Get())
            player->Push(push, point);
}

void InputController::HoldTap(Vec2 point)
{
    _toqueHasta = Time::time() + ToqueMinimo;
    _toquePunto = point;
}

void InputController::Inspect(JsonWriter& out) const
{
    out.Field("ultimoBoton", _ultimoBoton).Field("tactil", _touchDevice).Field("piloto", HasAutopilot());
}
