// Abracadino — the transformation scene's input.
#include "menu/transformation/EdicionInput.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/json/JsonWriter.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "menu/transformation/EdicionManager.h"

using namespace engine;

// Turns one mouse or touch drag at a time into orders for EdicionManager, which does the moving.
// Update picks up a piece when no drag runs; afterwards Arrastrar sends it after the pointer, and
// Colocar or Devolver ends the drag. _idToque holds who is dragging and also decides what
// checkParte looks for.
void EdicionInput::Start()
{
    if (auto* go = SceneManager::Find("EdicionManager"))
        _em = go->GetComponent<EdicionManager>();
    if (auto* go = SceneManager::Find("dedo"))
        _animDedo = go->GetComponent<Animator>();
    _ratonAntes = Input::simulateMouseWithTouches();
    Input::SetSimulateMouseWithTouches(false);
}

void EdicionInput::OnDestroy() { Input::SetSimulateMouseWithTouches(_ratonAntes); }

Vec2 EdicionInput::Mundo(Vec2 posicion) const
{
    auto* cam = Camera::main();
    return cam ? cam->ScreenToWorld(posicion) : posicion;
}

bool EdicionInput::checkParte(Vec2 posicion) const
{
    // The mask follows _idToque, so a pick-up must be tested before _idToque is set.
    return Physics2D::OverlapPoint(Mundo(posicion), _idToque < 0 ? MascaraParte : MascaraBruja) != nullptr;
}

void EdicionInput::Colocar()
{
    if (auto* em = _em.Get())
        em->ColocarParte();
    _idToque = -1;
}

void EdicionInput::Devolver()
{
    if (auto* em = _em.Get())
        em->RetornoParte();
    _idToque = -1;
}

void EdicionInput::Arrastrar(Vec2 posicion)
{
    // Touching the witch ends the drag at once, without waiting for the release.
    if (checkParte(posicion)) {
        Colocar();
        return;
    }
    if (auto* em = _em.Get()) {
        Vec2 w = Mundo(posicion);
        // False: catching up with the pointer must not count as being placed.
        em->EstablecerDestino({w.x, w.y, 0}, false);
    }
}

void EdicionInput::Soltar(Vec2 posicion)
{
    if (checkParte(posicion))
        Colocar();
    else
        Devolver();
}

void EdicionInput::Update()
{
    if (_idToque > 0) {
        const Touch* toque = nullptr;
        // Finger 0 is stored as 1, which leaves 0 for the mouse. A finger no longer listed sends
        // the piece home.
        for (const auto& t : Input::touches())
            if (t.fingerId + 1 == _idToque)
                toque = &t;
        if (!toque)
            Devolver();
        else if (toque->phase == TouchPhase::Ended || toque->phase == TouchPhase::Canceled)
            Soltar(toque->position);
        else
            Arrastrar(toque->position);
    } else if (_idToque == 0) {
        // The release comes first because the button is no longer held then; the next branch is
        // for a release that was missed.
        if (Input::GetMouseButtonUp(0)) {
            Soltar(Input::mousePosition());
        } else if (!Input::GetMouseButton(0)) {
            Log::Warning("Error de entrada");
            Devolver();
        } else {
            Arrastrar(Input::mousePosition());
        }
    } else if (Input::GetMouseButtonDown(0)) {
        if (checkParte(Input::mousePosition()))
            _idToque = 0;
    } else {
        // Touches in progress count too, so a finger that slides onto the piece picks it up.
        for (const auto& t : Input::touches()) {
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
                continue;
            if (checkParte(t.position)) {
                _idToque = t.fingerId + 1;
                break;
            }
        }
    }

    // The finger hint: gone while a piece is dragged, back after a while without one.
    bool terminado = _em && _em->terminado();
    // Zeroing the time hides the hint in the same frame and makes the full wait start over after a
    // drag.
    if (_idToque >= 0 || terminado) {
        _tiempoInactivo = 0;
    } else {
        _tiempoInactivo += Time::deltaTime();
    }
    if (auto* dedo = _animDedo.Get())
        dedo->SetBool("Mostrar", !terminado && _tiempoInactivo > EsperaDedo);
}

void EdicionInput::Inspect(JsonWriter& out) const
{
    out.Field("idToque", _idToque).Field("tiempoInactivo", _tiempoInactivo);
}
