// Abracadino — letters on the strip.
#include "run/elements/GameplayLetter.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "core/LetterManager.h"
#include "core/MusicManager.h"
#include "engine/json/JsonWriter.h"
#include "engine/core/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "ui/BarraProgreso.h"
#include "run/elements/FXPool.h"
#include "run/elements/GameplayGroup.h"
#include "run/loop/LevelManager.h"

using namespace engine;

namespace {
// Gives a letter on the strip its text, its movement and its end. TakeParts finds the parts and
// sets either the target letter or a random wrong one; Move then swings and scrolls it, or pulls
// it to a magnet. Collect ends that movement and starts one of two routines: VueloRecoger flies a
// target letter to the progress bar and pays its points, while Caida lets a wrong one tumble out
// of view. Both hide the letter on arrival and switch its object off later.
constexpr float MagnetSpeed = 15;       // world units per second towards the magnet
constexpr float FlightSpeed = 2;        // progress per second: half a second to the bar
constexpr float FallGravity = 30;       // world units per second², a quick tumble
constexpr float FallSpinDegrees = 360;  // per second
constexpr float FallBottom = -20;       // far below the view
constexpr float GoneAfterSeconds = 5;
constexpr Color WrongColor{1, 0, 0, 1};
} // namespace

void GameplayLetter::TakeParts()
{
    LevelElement::TakeParts();
    _tmPro = gameObject()->GetComponentInChildren<TextRenderer>(true);
    fxPoolExplode = SharedPool(PoolExplosion);
    _scoreDisplay = SharedDisplay<BarraProgreso>();
    if (auto* group = gameObject()->GetComponentInParent<GameplayGroup>()) {
        _parentGroup = group;
        // The group's count rises at each call, so this must run once per letter; counted twice,
        // the group could never be completed.
        group->RegisterChild();
    }

    auto* text = _tmPro.Get();
    // Leaving only after the registration means that a letter without text still counts in its
    // group.
    if (!text)
        return;
    auto* run = LevelManager::Instance();
    if (run) {
        if (!run->FuenteActual().empty())
            text->SetFont(run->FuenteActual());
        if (!run->MaterialFuenteActual().empty())
            text->SetMaterial(run->MaterialFuenteActual());
    }
    const std::string& target = GameManager::LetraCorrectaGameplay();
    if (IsTarget()) {
        text->SetText(target);
        if (run)
            text->color = run->ColorLetraBruja;
    } else {
        // Each wrong letter draws its own letter.
        text->SetText(LetterManager::RandomActiveLetter(target, true, false));
        text->color = WrongColor;
    }
}

Routine GameplayLetter::Move()
{
    BeginMove();
    const float vp = VerticalOscillation.p();
    const float hp = HorizontalOscillation.p();
    co_await NextFrame();
    while (true) {
        if (GameObject* magnet = Magnet.Get()) {
            // Caught: straight to the dinosaur, no swing and no scrolling any more.
            Vec3 at = transform()->position();
            Vec3 to = magnet->transform()->position();
            Vec3 d = to - at;
            float step = MagnetSpeed * Time::deltaTime();
            float dist = d.Length();
            // At 60 frames per second a step is 0.25 units: from 1 unit away the letter covers a
            // quarter of the way, and from 0.25 or less it lands exactly on the magnet instead of
            // overshooting.
            transform()->SetPosition(dist <= step || dist <= 0 ? to : at + d * (step / dist));
        } else {
            const float t = Time::timeSinceLevelLoad();
            // The swing is computed from the level's time and not added up frame by frame, so the
            // frame rate does not alter it. An amplitude of 0 leaves that axis untouched.
            if (VerticalOscillation.a > 0)
                oscillation.y = VerticalOscillation.a * std::sin(t * VerticalOscillation.w + vp);
            if (HorizontalOscillation.a > 0)
                oscillation.x = HorizontalOscillation.a * std::sin(t * HorizontalOscillation.w + hp);
            if (!ScrollStep())
                co_return;
        }
        co_await NextFrame();
    }
}

void GameplayLetter::Collect(bool collectedByPajaro)
{
    LevelElement::Collect(collectedByPajaro);
    // The ordinary movement ends before the next routine starts, as both would otherwise set the
    // position.
    EndMovement();
    EnsurePose();
    if (IsTarget()) {
        MusicManager::PlayEffect(Sonidos::Letra);
        StartRoutine(VueloRecoger());
    } else {
        // A wrong letter taken by the bird makes no error sound, and Caida charges no life for it.
        if (!collectedByPajaro)
            MusicManager::PlayEffect(Sonidos::Error);
        StartRoutine(Caida(collectedByPajaro));
    }
}

Routine GameplayLetter::VueloRecoger()
{
    // Without a score display the letter flies to where it already is, so the routine still runs
    // on and the points are paid.
    const Vec3 destination = _scoreDisplay ? _scoreDisplay->transform()->position() : transform()->position();
    co_await FlyTo(destination, 360, FlightSpeed);
    HideLook();
    // The group's bonus comes before the letter's own point.
    if (auto* group = _parentGroup.Get())
        group->CollectChild();
    // In a group of three target letters the last one adds 3 and then 1, so the whole group brings
    // 6 points.
    if (auto* run = LevelManager::Instance())
        run->SumarPuntos(1);
    // The hidden object stays active for a while, which leaves touch effects attached to it time
    // to play before they are switched off with it.
    co_await Seconds(GoneAfterSeconds);
    gameObject()->SetActive(false);
}

Routine GameplayLetter::Caida(bool collectedByPajaro)
{
    if (!collectedByPajaro)
        if (auto* run = LevelManager::Instance())
            run->Penalizar(true);
    Vec3 at = transform()->position();
    float vy = Random::Range(3.0f, 5.0f);
    const float vx = Random::Range(2.0f, 5.0f);
    // The tumble starts from the letter's present rotation, so it does not snap upright first.
    Vec3 turn = rotation;
    co_await NextFrame();
    while (true) {
        const float dt = Time::deltaTime();
        // Starting upwards at 4 units per second, the letter rises for about 0.13 seconds and
        // roughly 0.27 units before it falls.
        vy -= FallGravity * dt;
        at.x += vx * dt;
        at.y += vy * dt;
        transform()->SetPosition(at);
        turn.z += FallSpinDegrees * dt;
        transform()->SetLocalEulerAngles(turn);
        if (at.y <= FallBottom)
            break;
        co_await NextFrame();
    }
    HideLook();
    co_await Seconds(GoneAfterSeconds);
    gameObject()->SetActive(false);
}

void GameplayLetter::Explode()
{
    // The text, collider and pool used below must have been looked up, even if the explosion comes
    // before the letter's first frame.
    SetUpOnce();
    StopMoving();
    HideLook();
    // With its collider off, the hidden letter can no longer be touched.
    if (auto* area = col2D.Get())
        area->SetEnabled(false);
    if (auto* pool = fxPoolExplode.Get())
        pool->PlayFX(gameObject());
}

void GameplayLetter::HideLook()
{
    auto* text = _tmPro.Get();
    if (!text)
        return;
    // The badge behind the letter lives below the text's object; the touch effects do not.
    for (auto* r : text->gameObject()->GetComponentsInChildren<Renderer>(true))
        if (!dynamic_cast<ParticleSystem*>(r))
            r->SetEnabled(false);
}

void GameplayLetter::Inspect(JsonWriter& out) const
{
    LevelElement::Inspect(out);
    if (auto* text = _tmPro.Get())
        out.Field("letra", text->text());
    out.Field("iman", bool(Magnet));
}
