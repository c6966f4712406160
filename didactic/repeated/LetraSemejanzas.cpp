// Abracadino — one letter slot of a repeated-letter card.
#include "didactic/repeated/LetraSemejanzas.h"

#include "didactic/repeated/SemejanzaManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/json/JsonWriter.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

using engine::Vec3;

namespace {

// Runs one letter slot of a card: it filters touches, reports them to the manager and animates the
// outcome. A touch counts only while the slot is active and its collider is on, and each outcome
// turns the collider off. Crecer and Caer are routines that move the slot over several frames;
// Colocar stops them and restores scale and colour for a new round.
constexpr float Gravedad = 30;
constexpr float FondoCaida = -5;

} // namespace

void LetraSemejanzas::Awake()
{
    _texto = gameObject()->GetComponentInChildren<engine::TextRenderer>(true);
    _col = gameObject()->GetComponent<engine::Collider2D>();
    _anim = gameObject()->GetComponent<engine::Animator>();
    // Scale and colour are recorded before any outcome changes them; Colocar goes back to these
    // values.
    escalaInicial = transform()->localScale();
    if (_texto)
        colorInicial = _texto->color;
}

void LetraSemejanzas::Start()
{
    if (auto* manager = SemejanzaManager::Instance())
        manager->ChangeFontAndMaterial(_texto.Get());
}

void LetraSemejanzas::OnTouchDown()
{
    if (!Tocable())
        return;
    auto* manager = SemejanzaManager::Instance();
    // A right touch does not mark the slot here: the manager decides whether the hit still counts
    // and then tells both cards.
    if (Correcto) {
        if (manager)
            manager->MarcarAcierto();
        return;
    }
    // The slot is marked before the manager hears of it, because the failure that reaches the
    // limit makes the manager resolve the cards within that same call.
    MarcarError();
    if (manager)
        manager->MarcarError();
}

void LetraSemejanzas::SetTexto(const std::string& letra)
{
    _letra = letra;
    if (auto* t = _texto.Get())
        t->SetText(letra);
}

void LetraSemejanzas::SetActivo(bool on)
{
    // Kept apart from the collider, which also goes off when an active slot has been answered.
    activo = on;
    // The letter and the disc behind it.
    for (auto* r : gameObject()->GetComponentsInChildren<engine::Renderer>(true))
        r->SetEnabled(on);
    if (auto* c = _col.Get())
        c->SetEnabled(on);
}

bool LetraSemejanzas::Tocable() const { return activo && _col && _col->enabled(); }

void LetraSemejanzas::SetColor(engine::Color c)
{
    if (auto* t = _texto.Get())
        t->color = c;
}

void LetraSemejanzas::Colocar(Vec3 nuevaPosicionLocal, float nuevoAnguloInicial)
{
    // A Crecer or Caer still running would overwrite the new place on its next frame. The collider
    // is left as it is; SetActivo(true) turns it back on.
    StopAllRoutines();
    transform()->SetLocalPosition(nuevaPosicionLocal);
    transform()->SetLocalEulerAngles({0, 0, nuevoAnguloInicial});
    transform()->SetLocalScale(escalaInicial);
    SetColor(colorInicial);
}

void LetraSemejanzas::MarcarAcierto()
{
    if (auto* c = _col.Get())
        c->SetEnabled(false);
    SetColor(aciertoColor);
    if (auto* a = _anim.Get())
        a->Play(AnimLetraSemejanzas::AciertoLetra);
}

void LetraSemejanzas::MarcarError()
{
    if (auto* c = _col.Get())
        c->SetEnabled(false);
    SetColor(errorColor);
    if (auto* a = _anim.Get())
        a->Play(AnimLetraSemejanzas::ErrorLetra);
}

engine::Routine LetraSemejanzas::Crecer()
{
    if (auto* c = _col.Get())
        c->SetEnabled(false);
    SetColor(aciertoColor);
    const Vec3 desde = transform()->localPosition();
    const float angulo = transform()->localEulerAngles().z;
    const Vec3 escala = escalaInicial;
    // Position and angle shrink to zero while the scale grows from 1 to EscalaRespuesta. At p =
    // 0.5 the slot is halfway to the centre at 1 + 2.5 * 0.5 = 2.25 times its first size.
    co_await engine::Over(1, [this, desde, angulo, escala](float p) {
        transform()->SetLocalPosition(desde * (1 - p));
        transform()->SetLocalEulerAngles({0, 0, angulo * (1 - p)});
        transform()->SetLocalScale(escala * (1 + (EscalaRespuesta - 1) * p));
    });
}

engine::Routine LetraSemejanzas::Caer()
{
    if (auto* c = _col.Get())
        c->SetEnabled(false);
    float vy = engine::Random::Range(4.0f, 7.999f);
    const float vx = engine::Random::Range(-1.0f, 0.999f);
    float giro = engine::Random::Range(200.0f, 399.9f);
    if (engine::Random::Value() > 0.5f)
        giro = -giro;
    Vec3 pos = transform()->localPosition();
    Vec3 angulos = transform()->localEulerAngles();
    co_await engine::NextFrame();
    // Heights are local to the parent, so the fall ends relative to the card. A launch at 6 peaks
    // after 6 / 30 = 0.2 s, about 0.6 above the start.
    while (pos.y > FondoCaida) {
        const float dt = engine::Time::deltaTime();
        vy -= Gravedad * dt;
        pos.y += vy * dt;
        pos.x += vx * dt;
        angulos.z += giro * dt;
        transform()->SetLocalPosition(pos);
        transform()->SetLocalEulerAngles(angulos);
        co_await engine::NextFrame();
    }
}

void LetraSemejanzas::Inspect(engine::JsonWriter& out) const
{
    out.Field("Texto", _letra);
    out.Field("Correcto", Correcto);
    out.Field("Activo", activo);
    out.Field("tocable", Tocable());
}
