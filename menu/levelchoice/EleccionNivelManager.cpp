// Abracadino — the level choice scene.
#include "menu/levelchoice/EleccionNivelManager.h"

#include <cmath>

#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/MusicManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/json/JsonWriter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

// Lights the chosen level, puts the play button beside it and leaves the scene through an
// animation. BotonPlayNivel calls PlayPulsado, which only fires an animator trigger; the scene
// changes when CargarEscena is called by its registered name, with the destination as text. The
// buttons reach the manager through s_instance, which is set while it is enabled.
// BotonSeleccionNivel only reads the chosen level to pick its sound.
EleccionNivelManager::EleccionNivelManager()
{
    RegisterCall(CallCargarEscena, [this](const CallArgument& a) { CargarEscena(a.text); });
}

EleccionNivelManager::~EleccionNivelManager()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void EleccionNivelManager::Awake()
{
    _anim = gameObject()->GetComponent<Animator>();
    DatosJuego::SetCinematica(true);
}

void EleccionNivelManager::OnEnable()
{
    s_instance = this;
    if (GameManager::Instance()) {
        Log::Info("Seleccionando nivel " + std::to_string(_nivelSeleccionado));
        ActualizarVisualizacion();
    }
}

void EleccionNivelManager::OnDisable()
{
    // Another manager enabled in the meantime has taken the place, and must keep it.
    if (s_instance == this)
        s_instance = nullptr;
}

void EleccionNivelManager::ActualizarVisualizacion()
{
    for (int i = 0; i < int(FondosBoton.size()); ++i) {
        auto* fondo = FondosBoton[size_t(i)].Get();
        if (!fondo)
            continue;
        bool activo = i == _nivelSeleccionado;
        // The background sprite takes one pair of colours and the sprites below it the other, so
        // the two can be dimmed separately.
        for (auto* r : fondo->gameObject()->GetComponentsInChildren<SpriteRenderer>(true))
            r->color = r == fondo ? (activo ? ColorActivo : ColorInactivo) : (activo ? ColorFondoActivo : ColorFondoInactivo);
    }
    auto* play = BotonPlay.Get();
    // A negative level turns into a huge size_t and fails the range test, so one comparison covers
    // both ends.
    size_t sel = size_t(_nivelSeleccionado);
    if (play && sel < FondosBoton.size())
        if (auto* fondo = FondosBoton[sel].Get()) {
            // Only the height follows the lit button; x and z stay as placed in the scene.
            Vec3 p = play->transform()->position();
            play->transform()->SetPosition({p.x, fondo->transform()->position().y, p.z});
        }
}

void EleccionNivelManager::PlayPulsado()
{
    // Without an animator nothing happens, and no scene is loaded from here.
    if (auto* a = _anim.Get())
        a->SetTrigger("FinalEleccion");
}

void EleccionNivelManager::CargarEscena(std::string_view escenaDestino) { SceneManager::LoadScene(escenaDestino); }

void EleccionNivelManager::Inspect(JsonWriter& out) const { out.Field("nivelSeleccionado", _nivelSeleccionado); }

void BotonPlayNivel::OnTouchDown() { transform()->SetLocalScale({1.1f, 1.1f, 1}); }

void BotonPlayNivel::OnTouchUp(bool over)
{
    transform()->SetLocalScale({1, 1, 1});
    if (!over)
        return;
    if (auto* m = EleccionNivelManager::Instance()) {
        MusicManager::PlayEffect(Sonidos::Letra);
        m->PlayPulsado();
    }
}

void BotonSeleccionNivel::OnTouchUp(bool over)
{
    if (!over)
        return;
    auto* m = EleccionNivelManager::Instance();
    // Without a manager no level counts as lit, so the locked sound plays then too.
    if (!m || m->nivelSeleccionado() != Nivel)
        MusicManager::PlayEffect("bloqueado");
    StartRoutine(Temblar());
}

Routine BotonSeleccionNivel::Temblar()
{
    Ref<GameObject> yo = gameObject();
    // Three full swings in 0.4 seconds, fading from 6 degrees: at p = 1/12 the sine is 1 and the
    // angle 6 * 11/12 = 5.5. The factor 1 - p brings it back upright at p = 1.
    co_await Over(0.4f, [yo](float p) {
        if (auto* g = yo.Get())
            g->transform()->SetLocalEulerAngles({0, 0, 6 * std::sin(p * 3 * 2 * 3.14159f) * (1 - p)});
    });
}

TextRenderer* NumeroNivel::texto() const { return _texto.Get(); }

void NumeroNivel::Awake() { _texto = gameObject()->GetComponentInChildren<TextRenderer>(true); }
