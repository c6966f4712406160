// Abracadino — the read-aloud button on a picture card.
#include "didactic/card/BotonLeer.h"

#include "core/VoiceManager.h"
#include "didactic/card/TarjetaIniciales.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/GameObject.h"

// Speaks the card's word on a touch, then turns off its own collider so that further touches are
// ignored for three seconds.
void BotonLeer::Start()
{
    _tarjeta = gameObject()->GetComponentInParent<TarjetaIniciales>();
    _col = gameObject()->GetComponent<engine::Collider2D>();
}

void BotonLeer::OnTouchDown()
{
    auto* tarjeta = _tarjeta.Get();
    if (!tarjeta || (_col && !_col->enabled()))
        return;
    VoiceManager::TTSRead(tarjeta->NombreOriginal);
    StartRoutine(AntiRebote());
}

engine::Routine BotonLeer::AntiRebote()
{
    if (!_col)
        co_return;
    _col->SetEnabled(false);
    co_await engine::Seconds(SegundosAntiRebote);
    // The collider may have gone during the wait, so it is checked again.
    if (_col)
        _col->SetEnabled(true);
}
