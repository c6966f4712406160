// Abracadino — the real "Gameplay" scene with the shared objects the start-up would have made.
#pragma once

#include "support/EngineFixture.h"

#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/VoiceManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "run/player/Autopilot.h"
#include "scenes/GameplayScene.h"
#include "scenes/LevelElements.h"

namespace test {

class RunFixture : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        GameManager::ResetShared();
        VoiceManager::ResetShared();
        LocalizationManager::Reset();
        scenes::RegisterLevelElementTemplates();
        scenes::RegisterGameplayScene();
        auto* gm = scene().CreateObject("GameManager");
        DontDestroyOnLoad(gm);
        gm->AddComponent<GameManager>();
        auto* voice = scene().CreateObject("VoiceManager");
        DontDestroyOnLoad(voice);
        voice->AddComponent<engine::AudioSource>();
        voice->AddComponent<VoiceManager>();
        Step();
        // Every dinosaur has done its tutorial unless a test says otherwise.
        for (int c = 0; c < 5; ++c)
            DatosJuego::SetTutorial(c, true);
    }
    void TearDown() override
    {
        Autopilot::Enable(false);
        EngineFixture::TearDown();
    }
};

} // namespace test
