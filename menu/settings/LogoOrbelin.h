// Abracadino — the game's logo in the alphabet of the interface language.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

// Sits on the logo's text object. Each logo is the text drawn (colour markup allowed); an empty
// one falls back to LogoNormal.
class LogoOrbelin : public engine::Component {
public:
    std::string LogoNormal, LogoRuso, LogoChinoTradicional, LogoChinoSimplificado, LogoCoreano;

    // Called before the first frame: shows the logo of the saved language and follows the
    // language selector's changes from then on.
    void Start() override;
    void OnDestroy() override { _subscription = {}; }
    void CambiarLogo();
    const char* TypeName() const override { return "LogoOrbelin"; }
    const std::string& idioma() const { return _idioma; }

private:
    void Mostrar(std::string_view idioma);
    std::string _idioma;
    engine::Subscription _subscription;
};
