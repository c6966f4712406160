// Abracadino — one slot of the word-building game.
#include "didactic/wordbuild/HuecoLetra.h"

#include "core/LocalizationManager.h"
#include "didactic/wordbuild/OrdenarManager.h"
#include "engine/json/JsonWriter.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

using engine::Vec3;

namespace {

// Takes one slot through a round: parked below its rest place, given a letter and an x, raised,
// filled, faded out. Every hidden position is computed from _rest, not from where the slot stands,
// so parking it again never sinks it further. Rise turns the touch area on and Fill turns it off.
// Initialize has to come before Enter; Disapear ends a used slot's round, and Guardar parks an
// unused one.
constexpr float VelocidadSubir = 10;

} // namespace

void HuecoLetra::Awake()
{
    _rest = transform()->localPosition();
    transform()->SetLocalPosition(_rest - Vec3{0, DistanciaOculta, 0});
    for (auto* r : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
        _sprites.push_back(r);
    _col = gameObject()->GetComponent<engine::Collider2D>();
}

void HuecoLetra::Start()
{
    if (auto* c = _col.Get())
        c->SetEnabled(false);
    if (auto* manager = OrdenarManager::Instance())
        manager->ChangeFontAndMaterial(easyModeLetterText.Get());
}

void HuecoLetra::SetLetter(const std::string& letter)
{
    _letter = letter;
    _plain = LocalizationManager::RemoveDiacritics(letter);
    if (auto* t = easyModeLetterText.Get())
        t->SetText(letter);
}

// Routines stop first, because a Rise still running would overwrite the hidden position set here.
// Only the x of _rest changes; y and z stay as Awake read them.
void HuecoLetra::Initialize(const std::string& letter, float Xposition, float scale, const std::string& background)
{
    if (!background.empty())
        for (auto& s : _sprites)
            if (s)
                s->SetSprite(background);
    StopAllRoutines();
    solved = false;
    SetLetter(letter);
    _rest.x = Xposition;
    transform()->SetLocalPosition(_rest - Vec3{0, DistanciaOculta, 0});
    transform()->SetLocalScale({scale, scale, 1});
}

void HuecoLetra::Enter()
{
    StopAllRoutines();
    StartRoutine(Rise());
}

void HuecoLetra::Guardar()
{
    StopAllRoutines();
    solved = false;
    SetLetter("");
    if (auto* c = _col.Get())
        c->SetEnabled(false);
    transform()->SetLocalPosition(_rest - Vec3{0, DistanciaOculta, 0});
}

engine::Routine HuecoLetra::Rise()
{
    const Vec3 desde = transform()->localPosition();
    const Vec3 hasta = _rest;
    co_await engine::Over(1 / VelocidadSubir, [this, desde, hasta](float p) { transform()->SetLocalPosition(desde + (hasta - desde) * p); });
    // TryFill on another slot can fill this one while it is still rising; testing solved keeps its
    // touch area off in that case.
    if (auto* c = _col.Get())
        c->SetEnabled(!solved);
}

void HuecoLetra::SetEasyModeLetterTextStatus(bool status)
{
    if (auto* t = easyModeLetterText.Get())
        t->SetEnabled(status);
}

bool HuecoLetra::EasyModeLetterVisible() const
{
    auto* t = easyModeLetterText.Get();
    return t && t->enabled();
}

void HuecoLetra::Fill()
{
    if (auto* c = _col.Get())
        c->SetEnabled(false);
    solved = true;
}

// An exact match fills this slot. If only the accent differs, the open slot of exactly that letter
// is filled instead: in "mamá", the tile "a" dropped on the last slot fills the second one. The
// caller must send the tile to the returned slot, which may not be this one.
HuecoLetra* HuecoLetra::TryFill(const std::string& letterToTry)
{
    if (letterToTry == _letter) {
        Fill();
        return this;
    }
    if (LocalizationManager::RemoveDiacritics(letterToTry) != _plain)
        return nullptr;
    auto* manager = OrdenarManager::Instance();
    if (!manager)
        return nullptr;
    for (auto& ref : manager->huecosLetra) {
        auto* otro = ref.Get();
        if (otro && !otro->solved && otro->Letter() == letterToTry) {
            otro->Fill();
            return otro;
        }
    }
    return nullptr;
}

engine::Routine HuecoLetra::Disapear()
{
    float alpha = 1;
    while (alpha > 0) {
        alpha -= engine::Time::deltaTime();
        for (auto& s : _sprites)
            if (s)
                s->color = s->color.WithAlpha(std::max(alpha, 0.0f));
        co_await engine::NextFrame();
    }
    // The slot moves out of view before its alpha returns to 1; the other way round it would flash
    // back in place.
    transform()->SetLocalPosition(_rest - Vec3{0, DistanciaOculta, 0});
    for (auto& s : _sprites)
        if (s)
            s->color = s->color.WithAlpha(1);
}

void HuecoLetra::Inspect(engine::JsonWriter& out) const
{
    out.Field("Letter", _letter);
    out.Field("solved", solved);
}
