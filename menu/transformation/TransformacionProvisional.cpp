// Abracadino — the stand-in transformation scene.
#include "menu/transformation/TransformacionProvisional.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/MusicManager.h"
#include "engine/json/JsonWriter.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

// Reports the outcome of a witch's step and returns to the menu after Duracion seconds or on a
// tap. Start picks the code, stores it through GameManager and may select the next witch. Both
// ways out end in cargarMenu.
void TransformacionProvisional::Start()
{
    RegisterCall(CallCargarMenu, [this] { cargarMenu(); });
    GameManager* gm = GameManager::Instance();
    if (!gm) {
        SceneManager::LoadScene(Escenas::Company);
        return;
    }
    if (auto* music = MusicManager::Instance())
        music->MixMusic(Sonidos::Fanfarria);
    BrujaSeleccionada = GameManager::BrujaSeleccionada;
    // The delivery has already raised her state: this is the state she leaves.
    EstadoBruja = gm->EstadoBruja - 1;
    // The clamp keeps the table index within 0 to 5 whatever witch number is stored.
    int ultimo = _ultimoEstado[std::clamp(BrujaSeleccionada, 1, NUMERO_DE_BRUJAS) - 1];
    // Witch 3 has 6 as her last state: at 5 the code is -2, while at 6 it is -3 and witch 4 is
    // selected. Witch 6 has no successor, so the selection stays.
    if (gm->EstadoBruja < ultimo) {
        _codigo = -2;
        gm->GuardarPuntuacion(-2);
    } else {
        _codigo = -3;
        gm->GuardarPuntuacion(-3);
        if (BrujaSeleccionada < NUMERO_DE_BRUJAS)
            gm->SeleccionarBruja(BrujaSeleccionada + 1, false);
    }
    BrujaSeleccionada = std::min(NUMERO_DE_BRUJAS, BrujaSeleccionada);
    if (auto* t = TextoEstado.Get())
        t->SetText(std::to_string(EstadoBruja) + " → " + std::to_string(EstadoBruja + 1));
    Invoke(CallCargarMenu, Duracion);
}

void TransformacionProvisional::OnTouchUp(bool over)
{
    if (over)
        cargarMenu();
}

void TransformacionProvisional::cargarMenu()
{
    // A tap may come before the timer, so the pending call is dropped to keep it from loading the
    // menu again.
    CancelInvoke();
    SceneManager::LoadScene(Escenas::Menu);
}

void TransformacionProvisional::Inspect(JsonWriter& out) const
{
    out.Field("BrujaSeleccionada", BrujaSeleccionada).Field("EstadoBruja", EstadoBruja).Field("codigo", _codigo);
}
