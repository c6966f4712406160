// Abracadino — a choice button of the parents' area.
#include "menu/settings/BotonOpcion.h"

#include "core/LocalizationManager.h"
#include "core/MusicManager.h"
#include "menu/state/MenuManager.h"

using namespace engine;

namespace {
constexpr float EscalaElegida = 1.25f;
}

void BotonOpcion::Awake() { TomarEscala(); }

void BotonOpcion::TomarEscala()
{
    // Taken once, from the background as designed; a button wired after its creation takes it
    // when first shown.
    if (_escalaTomada)
        return;
    if (auto* f = Fondo.Get()) {
        _originScale = f->transform()->localScale();
        _escalaTomada = true;
    }
}

void BotonOpcion::OnEnable()
{
    Mostrar();
    // The change is raised before the new language's settings are saved: look again next frame.
    _subscription = LocalizationManager::AddLanguageChanged([this] { _revisar = true; });
}

void BotonOpcion::Update()
{
    if (_revisar) {
        _revisar = false;
        Mostrar();
    }
}

void BotonOpcion::Mostrar()
{
    TomarEscala();
    if (Elegida())
        Encender();
    else
        Apagar();
}

void BotonOpcion::OnTouchUp(bool over)
{
    auto* menu = MenuManager::Instance();
    if (!over || (menu && menu->ParentPermission < 0))
        return;
    Guardar();
    MusicManager::PlayEffect(Sonidos::Letra);
    Encender();
    if (auto* otra = Contraria.Get())
        otra->Apagar();
}

void BotonOpcion::Encender()
{
    _encendido = true;
    if (auto* f = Fondo.Get()) {
        f->color = FondoSeleccionada;
        // Grown once: showing the tab again or touching it twice keeps the same size.
        if (f->transform()->localScale() == _originScale)
            f->transform()->SetLocalScale(_originScale * EscalaElegida);
    }
    if (auto* m = Marca.Get())
        m->SetActive(true);
}

void BotonOpcion::Apagar()
{
    _encendido = false;
    if (auto* f = Fondo.Get()) {
        f->color = FondoApagada;
        f->transform()->SetLocalScale(_originScale);
    }
    if (auto* m = Marca.Get())
        m->SetActive(false);
}
