// Abracadino — the logo per language.
#include "menu/settings/LogoOrbelin.h"

#include "core/DatosJuego.h"
#include "core/LocalizationManager.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"

using namespace engine;

void LogoOrbelin::Start()
{
    CambiarLogo();
    // The change is raised before the new language is saved: the interface's code is the new one.
    _subscription = LocalizationManager::AddLanguageChanged([this] { Mostrar(LocalizationManager::Language()); });
}

void LogoOrbelin::CambiarLogo() { Mostrar(DatosJuego::Idioma()); }

void LogoOrbelin::Mostrar(std::string_view idioma)
{
    _idioma = idioma;
    const std::string* logo = &LogoNormal;
    if (_idioma == "ru")
        logo = &LogoRuso;
    else if (_idioma == "cs")
        logo = &LogoChinoSimplificado;
    else if (_idioma == "ct")
        logo = &LogoChinoTradicional;
    else if (_idioma == "ko")
        logo = &LogoCoreano;
    if (logo->empty())
        logo = &LogoNormal;
    if (auto* t = gameObject()->GetComponent<TextRenderer>())
        t->SetText(*logo);
}
