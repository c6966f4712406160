// Abracadino — keeps a scene text translated and drawn in the font of the interface language.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

// Sits on an object with a text renderer whose text the designer wrote in Spanish.
class Localizator : public engine::Component {
public:
    // Called when enabled: finds the text object, translates it, and follows language changes.
    void OnEnable() override;
    // Called when disabled: stops following language changes.
    void OnDisable() override;
    const char* TypeName() const override { return "Localizator"; }

    // Translates again from the Spanish source kept at the first call, never from the text on
    // screen, so switching back and forth never translates a translation.
    void Localizar() { Localizar(""); }
    // Translates a new Spanish source (kept for later switches); empty means the kept source.
    void Localizar(std::string_view cadena);
    // Finds the text object and notes its designer font and material style.
    void Setup();
    // Gives the text the material of its current font in the designer's style, when it exists.
    void SelectMaterialTMP();

    const std::string& textoInicial() const { return _textoInicial; }

private:
    // The text object: the world one first, then the interface one.
    engine::TextRenderer* Texto() const;
    // Whether "Fonts & Materials/<name>" is a packaged material.
    static bool MaterialExists(std::string_view fontAsset, std::string_view suffix);

    std::string _textoInicial;
    // Our text objects draw with font assets only; the plain font stays none, as the designer's
    // scenes never set one.
    std::string _fuenteInicial;
    engine::Ref<engine::TextRenderer> _tmp;
    engine::Ref<engine::TextRenderer> _tmpUI;
    std::string _sufijoMaterialTMP;
    std::string _fuenteInicialTMP;
    engine::Subscription _subscription;
};
