// Abracadino — the jail of the transformation scene.
#include "menu/transformation/CarcelBruja.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/json/JsonWriter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"

using namespace engine;

// Shows a row of bars matching the witch's state and takes it apart bar by bar. Update lays out
// bars, beams and guardian when "Estado" changes; QuitarBarrote, registered here to be called by
// name, lowers _enPie and starts the routines that fly a bar off, close the gap and, at zero, open
// the jail. The standing bars are the first _enPie entries of Barrotes.
CarcelBruja::CarcelBruja() { RegisterCall(CallQuitarBarrote, [this] { QuitarBarrote(); }); }

void CarcelBruja::Update()
{
    auto* b = Bruja.Get();
    int e = b ? b->GetInteger("Estado") : 1;
    // Laying out again without a change of state would bring back the bars QuitarBarrote has taken
    // away.
    if (e == _estado)
        return;
    _estado = e;
    // With UltimoEstado 5 and "Estado" 2, three bars stand, if Barrotes has that many; from state
    // 5 on, none.
    _enPie = std::clamp(UltimoEstado - std::max(e, 1), 0, int(Barrotes.size()));
    for (int i = 0; i < int(Barrotes.size()); ++i)
        if (auto* g = Barrotes[size_t(i)].Get()) {
            g->SetActive(i < _enPie);
            Vec3 p = g->transform()->localPosition();
            // Centres of equal slots: width 5 and 3 bars give x of about -1.67, 0 and 1.67. The
            // max avoids dividing by zero.
            p.x = -Ancho * 0.5f + Ancho * (float(i) + 0.5f) / float(std::max(_enPie, 1));
            g->transform()->SetLocalPosition(p);
        }
    _abierta = _enPie == 0;
    for (auto& m : Marco)
        if (auto* g = m.Get())
            g->SetActive(!_abierta);
    if (auto* g = Guardian.Get())
        g->SetActive(!_abierta);
}

void CarcelBruja::QuitarBarrote()
{
    if (_enPie > 0) {
        // Lowered first, so _enPie is now the index of the bar that flies and Repartir leaves that
        // bar alone.
        --_enPie;
        StartRoutine(Volar(Barrotes[size_t(_enPie)], _enPie % 2 ? 1.0f : -1.0f));
        StartRoutine(Repartir());
    }
    // Taking the last bar falls through and opens the jail in the same call; _abierta stops a
    // second opening.
    if (_enPie > 0 || _abierta)
        return;
    _abierta = true;
    float lado = -1;
    for (auto& m : Marco) {
        StartRoutine(Volar(m, lado));
        lado = -lado;
    }
    StartRoutine(Huir(Guardian));
}

Routine CarcelBruja::Volar(Ref<GameObject> pieza, float lado)
{
    auto* g = pieza.Get();
    if (!g)
        co_return;
    Vec3 desde = g->transform()->localPosition();
    Vec3 giro = g->transform()->localEulerAngles();
    co_await Over(0.9f, [pieza, desde, giro, lado](float p) {
        auto* g = pieza.Get();
        if (!g)
            return;
        // Up and away to one side, turning, fading out at the end.
        g->transform()->SetLocalPosition({desde.x + lado * 4 * p, desde.y + 7 * p - 3 * p * p, desde.z});
        g->transform()->SetLocalEulerAngles({giro.x, giro.y, giro.z + lado * 200 * p});
        for (auto* r : g->GetComponentsInChildren<SpriteRenderer>())
            r->color = r->color.WithAlpha(1 - p * p);
        if (p >= 1)
            g->SetActive(false);
    });
}

Routine CarcelBruja::Repartir()
{
    // The bars left standing slide apart to share the jail's width again.
    std::vector<std::pair<Ref<GameObject>, float>> desde;
    for (int i = 0; i < _enPie; ++i)
        if (auto* g = Barrotes[size_t(i)].Get())
            desde.push_back({Barrotes[size_t(i)], g->transform()->localPosition().x});
    // Kept for the whole slide, since _enPie may drop again before it ends.
    int n = _enPie;
    // A plain loop: the vector must not ride in a temporary of the co_await expression.
    for (float t = 0;; t += Time::deltaTime()) {
        float p = SmoothStep01(t / 0.6f);
        for (size_t i = 0; i < desde.size(); ++i)
            if (auto* g = desde[i].first.Get()) {
                Vec3 pos = g->transform()->localPosition();
                float hacia = -Ancho * 0.5f + Ancho * (float(i) + 0.5f) / float(std::max(n, 1));
                pos.x = Lerp(desde[i].second, hacia, p);
                g->transform()->SetLocalPosition(pos);
            }
        if (p >= 1)
            co_return;
        co_await NextFrame();
    }
}

Routine CarcelBruja::Huir(Ref<GameObject> guardian)
{
    auto* g = guardian.Get();
    if (!g)
        co_return;
    Vec3 desde = g->transform()->localPosition();
    // 9.4 is nearly three times pi, so the absolute sine makes three hops and ends almost on the
    // ground.
    co_await Over(1.4f, [guardian, desde](float p) {
        auto* g = guardian.Get();
        if (!g)
            return;
        // Hop, hop, hop off to the side.
        float salto = std::abs(std::sin(p * 9.4f)) * 0.6f;
        g->transform()->SetLocalPosition({desde.x + 9 * p, desde.y + salto, desde.z});
        if (p >= 1)
            g->SetActive(false);
    });
}

void CarcelBruja::Inspect(JsonWriter& out) const { out.Field("barrotes", _enPie).Field("abierta", _abierta); }
