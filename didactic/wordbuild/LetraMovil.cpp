// Abracadino — one tile of the word-building game.
#include "didactic/wordbuild/LetraMovil.h"

#include <cmath>

#include "core/LocalizationManager.h"
#include "core/MusicManager.h"
#include "didactic/wordbuild/HuecoLetra.h"
#include "didactic/wordbuild/OrdenarManager.h"
#include "engine/core/Unicode.h"
#include "engine/input/Input.h"
#include "engine/json/JsonWriter.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

using engine::Vec2;
using engine::Vec3;

namespace {

// Moves one tile between its hidden place, its rest place, the finger and a slot. Enter starts
// Flyback, and only the end of Flyback sets active, which OnTouchDown requires. While dragging is
// set, Update follows the pointer; OnTouchUp then clears both flags and chooses FlyForward, Negate
// or Flyback. Negate ends in Flyback, so a refused tile can be picked up again, while a placed one
// stays inactive until it is dealt again through Initialize and Enter.
constexpr float VelocidadVuelta = 10;
constexpr float VelocidadIda = 5;
constexpr float VelocidadNegar = 2.5f;
constexpr float AmplitudNegar = 15;
constexpr float PausaNegar = 0.3f;
// Accented capitals are taller than the tile: drawn smaller.
constexpr float TamanoMayusculaAcentuada = 0.7f;

} // namespace

void LetraMovil::Awake()
{
    _rest = transform()->localPosition();
    transform()->SetLocalPosition(_rest - Vec3{0, DistanciaOculta, 0});
    _texto = gameObject()->GetComponentInChildren<engine::TextRenderer>(true);
    _sprite = gameObject()->GetComponentInChildren<engine::SpriteRenderer>(true);
    _col = gameObject()->GetComponent<engine::Collider2D>();
    // The full size is kept from creation so that Initialize scales from it each time; scaling the
    // current size would shrink the letter again with every accented capital.
    if (_texto)
        _fontSize = _texto->fontSize;
}

void LetraMovil::Start()
{
    if (auto* c = _col.Get())
        c->SetEnabled(false);
    if (auto* manager = OrdenarManager::Instance())
        manager->ChangeFontAndMaterial(_texto.Get());
}

void LetraMovil::SetOrders(int sprite)
{
    if (auto* s = _sprite.Get())
        s->sortingOrder = sprite;
    if (auto* t = _texto.Get())
        t->sortingOrder = sprite + 1;
}

void LetraMovil::SetLetter(const std::string& letter)
{
    _letter = letter;
    _plain = LocalizationManager::RemoveDiacritics(letter);
    if (auto* t = _texto.Get())
        t->SetText(letter);
}

void LetraMovil::Initialize(const std::string& letter, float Xposition, float scale, int sorting, const std::string& background)
{
    if (!background.empty())
        if (auto* s = _sprite.Get())
            s->SetSprite(background);
    StopAllRoutines();
    // With active cleared, OnTouchDown ignores the tile until Flyback has brought it to rest.
    active = dragging = _placed = false;
    sortingPosition = sorting;
    // Two orders per tile leave room for the letter above its own sprite: at sorting 3 the sprite
    // gets 36 and the letter 37, below the next tile's 38.
    SetOrders(baseOrder + 2 * sorting);
    SetLetter(letter);
    _rest.x = Xposition;
    transform()->SetLocalPosition(_rest - Vec3{0, DistanciaOculta, 0});
    transform()->SetLocalScale({scale, scale, 1});
    transform()->SetLocalEulerAngles({0, 0, 0});
    // Must follow SetLetter, which sets _plain. "Á" differs both from "á" and from "A", so it is
    // drawn at 0.7 of the full size; "á" equals its own lower case and "A" equals its plain form,
    // so both keep the full size.
    const bool mayusculaAcentuada = letter != engine::Unicode::ToLower(letter) && letter != _plain;
    if (auto* t = _texto.Get())
        t->fontSize = mayusculaAcentuada ? _fontSize * TamanoMayusculaAcentuada : _fontSize;
}

void LetraMovil::Enter()
{
    StopAllRoutines();
    StartRoutine(Flyback());
}

void LetraMovil::Guardar()
{
    StopAllRoutines();
    active = dragging = _placed = false;
    if (auto* c = _col.Get())
        c->SetEnabled(false);
    transform()->SetLocalPosition(_rest - Vec3{0, DistanciaOculta, 0});
}

// Moves in a straight line from wherever the tile is now, so it serves the entrance from below as
// well as the return after a drop. It works in local coordinates, as _rest does.
engine::Routine LetraMovil::Flyback()
{
    const Vec3 desde = transform()->localPosition();
    const Vec3 hasta = _rest;
    co_await engine::Over(1 / VelocidadVuelta, [this, desde, hasta](float p) { transform()->SetLocalPosition(desde + (hasta - desde) * p); });
    if (auto* c = _col.Get())
        c->SetEnabled(true);
    active = true;
    SetOrders(baseOrder + 2 * sortingPosition);
}

