// Abracadino — the logo scene's script: the intro music and voice, and a logo that outlives the
// scene by a few seconds so its sound plays to the end.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

#include "engine/audio/AudioSource.h"

class LogoScript : public engine::Component {
public:
    float lifeSeconds = 7;
    float voiceDelaySeconds = 2.5f;

    LogoScript();
    void Start() override;
    void DestruirLogo();
    const char* TypeName() const override { return "LogoScript"; }

    static constexpr const char* CallDestruirLogo = "DestruirLogo";

private:
    engine::Routine SonidoLogo();
    engine::Ref<engine::AudioSource> _musica;
    engine::Ref<engine::AudioSource> _voz;
};
