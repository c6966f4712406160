// Abracadino — the feedback banner.
#include "run/loop/FeedbackTexto.h"

#include "core/LocalizationManager.h"
#include "engine/anim/Animator.h"
#include "engine/json/JsonWriter.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"

// Puts a randomly picked text in a child renderer and triggers the animator found beside it. The
// texts are localised in place once, by Start or by the first Lanzar, whichever comes first.
void FeedbackTexto::Awake()
{
    _animator = gameObject()->GetComponent<engine::Animator>();
    _texto = gameObject()->GetComponentInChildren<engine::TextRenderer>(true);
}

void FeedbackTexto::Start() { Localizar(); }

void FeedbackTexto::Localizar()
{
    if (_localizado)
        return;
    // A second pass would give Localize texts that are already translated.
    _localizado = true;
    for (auto& texto : Textos)
        texto = LocalizationManager::Localize(texto);
}

void FeedbackTexto::Lanzar()
{
    // Launched on the frame it appears: its texts must be in the child's language already.
    Localizar();
    if (Textos.empty()) {
        engine::Log::Warning("FeedbackTexto: " + gameObject()->name() + " no tiene textos");
    } else {
        _textoActual = Textos[size_t(engine::Random::Range(0, int(Textos.size())))];
        if (auto* t = _texto.Get())
            t->SetText(_textoActual);
    }
    // Runs with an empty list too: the banner then plays with whatever text the renderer holds.
    if (auto* a = _animator.Get()) {
        a->SetInteger(ParametroTipo, 0);
        a->SetTrigger(TriggerLanzar);
    }
}

void FeedbackTexto::Inspect(engine::JsonWriter& out) const { out.Field("texto", _textoActual); }
