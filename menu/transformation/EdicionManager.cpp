// Abracadino — the witch's transformation scene.
#include "menu/transformation/EdicionManager.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/MusicManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/json/JsonWriter.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

// Runs one step of the witch's transformation, from choosing its pieces to the final celebration.
// Start picks the record for the witch and state and offers piece 0; the orders ColocarParte,
// RetornoParte and EstablecerDestino just set a target, and Update moves the piece there. When an
// accepted piece arrives, Colocada offers the next one or ends the step. _arrastrando means a
// target is pending, and _colocado means the piece is accepted, which makes further orders be
// ignored until seleccionarParte clears it.
ParticleSystem* Efecto(std::string_view nombre)
{
    auto* go = SceneManager::Find(nombre);
    return go ? go->GetComponent<ParticleSystem>() : nullptr;
}

Vec3 EnElPlano(Vec3 p) { return {p.x, p.y, 0}; }

} // namespace

// Invoke finds these methods by name, so the names must be registered before Start or Colocada
// schedules them.
EdicionManager::EdicionManager()
{
    RegisterCall(CallExplosionEstrellas, [this] { ExplosionEstrellas(); });
    RegisterCall(CallSoltarConfetti, [this] { SoltarConfetti(); });
    RegisterCall(CallCargarMenu, [this] { cargarMenu(); });
}

// Null while no record is chosen. The pointer leads into Transformaciones, so it must not be kept
// across a change to that vector.
const Transformacion* EdicionManager::contenedorTransformacion() const
{
    return _contenedor >= 0 && _contenedor < int(Transformaciones.size()) ? &Transformaciones[size_t(_contenedor)]
                                                                          : nullptr;
}

void EdicionManager::Start()
{
    GameManager* gm = GameManager::Instance();
    if (!gm) {
        SceneManager::LoadScene(Escenas::Company);
        return;
    }
    _gm = gm;
    if (auto* music = MusicManager::Instance())
        music->PlayMusic(Sonidos::Menu, 0);

    // The delivery has already raised her state: this is the state she leaves.
    BrujaSeleccionada = GameManager::BrujaSeleccionada;
    // Witch and state are copied before SeleccionarBruja below moves the selection on, so the
    // scene keeps showing the witch who has just advanced.
    EstadoBruja = gm->EstadoBruja - 1;
    // The code is written now, so the menu gets it however the scene is left.
    int ultimo = _ultimoEstado[std::clamp(BrujaSeleccionada, 1, NUMERO_DE_BRUJAS) - 1];
    // Witch 1 has last state 5: arriving at 4 writes -2, arriving at 5 writes -3 and selects witch
    // 2. The last witch has no successor to select.
    if (gm->EstadoBruja < ultimo) {
        gm->GuardarPuntuacion(-2);
    } else {
        gm->GuardarPuntuacion(-3);
        if (BrujaSeleccionada < NUMERO_DE_BRUJAS)
            gm->SeleccionarBruja(BrujaSeleccionada + 1, false);
    }

    _tContenedorDedo = SceneManager::Find("ContenedorDedo");
    // Clamped before the subtraction, so b stays between 0 and 5; the lists may still be shorter,
    // hence the size checks on b.
    BrujaSeleccionada = std::clamp(BrujaSeleccionada, 1, NUMERO_DE_BRUJAS);
    size_t b = size_t(BrujaSeleccionada - 1);
    Animator* bruja = b < AnimadoresBrujas.size() ? AnimadoresBrujas[b].Get() : nullptr;
    Vec3 posBruja = bruja ? bruja->transform()->position() : Vec3{};

    _FxParteColocada = Efecto("FxParteColocada");
    if (auto* fx = _FxParteColocada.Get())
        fx->transform()->SetPosition(posBruja);
    _FxExplosionEstrellas1 = Efecto("FX_Grupo1");
    if (auto* fx = _FxExplosionEstrellas1.Get())
        fx->transform()->SetPosition({posBruja.x - 4, posBruja.y, fx->transform()->position().z});
    _FxExplosionEstrellas2 = Efecto("FX_Grupo2");
    if (auto* fx = _FxExplosionEstrellas2.Get())
        fx->transform()->SetPosition({posBruja.x + 4, posBruja.y, fx->transform()->position().z});
    _FxConfettiBruja = Efecto("ConfettiBruja");

    if (b < ColocacionesCamara.size())
        if (auto* lugar = ColocacionesCamara[b].Get()) {
            Vec3 p = lugar->transform()->position();
            if (auto* dedo = _tContenedorDedo.Get())
                dedo->transform()->SetPosition(p);
            if (auto* cam = Camera::main()) {
                // The camera keeps its own depth and takes just x and y from the marker.
                float z = cam->transform()->position().z;
                cam->transform()->SetPosition({p.x, p.y, z});
            }
        }

    _animFlujo = gameObject()->GetComponent<Animator>();
    if (bruja) {
        // CarcelBruja counts its bars from this value, so it must be the state she leaves, not the
        // new one.
        bruja->SetInteger("Estado", EstadoBruja);
        bruja->SetTrigger("IniciarTransformacion");
    }
    if (!seleccionarTransformacion()) {
        // Nothing to place (the scene was opened outside the story): the first record stands in,
        // its pieces hidden, and the scene does not leave the child without a way on.
        _contenedor = Transformaciones.empty() ? -1 : 0;
        Log::Warning("No hay transformación para la bruja " + std::to_string(BrujaSeleccionada) + " en el estado " +
                     std::to_string(EstadoBruja));
        Invoke(CallCargarMenu, EsperaSinTransformacion);
    }
    seleccionarParte(0);
}

