// Abracadino — the banner that cheers when bonus mode starts: a random text, played by its
// animation.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Animator;
class TextRenderer;
} // namespace engine

class FeedbackTexto : public engine::Component {
public:
    // Spanish source texts; localised on the first frame.
    std::vector<std::string> Textos;

    static constexpr const char* ParametroTipo = "Tipo";
    static constexpr const char* TriggerLanzar = "Lanzar";

    // Finds its animation and the text among its children.
    void Awake() override;
    void Start() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "FeedbackTexto"; }

    // Shows one of the texts, chosen at random, and plays the banner.
    void Lanzar();

    const std::string& textoActual() const { return _textoActual; }

private:
    void Localizar();

    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::TextRenderer> _texto;
    std::string _textoActual;
    bool _localizado = false;
};
