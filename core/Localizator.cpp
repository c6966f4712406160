// Abracadino — keeps a scene text translated.
#include "core/Localizator.h"

#include "core/LocalizationManager.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

using engine::Log;
using engine::TextRenderer;

void Localizator::OnEnable()
{
    Setup();
    Localizar();
    _subscription = LocalizationManager::AddLanguageChanged([this] { Localizar(); });
}

void Localizator::OnDisable()
{
    _subscription.Reset();
}

TextRenderer* Localizator::Texto() const
{
    if (auto* t = _tmp.Get())
        return t;
    return _tmpUI.Get();
}

void Localizator::Setup()
{
    if (Texto())
        return;
    for (auto* text : gameObject()->GetComponents<TextRenderer>()) {
        if (text->space == engine::DrawSpace::World) {
            if (!_tmp)
                _tmp = text;
        } else if (!_tmpUI) {
            _tmpUI = text;
        }
    }
    auto* text = Texto();
    if (!text)
        Log::Info("El objeto " + gameObject()->name() + " tiene un Localizator pero ningún texto");
    if (!_fuenteInicial.empty() || !_fuenteInicialTMP.empty() || !text)
        return;
    _fuenteInicialTMP = text->font();
    // The material is the font's name followed by its style ("Andika Outline" gives " Outline").
    const std::string& material = text->material();
    _sufijoMaterialTMP = material.size() > _fuenteInicialTMP.size() ? material.substr(_fuenteInicialTMP.size()) : "";
}

void Localizator::Localizar(std::string_view cadena)
{
    // A script may hand over a text before the object was first enabled.
    Setup();
    auto* text = Texto();
    if (!text) {
        Log::Error("El objeto " + gameObject()->name() + " no tiene texto que traducir");
        return;
    }
    if (cadena.empty()) {
        if (_textoInicial.empty())
            _textoInicial = text->text();
    } else {
        _textoInicial = std::string(cadena);
    }
    text->SetText(LocalizationManager::Localize(_textoInicial));

    auto fuente = LocalizationManager::ObtenerFuente();
    auto fuenteTMP = LocalizationManager::ObtenerFuenteTMPRO();
    if (fuente || fuenteTMP) {
        // A language missing from the text-object table gets no font asset, as the table says.
        text->SetFont(fuenteTMP.value_or(""));
    } else if (!_fuenteInicial.empty() || !_fuenteInicialTMP.empty()) {
        text->SetFont(_fuenteInicialTMP);
    } else {
        return;
    }
    SelectMaterialTMP();
}

bool Localizator::MaterialExists(std::string_view /*fontAsset*/, std::string_view suffix)
{
    // The engine draws any font asset plain or outlined and keeps no material resources, so
    // "Fonts & Materials/<font><suffix>" exists for exactly those two styles; any other style
    // the designer named has no material for the new font.
    return suffix.empty() || suffix == " Outline";
}

void Localizator::SelectMaterialTMP()
{
    auto* text = Texto();
    if (!text) {
        Log::Error("El objeto " + gameObject()->name() + " no tiene texto al que dar material");
        return;
    }
    if (MaterialExists(text->font(), _sufijoMaterialTMP))
        text->SetMaterial(text->font() + _sufijoMaterialTMP);
}
