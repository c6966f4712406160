// Abracadino — a headless engine for tests: virtual time, scripted touches, captured log lines.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/app/Engine.h"
#include "engine/app/Services.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/Invoker.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/Store.h"
#include "engine/time/Time.h"

namespace test {

class EngineFixture : public ::testing::Test {
protected:
    // Set before SetUp to get a software renderer (pixels, text measuring, screenshots).
    bool withRenderer = false;
    // Set before SetUp for the sound service (a silent mixer that keeps time).
    bool withAudio = false;

    void SetUp() override
    {
        engine::Log::SetQuiet(true);
        engine::SceneManager::Shutdown();
        engine::Time::Reset();
        engine::Input::Reset();
        engine::Physics2D::Reset();
        engine::Services::Reset();
        engine::Services::UseStore(engine::Store::OpenInMemory());
        engine::EngineOptions options;
        options.headless = true;
        options.noRenderer = !withRenderer;
        options.noAudio = !withAudio;
        options.seeded = true;
        options.seed = 1;
        _engine = std::make_unique<engine::Engine>();
        ASSERT_TRUE(_engine->Init(options));
        // An empty scene to create objects in, unless a test loads its own.
        engine::SceneManager::Register("TestScene", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("TestScene");
        _engine->Step(0);
    }

    void TearDown() override
    {
        _engine->Shutdown();
        _engine.reset();
        engine::Log::SetQuiet(false);
    }

    engine::Scene& scene() { return *engine::SceneManager::ActiveScene(); }
    engine::Engine& eng() { return *_engine; }

    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            _engine->Step(engine::Engine::FixedStep);
    }
    void Advance(double seconds) { Step(int(std::lround(seconds / engine::Engine::FixedStep))); }

    // Loads a scene by name and steps the frame that builds it.
    void Load(const std::string& name)
    {
        engine::SceneManager::LoadScene(name);
        Step();
    }

    void TouchBegin(engine::Vec2 outputPx, int finger = 0) { engine::Input::FeedTouch(finger, engine::TouchPhase::Began, outputPx); }
    void TouchMove(engine::Vec2 outputPx, int finger = 0) { engine::Input::FeedTouch(finger, engine::TouchPhase::Moved, outputPx); }
    void TouchEnd(engine::Vec2 outputPx, int finger = 0) { engine::Input::FeedTouch(finger, engine::TouchPhase::Ended, outputPx); }
    // A tap at a world point, seen through the main camera.
    void TapWorld(engine::Vec2 world)
    {
        engine::Vec2 px = engine::Camera::main()->WorldToScreen(world);
        TouchBegin(px);
        Step(2);
        TouchEnd(px);
        Step();
    }

    engine::LogCapture log;

private:
    std::unique_ptr<engine::Engine> _engine;
};

} // namespace test
