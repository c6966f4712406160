// Abracadino — the logo scene.
#include "core/LogoScript.h"

#include "core/DatosJuego.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/audio/AudioSource.h"

// Start finds both sound sources, begins the sound routine, keeps the object across scene changes
// and schedules its destruction by the name registered here, so the registration must come before
// Invoke.
LogoScript::LogoScript() { RegisterCall(CallDestruirLogo, [this] { DestruirLogo(); }); }

void LogoScript::Start()
{
    _musica = gameObject()->GetComponent<engine::AudioSource>();
    if (auto* voz = engine::SceneManager::Find("VozEntrada"))
        _voz = voz->GetComponent<engine::AudioSource>();
    StartRoutine(SonidoLogo());
    engine::DontDestroyOnLoad(gameObject());
    Invoke(CallDestruirLogo, lifeSeconds);
}

engine::Routine LogoScript::SonidoLogo()
{
    // The setting is read again after the wait, so sound switched off meanwhile silences the
    // voice.
    if (DatosJuego::Sonido())
        if (auto* m = _musica.Get())
            m->Play();
    co_await engine::Seconds(voiceDelaySeconds);
    if (DatosJuego::Sonido())
        if (auto* v = _voz.Get())
            v->Play();
}

void LogoScript::DestruirLogo() { engine::Destroy(gameObject()); }
