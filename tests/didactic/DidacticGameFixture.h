// Abracadino — a headless engine with the game's scenes, for playing an exercise game through its
// real scene: the shared objects come from "company", then the game opens on a letter.
#pragma once

#include "support/EngineFixture.h"

#include <filesystem>
#include <string>

#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/ImagesManager.h"
#include "core/LocalizationManager.h"
#include "core/StrokeData.h"
#include "core/VoiceManager.h"
#include "didactic/frame/MarcadorRondas.h"
#include "engine/app/Services.h"
#include "engine/platform/Analytics.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/GameScenes.h"

namespace test {

// Prepares an exercise game for a test and gives the helpers to play it. SetUp clears the shared
// statics, registers the scenes and loads "company", whose objects the games depend on. A test
// then calls Open to set language, letter and zone and load a game, moves it on with StepUntil,
// touches objects with Tap, and reads the result through Marks and Sent. TearDown clears the
// statics again while the engine is still there.
class DidacticGameFixture : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        GameManager::ResetShared();
        LocalizationManager::Reset();
        VoiceManager::ResetShared();
        StrokeData::Reset();
        scenes::RegisterGameScenes();
        DatosJuego::SetCinematica(true);
        Load("company");
        Advance(1.5);
    }
    void TearDown() override
    {
        GameManager::ResetShared();
        LocalizationManager::Reset();
        EngineFixture::TearDown();
    }

    void Open(std::string_view escena, const std::string& letra, const char* idioma = "es", bool zona = false)
    {
        // The language goes first because the image list that follows depends on it; letter and
        // zone are set before the load so the game finds them when it starts.
        LocalizationManager::SetLanguage(idioma);
        ImagesManager::Initialize(true);
        GameManager::SetLetraCorrectaGameplay(letra);
        GameManager::ZonaDidactica = zona;
        Load(std::string(escena));
    }

    // Steps until the condition holds; false after the given seconds.
    template <class F>
    bool StepUntil(F done, double seconds)
    {
        // Frames are counted at 60 a second, so 2 seconds allow 120 steps. A condition that
        // already holds costs no frame.
        for (int i = 0; i < int(seconds * 60); ++i) {
            if (done())
                return true;
            Step();
        }
        // Looks once more, because the last step may have met the condition.
        return done();
    }

    engine::Vec2 Screen(engine::Vec2 world) { return engine::Camera::main()->WorldToScreen(world); }
    engine::Vec2 Centre(engine::GameObject* go)
    {
        auto p = go->transform()->position();
        return {p.x, p.y};
    }
    void Tap(engine::GameObject* go) { TapWorld(Centre(go)); }

    // "green", "yellow", "white" for each round mark.
    std::string Marks()
    {
        std::string out;
        auto* m = MarcadorRondas::Instance();
        if (!m)
            return "none";
        for (auto& r : m->Indicadores) {
            // An empty entry counts as clear, which matches no colour below and comes out as "?".
            auto c = r ? r->color : engine::Color::Clear();
            // White also has full red, so yellow is told by its lack of blue: (1, 0.92, 0.016)
            // gives Y and (1, 1, 1) gives W.
            out += c.r < 0.1f && c.g > 0.9f ? "G" : c.r > 0.9f && c.b < 0.1f ? "Y" : c.b > 0.9f ? "W" : "?";
        }
        return out;
    }

    bool Sent(std::string_view name)
    {
        for (auto& e : engine::Services::analytics().Recent())
            if (e.name == name)
                return true;
        return false;
    }

    std::string Shot(const std::string& name)
    {
        std::filesystem::create_directories(ABRA_TEST_OUT);
        std::string file = std::string(ABRA_TEST_OUT) + "/" + name + ".png";
        // A failed picture marks the test as failed but still returns the path. The renderer has
        // to be switched on before SetUp.
        EXPECT_TRUE(eng().Screenshot(file)) << file;
        return file;
    }
};

} // namespace test
