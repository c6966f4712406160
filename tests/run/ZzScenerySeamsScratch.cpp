// scratch: long-run seams and balloons (temporary)
#include "support/EngineFixture.h"
#include <filesystem>
#include "core/DatosJuego.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "run/GlobosManager.h"
#include "run/GloboScript.h"
#include "run/LevelManager.h"
#include "engine/physics/Physics2D.h"
#include <cstdio>
#include "scenes/RunScenery.h"
#include "scenes/SceneKit.h"
using namespace engine;
// Builds the run scenery for one chosen witch, lets simulated time pass and saves a screenshot,
// then switches on the balloons, prints the first one's motion and saves a second shot. The
// environment picks the witch and both waiting times, with defaults when a variable is unset. The
// level start goes through LevelManager's static events, which TearDown clears so that no listener
// stays registered after the test.
class ZzScratch : public test::EngineFixture {
protected:
    void SetUp() override { withRenderer = true; EngineFixture::SetUp(); }
    void TearDown() override { LevelManager::OnLevelStarted.Clear(); LevelManager::OnLevelStopped.Clear(); EngineFixture::TearDown(); }
};
TEST_F(ZzScratch, Shots)
{
    // WITCH counts from 1 while the arrays start at 0, so WITCH=2 uses index 1.
    int w = std::atoi(getenv("WITCH") ? getenv("WITCH") : "1");
    float t = std::atof(getenv("TIME") ? getenv("TIME") : "40");
    DatosJuego::SetMinijuegoCompletado(3, true);
    scenes::MainCamera(scene(), Color::White());
    auto refs = scenes::BuildRunScenery(scene());
    auto* go = scene().CreateObject("LevelManager");
    auto* run = go->AddComponent<LevelManager>();
    go->SetActive(false);
    refs.ApplyTo(*run);
    refs.FondosBruja[size_t(w - 1)]->SetActive(true);
    refs.Cielo->SetSprite(refs.Cielos[size_t(w - 1)]);
    Step();
    LevelManager::OnLevelStarted.Invoke();
    const auto out = std::filesystem::path(ABRA_TEST_OUT) / "scratch";
    std::filesystem::create_directories(out);
    Advance(t);
    ASSERT_TRUE(eng().Screenshot((out / ("w" + std::to_string(w) + "-late.png")).string()));
    refs.Globos->SetActive(true);
    // Samples every 20 frames, 120 in all; an empty list prints nothing, since g[0] needs at least
    // one balloon.
    for (int f = 0; f < 6; ++f) { Step(20); auto& g = refs.globosManager->globos(); if (!g.empty()) { auto* o = g[0]->gameObject(); auto* b = o->GetComponent<Rigidbody2D>(); printf("y=%.2f v=%.2f gs=%.2f\n", o->transform()->position().y, b->velocity.y, b->gravityScale);} }
    Advance(std::atof(getenv("BTIME") ? getenv("BTIME") : "1.8"));
    ASSERT_TRUE(eng().Screenshot((out / ("w" + std::to_string(w) + "-globos.png")).string()));
}
