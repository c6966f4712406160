// Abracadino — the finger hint of the transformation scene.
#include "menu/transformation/GuiaDedo.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "menu/transformation/EdicionManager.h"

using namespace engine;

// Plays a looping hand gesture that shows the child where to drag the offered piece. Start looks
// up the EdicionManager once. Each Update then asks it for the piece and both ends of its path,
// and hides the hand whenever the piece is absent or already being dragged.
void GuiaDedo::Start()
{
    if (auto* go = SceneManager::Find("EdicionManager"))
        _em = go->GetComponent<EdicionManager>();
}

void GuiaDedo::Update()
{
    auto* anim = gameObject()->GetComponent<Animator>();
    auto* em = _em.Get();
    auto* mano = Mano.Get();
    if (!mano)
        return;
    auto* pieza = em ? em->contenedorParte() : nullptr;
    bool mostrar = anim && anim->GetBool("Mostrar") && pieza && pieza->activeInHierarchy() && !em->arrastrando();
    if (!mostrar) {
        // Rewinding here makes the next showing begin with the press, not halfway along the path.
        _t = 0;
        mano->SetActive(false);
        return;
    }
    mano->SetActive(true);
    // With the default period of 2.2 s the hand presses until 0.4, travels until 1.7, rests, and
    // fades from 1.9. Periodo must stay above 0.9 for the travel time to be positive.
    _t = std::fmod(_t + Time::deltaTime(), Periodo);
    // Press on the piece, carry it over, lift off; then again.
    float p = SmoothStep01((_t - 0.4f) / (Periodo - 0.9f));
    Vec3 a = em->origenParte(), b = em->destinoFinalParte();
    mano->transform()->SetPosition({Lerp(a.x, b.x, p) + 0.35f, Lerp(a.y, b.y, p) - 0.55f, 0});
    float alfa = std::min({1.0f, _t / 0.3f, (Periodo - _t) / 0.3f});
    float pulsa = _t < 0.4f ? 1.15f - 0.15f * (_t / 0.4f) : 1.0f;
    mano->transform()->SetLocalScale({pulsa, pulsa, 1});
    if (auto* r = mano->GetComponent<SpriteRenderer>())
        r->color = Color::White().WithAlpha(std::max(alfa, 0.0f));
}
