// Abracadino — a witch's look in the transformation scene.
#include "menu/transformation/VistaBrujaTransformada.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/json/JsonWriter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

// A faded picture of the piece shows where it goes.
const Color Sombra = Color{0.92f, 0.92f, 1.0f, 0.42f};
// These four tints are the starting end of the blends in Colorear, used in full at progress 0 and
// gone at 1.
const Color Hechizada = Color{0.56f, 0.56f, 0.7f, 1};
const Color AuraHechizada = Color{0.62f, 0.62f, 0.7f, 0.35f};
const Color CapaHechizada = Color{0.55f, 0.55f, 0.68f, 1};
const Color CapaHechizadaAbajo = Color{0.4f, 0.4f, 0.52f, 1};

// Used for both looks of a piece, worn or shadow. The scale goes back to 1 because Update may have
// left the piece in mid-breath.
void Vestir(GameObject* pieza, bool puesta)
{
    if (!pieza)
        return;
    pieza->SetActive(true);
    if (auto* r = pieza->GetComponent<SpriteRenderer>())
        r->color = puesta ? Color::White() : Sombra;
    pieza->transform()->SetLocalScale({1, 1, 1});
}

} // namespace

// Registering the name lets MostrarPaso be called by its string, CallMostrarPaso.
VistaBrujaTransformada::VistaBrujaTransformada() { RegisterCall(CallMostrarPaso, [this] { MostrarPaso(); }); }

void VistaBrujaTransformada::Update()
{
    auto* anim = gameObject()->GetComponent<Animator>();
    int e = anim ? anim->GetInteger("Estado") : 1;
    // _estado starts at -1, so the first Update with an ordinary state lays out the whole look;
    // later ones do so only when the animator's integer changes.
    if (e != _estado)
        MostrarEstado();
    // The shadow of the next piece breathes, so the child sees where it goes.
    _latido += Time::deltaTime();
    // State 1 maps to index 0, and anything lower is treated as state 1, so the subtraction can't
    // wrap round to a huge size_t.
    size_t i = size_t(std::max(_estado, 1) - 1);
    if (i < Vestido.size() && _puestas < int(Vestido[i].size()))
        if (auto* g = Vestido[i][size_t(_puestas)].Get()) {
            // The scale swings between 0.92 and 1.08, about once every 1.26 seconds.
            float k = 1 + 0.08f * std::sin(_latido * 5);
            g->transform()->SetLocalScale({k, k, 1});
        }
}

// Rebuilds every piece from the state alone, forgetting any progress within the step. In state 3,
// entries 0 and 1 are worn, entry 2 is in shadow and later entries are hidden.
void VistaBrujaTransformada::MostrarEstado()
{
    auto* anim = gameObject()->GetComponent<Animator>();
    _estado = anim ? anim->GetInteger("Estado") : 1;
    // Has to be cleared before Colorear, which counts these pieces towards the colour and the
    // stars.
    _puestas = 0;
    for (size_t i = 0; i < Vestido.size(); ++i) {
        int estadoPaso = int(i) + 1;
        for (auto& ref : Vestido[i]) {
            auto* pieza = ref.Get();
            if (!pieza)
                continue;
            if (estadoPaso < _estado)
                Vestir(pieza, true);
            else if (estadoPaso == _estado)
                Vestir(pieza, false);
            else
                pieza->SetActive(false);
        }
    }
    Colorear();
}

void VistaBrujaTransformada::MostrarPaso()
{
    size_t i = size_t(std::max(_estado, 1) - 1);
    // Extra calls after the step's last piece change nothing.
    if (i >= Vestido.size() || _puestas >= int(Vestido[i].size()))
        return;
    auto pieza = Vestido[i][size_t(_puestas)];
    Vestir(pieza.Get(), true);
    // Moving the count on makes Update breathe the following piece, leaving this one's scale to
    // Aparecer, and lets Colorear below include the new piece.
    ++_puestas;
    StartRoutine(Aparecer(pieza));
    Colorear();
}

// Turns steps done plus the share of the current one into a single progress value. With
// UltimoEstado 5, state 3 and one of two pieces on, it is (2 + 0.5) / 4 = 0.625.
void VistaBrujaTransformada::Colorear()
{
    size_t i = size_t(std::max(_estado, 1) - 1);
    float enPaso = 0;
    if (i < Vestido.size() && !Vestido[i].empty())
        enPaso = float(_puestas) / float(Vestido[i].size());
    // At least 1, so a witch with a single state doesn't cause a division by zero.
    float pasos = float(std::max(UltimoEstado - 1, 1));
    _color = std::clamp((float(std::max(_estado, 1) - 1) + enPaso) / pasos, 0.0f, 1.0f);
    if (auto* c = Cuerpo.Get())
        c->color = Color::Lerp(Hechizada, Color::White(), _color);
    if (auto* a = Aura.Get())
        a->color = Color::Lerp(AuraHechizada, ColorAura, _color);
    if (auto* c = Capa.Get()) {
        c->color = Color::Lerp(CapaHechizada, ColorCapa, _color);
        c->color2 = Color::Lerp(CapaHechizadaAbajo, ColorCapaAbajo, _color);
    }
    // A step's star lights once all its pieces are on.
    bool completo = i < Vestido.size() && _puestas >= int(Vestido[i].size());
    // In state 3 two stars are lit, and the third joins them when the last piece goes on.
    int hechos = std::max(_estado, 1) - 1 + (completo ? 1 : 0);
    for (int k = 0; k < int(Estrellas.size()); ++k)
        if (auto* e = Estrellas[size_t(k)].Get()) {
            bool lit = k < hechos;
            e->SetSprite(lit ? "emoji:⭐" : "shape:star");
            e->color = lit ? Color::White() : Color::White().WithAlpha(0.45f);
        }
}

// The extra size shrinks with the square of the time left: 1.6 at the start, 1.15 halfway, 1 at
// the end. The Ref is held by value and looked up on each call, so a piece that has gone is
// skipped.
Routine VistaBrujaTransformada::Aparecer(Ref<GameObject> pieza)
{
    // A worn piece pops into place: bigger for a moment, then its own size.
    co_await Over(0.4f, [pieza](float p) {
        if (auto* g = pieza.Get()) {
            float k = 1 + 0.6f * (1 - p) * (1 - p);
            g->transform()->SetLocalScale({k, k, 1});
        }
    });
}

void VistaBrujaTransformada::Inspect(JsonWriter& out) const
{
    out.Field("estado", _estado).Field("puestas", _puestas).Field("color", _color);
}
