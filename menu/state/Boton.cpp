// Abracadino — the menu's buttons.
#include "menu/state/Boton.h"

#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/MusicManager.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "menu/state/MenuManager.h"
#include "menu/wheel/GloboLetras.h"

using namespace engine;

// Turns touches on the menu's buttons into calls on MenuManager. Start stores the object's scale
// and later sizes are computed from that stored value, so repeated presses do not add up. A
// command button goes through EntradaMenu, a witch button through one of three calls picked by its
// flags, and a language flag through CambiarIdioma. Without a MenuManager nothing is sent.
void Boton::Start()
{
    _escalaInicial = transform()->localScale();
    RegisterCall(CallFinMostrarPulsacion, [this] { transform()->SetLocalScale(_escalaInicial); });
}

void Boton::OnTouchDown()
{
    auto* menu = MenuManager::Instance();
    // Below zero a parental check is pending and the menu refuses commands, so the button does not
    // react either.
    if (menu && menu->ParentPermission < 0)
        return;
    transform()->SetLocalScale(_escalaInicial * 1.08f);
}

void Boton::OnTouchUp(bool over)
{
    transform()->SetLocalScale(_escalaInicial);
    if (!over)
        return;
    // With a globoLetras assigned, the press counts only while that component is active; without
    // one there is no such condition.
    if (globoLetras && !globoLetras->isActiveAndEnabled())
        return;
    auto* menu = MenuManager::Instance();
    if (!menu)
        return;
    // The scale was restored above, so a refused command leaves the normal size; a taken one shows
    // 0.7 of it for 0.15 seconds.
    if (menu->EntradaMenu(Entrada) && Feedback) {
        transform()->SetLocalScale(_escalaInicial * 0.7f);
        Invoke(CallFinMostrarPulsacion, 0.15f);
    }
}

void BotonSeleccion::Start() { _escalaInicial = transform()->localScale(); }

Vec2 BotonSeleccion::Puntero()
{
    // The touch that ends this frame, else the first one, else the mouse.
    for (auto& t : Input::touches())
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
            return Camera::OutputToReference(t.position);
    if (Input::touchCount() > 0)
        return Camera::OutputToReference(Input::GetTouch(0).position);
    return Camera::OutputToReference(Input::mousePosition());
}

void BotonSeleccion::OnTouchDown()
{
    _inicio = Puntero();
    auto* menu = MenuManager::Instance();
    if (menu && menu->ParentPermission >= 0)
        transform()->SetLocalScale(_escalaInicial * 1.08f);
}

void BotonSeleccion::OnTouchUp(bool over)
{
    transform()->SetLocalScale(_escalaInicial);
    auto* menu = MenuManager::Instance();
    // With ToleranciaPx at 40, a touch that goes from (100, 200) to (130, 240) has moved 50 and is
    // dropped as a drag.
    if (!over || !menu || Vec2::Distance(Puntero(), _inicio) > ToleranciaPx)
        return;
    // The restart flag wins if both flags are set.
    if (BotonReinicio)
        menu->EntradaReinicio(NumeroBruja);
    else if (BotonMinijuego)
        menu->EntradaMinijuego(NumeroBruja);
    else
        menu->EntradaSeleccion(NumeroBruja);
}

void BotonIdioma::Start()
{
    if (!GameManager::Instance())
        return;
    if (auto* sr = gameObject()->GetComponentInChildren<SpriteRenderer>())
        sr->SetSprite(FlagSO.CurrentFlagSprite());
    _initialScale = transform()->localScale();
    // Lets OnEnable act only once the real scale is stored; before that _initialScale is still the
    // default.
    _iniciado = true;
    ComprobarActivacion();
}

void BotonIdioma::OnEnable()
{
    if (_iniciado)
        ComprobarActivacion();
}

void BotonIdioma::ComprobarActivacion()
{
    transform()->SetLocalScale(FlagSO.LanguageCode == DatosJuego::Idioma() ? _initialScale * 1.4f : _initialScale);
}

void BotonIdioma::ResetScale() { transform()->SetLocalScale(_initialScale); }

void BotonIdioma::OnTouchUp(bool over)
{
    if (over)
        Pulsar();
}

void BotonIdioma::Pulsar()
{
    auto* menu = MenuManager::Instance();
    if (!menu || menu->ParentPermission < 0)
        return;
    // All flags shrink first, so the one just pressed ends up as the only enlarged one.
    if (auto* s = SceneManager::ActiveScene())
        for (auto* root : s->roots())
            for (auto* b : root->GetComponentsInChildren<BotonIdioma>())
                b->ResetScale();
    if (!FlagSO.LanguageCode.empty())
        transform()->SetLocalScale(_initialScale * 1.4f);
    menu->CambiarIdioma(FlagSO.LanguageCode);
}
