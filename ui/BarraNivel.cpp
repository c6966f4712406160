// Abracadino — the bars' shared level and pulse.
#include "ui/BarraNivel.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "ui/PulsoBarra.h"

// Moves a bar's shown level towards its target and runs the frame's pulse beside it. FijarNivel
// sets the target and may start a pulse, and Update then advances both by the frame's time.
// TomarMarco has to run first, or a pulse has no frame to scale.
void BarraNivel::TomarMarco()
{
    if (auto* parent = transform()->parent()) {
        _padre = parent->gameObject();
        _escalaNormal = parent->localScale();
    }
}

void BarraNivel::FijarNivel(float nivel, bool inmediato)
{
    if (inmediato) {
        _tamActual = nivel;
        Apply();
    } else if (!_palpito && nivel != _tamActual) {
        _palpito = true;
        _tiempoPalpito = 0;
        if (auto* frame = _padre.Get())
            frame->transform()->SetLocalScale(_escalaNormal);
        // Compared with the level on show, not the old target: at 0.4 on the way to 0.8, a new
        // target of 0.6 is still a gain.
        _penalizacion = nivel < _tamActual;
        if (auto* fx = Celebracion.Get())
            fx->Play();
    }
    _objetivo = nivel;
}

void BarraNivel::Update()
{
    if (_tamActual != _objetivo) {
        _tamActual = engine::MoveTowards(_tamActual, _objetivo, VelocidadCrecimiento * engine::Time::deltaTime());
        Apply();
    }
    if (!_palpito)
        return;
    auto* frame = _padre.Get();
    _palpito = AvanzarPulsoBarra(_tiempoPalpito, engine::Time::deltaTime(), _penalizacion,
                                 frame ? frame->transform() : nullptr, _escalaNormal, _caldero.Get());
}