bool LetraMovil::Pointer(Vec2& world) const
{
    auto* camera = engine::Camera::main();
    if (!camera)
        return false;
    if (engine::Input::touchCount() > 0) {
        world = camera->ScreenToWorld(engine::Input::GetTouch(0).position);
        return true;
    }
    // The release frame counts too, so that OnTouchUp can still read the mouse position when it
    // calls Update.
    if (engine::Input::GetMouseButton(0) || engine::Input::GetMouseButtonUp(0)) {
        world = camera->ScreenToWorld(engine::Input::mousePosition());
        return true;
    }
    return false;
}

void LetraMovil::OnTouchDown()
{
    if (!active)
        return;
    MusicManager::PlayEffect(Sonidos::Letra);
    StopAllRoutines();
    dragging = true;
    Vec2 puntero;
    Vec3 p = transform()->position();
    // Keeps the grip point: a tile at x 2 picked up at 2.3 gets an offset of -0.3, and with the
    // pointer at 5 it stands at 4.7 instead of jumping to be centred under the finger.
    _offset = Pointer(puntero) ? Vec2{p.x, p.y} - puntero : Vec2{};
    SetOrders(OrdenArrastre + 2 * sortingPosition);
}

void LetraMovil::Update()
{
    Vec2 puntero;
    if (dragging && Pointer(puntero)) {
        Vec2 p = puntero + _offset;
        transform()->SetPosition({p.x, p.y, transform()->position().z});
    }
}

void LetraMovil::OnTouchUp(bool)
{
    if (!dragging)
        return;
    // Takes the last pointer position before the drop is judged. It must run while dragging is
    // still set, or Update would do nothing.
    Update();
    dragging = false;
    active = false;
    // Switched off before the query below, so the tile's own touch area cannot be what the point
    // finds.
    if (auto* c = _col.Get())
        c->SetEnabled(false);
    const Vec3 p = transform()->position();
    // The tile's position decides the drop, not the finger's, which may be off centre by _offset.
    auto* col = engine::Physics2D::OverlapPoint({p.x, p.y}, mascaraHuecos);
    auto* hueco = col ? col->gameObject()->GetComponent<HuecoLetra>() : nullptr;
    if (!hueco) {
        StartRoutine(Flyback());
        return;
    }
    if (auto* destino = hueco->TryFill(_letter)) {
        // The letter is reported at the drop, before the flight, so the manager may end the round
        // while this tile is still moving.
        if (auto* manager = OrdenarManager::Instance())
            manager->LetraColocada();
        _placed = true;
        StartRoutine(FlyForward(destino->transform()->position()));
        return;
    }
    // A letter offered to the wrong slot is a mistake the parents' page counts.
    if (auto* m = OrdenarManager::Instance())
        ++m->fallos;
    StartRoutine(Negate());
}

// Uses world positions, unlike Flyback, because the destination belongs to another object. The
// tile keeps its dragging order during the flight and drops to 28, below the resting tiles' 30 and
// up, only on landing.
engine::Routine LetraMovil::FlyForward(Vec3 destination)
{
    const Vec3 desde = transform()->position();
    co_await engine::Over(1 / VelocidadIda, [this, desde, destination](float p) { transform()->SetPosition(desde + (destination - desde) * p); });
    MusicManager::PlayEffect(Sonidos::Acierto);
    SetOrders(OrdenColocada);
}

engine::Routine LetraMovil::Negate()
{
    MusicManager::PlayEffect(Sonidos::Error);
    const Vec3 angulos = transform()->localEulerAngles();
    co_await engine::Over(1 / VelocidadNegar, [this, angulos](float p) {
        // 12.566371 is 4π, so the tile makes two full swings of 15 degrees to each side and ends
        // upright. At p = 0.125 the sine is 1 and the angle is 15.
        transform()->SetLocalEulerAngles({angulos.x, angulos.y, std::sin(p * 12.566371f) * AmplitudNegar});
    });
    transform()->SetLocalEulerAngles({angulos.x, angulos.y, 0});
    co_await engine::Seconds(PausaNegar);
    co_await Flyback();
}

engine::Routine LetraMovil::Disapear()
{
    float alpha = 1;
    while (alpha > 0) {
        alpha -= engine::Time::deltaTime();
        const float a = std::max(alpha, 0.0f);
        if (auto* s = _sprite.Get())
            s->color = s->color.WithAlpha(a);
        if (auto* t = _texto.Get())
            t->color = t->color.WithAlpha(a);
        co_await engine::NextFrame();
    }
    // Hidden first, opaque again afterwards, so the tile does not reappear on its slot.
    transform()->SetLocalPosition(_rest - Vec3{0, DistanciaOculta, 0});
    if (auto* s = _sprite.Get())
        s->color = s->color.WithAlpha(1);
    if (auto* t = _texto.Get())
        t->color = t->color.WithAlpha(1);
}

void LetraMovil::Inspect(engine::JsonWriter& out) const
{
    out.Field("Letter", _letter);
    out.Field("active", active);
    out.Field("placed", _placed);
}
