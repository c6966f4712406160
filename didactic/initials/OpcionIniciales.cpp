// Abracadino — one letter button of the initials game.
#include "didactic/initials/OpcionIniciales.h"

#include "didactic/initials/InicialesManager.h"
#include "engine/core/Random.h"
#include "engine/json/JsonWriter.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace {

// Runs one letter button, whose collider doubles as its touchable flag. A touch passes the
// button's fixed answer to the manager. SetLetra turns the collider on for a round, and Caer turns
// it off and throws the button out of view. Caer leaves the button displaced, so the panel puts it
// back before the next SetLetra.
constexpr float Gravedad = 40;
constexpr float FondoCaida = -15;

} // namespace

// Looks up only the pieces still unset, so SetLetra works even before Start has run.
void OpcionIniciales::TomarPiezas()
{
    if (!_texto)
        _texto = gameObject()->GetComponentInChildren<engine::TextRenderer>();
    if (!_col)
        _col = gameObject()->GetComponent<engine::Collider2D>();
}

void OpcionIniciales::Start()
{
    TomarPiezas();
    if (auto* manager = InicialesManager::Instance())
        manager->ChangeFontAndMaterial(_texto.Get());
}

void OpcionIniciales::OnTouchDown()
{
    if (_col && !_col->enabled())
        return;
    if (auto* manager = InicialesManager::Instance())
        manager->LetraPulsada(OpcionCorrecta);
}

void OpcionIniciales::SetLetra(const std::string& letra)
{
    TomarPiezas();
    _letra = letra;
    if (auto* t = _texto.Get())
        t->SetText(letra);
    if (auto* c = _col.Get())
        c->SetEnabled(true);
}

engine::Routine OpcionIniciales::Caer()
{
    if (auto* c = _col.Get())
        c->SetEnabled(false);
    engine::Vec3 pos = transform()->localPosition();
    engine::Vec3 angulos = transform()->localEulerAngles();
    float vy = engine::Random::Range(6.0f, 10.0f);
    const float vx = engine::Random::Range(-1.5f, 1.5f);
    float giro = engine::Random::Range(300.0f, 600.0f);
    // Range gives only positive speeds, so the spin direction is drawn separately.
    if (engine::Random::Value() > 0.5f)
        giro = -giro;
    // Each step waits first, so it uses the new frame's time. A launch at 8 peaks after 8 / 40 =
    // 0.2 s, about 0.8 above the start.
    while (pos.y > FondoCaida) {
        co_await engine::NextFrame();
        const float dt = engine::Time::deltaTime();
        vy -= Gravedad * dt;
        pos.y += vy * dt;
        pos.x += vx * dt;
        angulos.z += giro * dt;
        transform()->SetLocalPosition(pos);
        transform()->SetLocalEulerAngles(angulos);
    }
}

void OpcionIniciales::Inspect(engine::JsonWriter& out) const
{
    out.Field("Letra", _letra);
    out.Field("OpcionCorrecta", OpcionCorrecta);
    out.Field("tocable", _col && _col->enabled());
}