// The first record matching both witch and state wins, and its pieces are activated. Without a
// match _contenedor stays as it was, and Start chooses the fallback.
bool EdicionManager::seleccionarTransformacion()
{
    for (size_t i = 0; i < Transformaciones.size(); ++i) {
        const auto& t = Transformaciones[i];
        if (t.NumeroBruja != BrujaSeleccionada || t.EstadoBruja != EstadoBruja)
            continue;
        _contenedor = int(i);
        for (const auto& parte : t.Partes)
            if (auto* go = parte.Parte.Get())
                go->SetActive(true);
        return true;
    }
    return false;
}

void EdicionManager::seleccionarParte(int i)
{
    const Transformacion* t = contenedorTransformacion();
    // An index out of range leaves the current piece and its flags untouched.
    if (!t || i < 0 || i >= int(t->Partes.size()))
        return;
    // Only the offered piece can be picked up, so a finger on a waiting one takes nothing.
    for (int k = 0; k < int(t->Partes.size()); ++k)
        if (auto* go = t->Partes[size_t(k)].Parte.Get())
            for (auto* c : go->GetComponents<Collider2D>())
                c->SetEnabled(k == i);
    _contenedorParte = t->Partes[size_t(i)].Parte;
    if (auto* destino = t->Partes[size_t(i)].Destino.Get())
        _destinoFinalParte = destino->transform()->position();
    // Read while the piece is still waiting in its place, because RetornoParte sends it back to
    // this point.
    if (auto* parte = _contenedorParte.Get())
        _origenParte = parte->transform()->position();
    // Accepts orders again, now for the new piece.
    _colocado = false;
}

// Accepts the piece and sends it to its place on the witch. Setting _colocado locks the target, so
// a later drag or return can't turn the piece around in flight.
void EdicionManager::ColocarParte()
{
    if (_colocado)
        return;
    _destinoParte = EnElPlano(_destinoFinalParte);
    _arrastrando = true;
    _colocado = true;
}

void EdicionManager::RetornoParte()
{
    if (_colocado)
        return;
    _destinoParte = EnElPlano(_origenParte);
    _arrastrando = true;
    _colocado = false;
}

// With colocar true the piece counts as placed when it arrives, and the target is locked from this
// call on; with false, later calls can keep moving the target.
void EdicionManager::EstablecerDestino(Vec3 destino, bool colocar)
{
    if (_colocado)
        return;
    _destinoParte = EnElPlano(destino);
    _arrastrando = true;
    _colocado = colocar;
}

void EdicionManager::Update()
{
    if (!_arrastrando)
        return;
    auto* parte = _contenedorParte.Get();
    if (!parte) {
        _arrastrando = false;
        return;
    }
    Vec3 actual = parte->transform()->position();
    Vec3 hacia = _destinoParte - actual;
    float distancia = hacia.Length();
    // The longest move for this frame: at 20 units per second and 1/60 s, about 0.33 units. A
    // piece farther away advances by exactly that much; a nearer one lands on the target, so it
    // can't overshoot.
    float maximo = velocidadParte * Time::deltaTime();
    if (distancia > maximo) {
        parte->transform()->SetPosition(actual + hacia * (maximo / distancia));
        return;
    }
    parte->transform()->SetPosition(_destinoParte);
    // Cleared before Colocada offers another piece; otherwise Update would pull the new piece
    // toward the old target. A piece that has merely caught up with the finger also stops here,
    // until the next order.
    _arrastrando = false;
    if (_colocado)
        Colocada();
}

void EdicionManager::Colocada()
{
    MusicManager::PlayEffect(Sonidos::Acierto);
    if (auto* parte = _contenedorParte.Get())
        parte->SetActive(false);
    if (auto* fx = _FxParteColocada.Get())
        fx->Play();
    // The stars follow 1.5 seconds later, by which time the next piece may already be on offer.
    Invoke(CallExplosionEstrellas, 1.5f);
    size_t b = size_t(BrujaSeleccionada - 1);
    if (b < AnimadoresBrujas.size())
        if (auto* bruja = AnimadoresBrujas[b].Get())
            bruja->SetTrigger("Paso");
    // Counts the placed pieces and is also the index of the next one: with three pieces, 1 and 2
    // offer another and 3 ends the step.
    _paso += 1;
    const Transformacion* t = contenedorTransformacion();
    if (t && _paso < int(t->Partes.size())) {
        seleccionarParte(_paso);
        return;
    }
    // _colocado stays true from here on, so orders from the input no longer move anything and
    // Colocada doesn't run again.
    _terminado = true;
    if (b < AnimadoresCarcel.size())
        if (auto* carcel = AnimadoresCarcel[b].Get())
            carcel->SetTrigger("Celebrar");
    if (auto* music = MusicManager::Instance())
        music->MixMusic(Sonidos::Fanfarria);
    if (auto* flujo = _animFlujo.Get())
        flujo->SetTrigger("End");
}

void EdicionManager::ExplosionEstrellas()
{
    if (auto* fx = _FxExplosionEstrellas1.Get())
        fx->Play();
    if (auto* fx = _FxExplosionEstrellas2.Get())
        fx->Play();
}

void EdicionManager::SoltarConfetti()
{
    if (auto* fx = _FxConfettiBruja.Get())
        fx->Play();
}

void EdicionManager::cargarMenu()
{
    // Drops calls still waiting, such as the delayed stars or a second return to the menu, before
    // the scene changes.
    CancelInvoke();
    SceneManager::LoadScene(Escenas::Menu);
}

void EdicionManager::Inspect(JsonWriter& out) const
{
    out.Field("BrujaSeleccionada", BrujaSeleccionada)
        .Field("EstadoBruja", EstadoBruja)
        .Field("paso", _paso)
        .Field("piezas", contenedorTransformacion() ? int(contenedorTransformacion()->Partes.size()) : 0)
        .Field("arrastrando", _arrastrando)
        .Field("colocado", _colocado)
        .Field("terminado", _terminado);
}
