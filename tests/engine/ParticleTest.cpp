// Abracadino — particle effects: bursts, streams, stopping, children, drawing, and the presets'
// looks (a picture of each written to the test output folder).
#include "support/EngineFixture.h"

#include <cmath>
#include <filesystem>

#include "engine/particles/ParticleSystem.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {

// Settings whose particle counts are easy to predict: one fixed lifetime instead of a random
// range, and a cap of 1000 that stays out of the way unless a test lowers it.
ParticleSettings Plain(float lifetime = 5)
{
    ParticleSettings s;
    s.lifetimeMin = s.lifetimeMax = lifetime;
    s.maxParticles = 1000;
    return s;
}

class ParticleTest : public test::EngineFixture {
protected:
    ParticleSystem* Make(ParticleSettings s, Transform* parent = nullptr, const char* name = "FX")
    {
        return scene().CreateObject(name, parent)->AddComponent<ParticleSystem>(std::move(s));
    }
};

} // namespace

TEST_F(ParticleTest, PlayBurstsOnceUpToTheCap)
{
    auto s = Plain();
    s.burstCount = 12;
    auto* fx = Make(s);
    fx->Play();
    EXPECT_EQ(fx->particleCount(), 12);
    fx->Play();
    EXPECT_EQ(fx->particleCount(), 12) << "playing again while it plays goes on, no second burst";
    // Stop without clearing leaves the first 12 alive, so the restart's burst adds to them: 12 +
    // 12 = 24.
    fx->Stop();
    fx->Play();
    EXPECT_EQ(fx->particleCount(), 24) << "stop then play restarts it";

    // Make takes its settings by value, so this changes only the system made next, whose burst of
    // 12 is cut to 5.
    s.maxParticles = 5;
    auto* capped = Make(s);
    capped->Play();
    EXPECT_EQ(capped->particleCount(), 5);
}

TEST_F(ParticleTest, StreamsEmitAtTheirRateForTheirDuration)
{
    struct Case {
        float rate;
        bool loop;
        float duration;
        int expected;
    };
    // Each case runs for one second. A looping stream goes on past its duration, so 30/s gives 30
    // though the duration is 0.25 s; without the loop, 30/s for 0.5 s stops at 15. The last case
    // is still inside its 2 s and has given 100.
    for (Case k : {Case{30, true, 0.25f, 30}, Case{30, false, 0.5f, 15}, Case{7.5f, true, 1, 7}, Case{100, false, 2, 100}}) {
        SCOPED_TRACE(testing::Message() << k.rate << "/s loop " << k.loop << " for " << k.duration << " s");
        auto s = Plain();
        s.emissionRate = k.rate;
        s.loop = k.loop;
        s.duration = k.duration;
        auto* fx = Make(s);
        fx->Play();
        Advance(1.0);
        // One particle of slack covers fractions, as with 7.5 a second, and where the steps fall.
        EXPECT_NEAR(fx->particleCount(), k.expected, 1);
        EXPECT_EQ(fx->isPlaying(), k.loop || k.duration > 1);
    }
}

TEST_F(ParticleTest, StopEndsEmissionButParticlesLiveOut)
{
    // At 40 a second and half a second of life, about 20 particles are alive once the stream is
    // steady, which is why more than 15 are expected below.
    auto s = Plain(0.5f);
    s.emissionRate = 40;
    s.loop = true;
    auto* fx = Make(s);
    fx->Play();
    Advance(0.5);
    int alive = fx->particleCount();
    EXPECT_GT(alive, 15);
    fx->Stop();
    Step();
    EXPECT_LE(fx->particleCount(), alive);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_TRUE(fx->IsAlive());
    // Longer than the 0.5 s lifetime, so even a particle born just before the stop has died.
    Advance(0.55);
    EXPECT_EQ(fx->particleCount(), 0);
    EXPECT_FALSE(fx->IsAlive());

    fx->Play();
    Advance(0.2);
    fx->Stop(true, true);
    EXPECT_FALSE(fx->IsAlive()) << "stopping with clear removes the particles at once";
}

TEST_F(ParticleTest, PlayStopAndClearReachEveryEffectBelow)
{
    auto s = Plain();
    s.burstCount = 3;
    s.loop = true;
    auto* vortex = Make(s, nullptr, "Vortex");
    auto* ring = Make(s, vortex->transform(), "Anillo");
    auto* sparks = Make(s, ring->transform(), "Chispas");
    // Switched off before Play, so the checks below show that the call goes down the hierarchy
    // whatever the active state, and through the ring to a grandchild.
    sparks->gameObject()->SetActive(false);

    vortex->Play();
    EXPECT_TRUE(vortex->isPlaying() && ring->isPlaying() && sparks->isPlaying());
    EXPECT_EQ(sparks->particleCount(), 3) << "an inactive child is given its state too";

    // Ends the playing state of all three but keeps their particles, which the next checks need.
    vortex->Stop(true, false);
    EXPECT_FALSE(vortex->isPlaying() || ring->isPlaying() || sparks->isPlaying());
    // With false, Clear and IsAlive concern the vortex alone; by default they take in the effects
    // below it too.
    vortex->Clear(false);
    EXPECT_EQ(vortex->particleCount(), 0);
    EXPECT_FALSE(vortex->IsAlive(false));
    EXPECT_TRUE(vortex->IsAlive()) << "its children still have particles";
    vortex->Clear();
    EXPECT_FALSE(vortex->IsAlive());

    vortex->Play(false);
    EXPECT_TRUE(vortex->isPlaying());
    EXPECT_FALSE(ring->isPlaying());
}

TEST_F(ParticleTest, PausedGameHoldsItsEffects)
{
    auto s = Plain(0.3f);
    s.emissionRate = 30;
    s.loop = true;
    auto* fx = Make(s);
    fx->Play();
    Advance(0.2);
    int before = fx->particleCount();
    // The time scale is shared by the whole engine. The check before it is restored is an EXPECT,
    // which lets the test go on after a failure, so later tests do not start paused.
    Time::setTimeScale(0);
    // A full second is over three lifetimes of 0.3 s: if effects ran on unscaled time, the count
    // would have moved on from its value at 0.2 s towards the steady 9.
    Advance(1);
    EXPECT_EQ(fx->particleCount(), before);
    Time::setTimeScale(1);
}

namespace {

// Bobs up and down like a flying dinosaur, so the trail shows its stream.
class Bob : public Component {
public:
    float baseY = 0;
    // The height is read at Start, after the object has been placed, so the swing is centred on
    // its own spot.
    void Start() override { baseY = transform()->position().y; }
    void Update() override
    {
        Vec3 p = transform()->position();
        // Set from the stored height rather than added to the current one, so no drift builds up.
        // It swings 0.6 units either way, about once in 1.6 s.
        p.y = baseY + 0.6f * std::sin(float(Time::time()) * 4);
        transform()->SetPosition(p);
    }
};

class ParticleDrawTest : public ParticleTest {
protected:
    void SetUp() override
    {
        // The flag has to be set by the time the base SetUp runs, and the camera can only be made
        // after it, once there is a scene.
        withRenderer = true;
        ParticleTest::SetUp();
        scene().CreateObject("Main Camera")->AddComponent<Camera>();
    }
    std::string OutPath(const std::string& file)
    {
        std::filesystem::create_directories(ABRA_TEST_OUT);
        return std::string(ABRA_TEST_OUT) + "/" + file;
    }
};

} // namespace

TEST_F(ParticleDrawTest, OneQuadPerParticleWorldParticlesStayBehind)
{
    auto s = Plain();
    s.burstCount = 6;
    // With no speed of their own, particles can only be shifted by their emitter, which is what
    // the two systems differ in.
    s.speedMin = s.speedMax = 0;
    auto* world = Make(s, nullptr, "Mundo");
    // The first system already has its own copy, so only the second one becomes local.
    s.worldSpace = false;
    auto* local = Make(s, nullptr, "Local");
    world->Play();
    local->Play();
    world->transform()->SetPosition({3, 0, 0});
    local->transform()->SetPosition({3, 0, 0});

    // Draw is called directly on a list of the test's own, with no step since the emitters moved:
    // the difference must come from how positions are worked out when drawing.
    DrawList list;
    world->Draw(list);
    ASSERT_EQ(list.commands.size(), 6u);
    for (auto& c : list.commands) {
        EXPECT_EQ(c.sprite, list.commands[0].sprite) << "one sprite, so the renderer batches them";
        EXPECT_NEAR(c.transform.tx, 0, 1e-4f) << "born at the origin, they stay there";
    }
    list.Clear();
    local->Draw(list);
    ASSERT_EQ(list.commands.size(), 6u);
    EXPECT_NEAR(list.commands[0].transform.tx, 3, 1e-4f) << "local particles move with their emitter";
}

// Not a check of taste: it writes a picture of every preset mid-play (particle-presets.png in
// the test output folder) to look at after changing one.
TEST_F(ParticleDrawTest, PresetsPicture)
{
    struct Cell {
        const char* name;
        ParticleSettings settings;
        float age; // seconds of play at the picture
        bool bob;
    };
    Cell cells[] = {
        {"Sparkles", ParticlePresets::Sparkles(), 0.35f, false}, {"Dust", ParticlePresets::Dust(), 0.3f, false},
        {"Trail", ParticlePresets::Trail(), 1.5f, true},         {"Explosion", ParticlePresets::Explosion(), 0.3f, false},
        {"Confetti", ParticlePresets::Confetti(), 1.0f, false},  {"Hearts", ParticlePresets::Hearts(), 0.9f, false},
    };
    // Equal to the longest age in the table, so the trail starts at time 0 and the others later,
    // and all reach their age at the same moment.
    const float total = 1.5f;
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 6; ++i) {
        // Three columns by two rows: i = 4 is in column 1 of the lower row, at x = 0, y = -3.
        Vec3 at{-5.9f + 5.9f * float(i % 3), i < 3 ? 1.8f : -3.0f, 0};
        auto* go = scene().CreateObject(cells[i].name);
        go->transform()->SetPosition(at);
        auto* fx = go->AddComponent<ParticleSystem>(cells[i].settings);
        fx->sortingLayerName = "FX";
        if (cells[i].bob)
            go->AddComponent<Bob>();
        systems.push_back(fx);
        auto* label = scene().CreateObject(std::string(cells[i].name) + "Label");
        label->transform()->SetPosition(at + Vec3{0, -1.7f, 0});
        label->AddComponent<TextRenderer>(cells[i].name, 0.4f);
    }
    // The small margin keeps rounding in the summed time from adding one more step.
    for (float t = 0; t < total - 1e-3f; t += float(Engine::FixedStep)) {
        // An effect starts once the time left is no more than its age: Sparkles, with 0.35 s, at
        // about 1.15 s. Asking that it be idle and empty keeps it from being played again on the
        // next step; one that had burnt out early would start over.
        for (int i = 0; i < 6; ++i)
            if (!systems[i]->isPlaying() && systems[i]->particleCount() == 0 && t >= total - cells[i].age)
                systems[i]->Play();
        Step();
    }
    // An empty cell would make the picture useless, so each effect must still have particles at
    // the end.
    for (auto* fx : systems)
        EXPECT_GT(fx->particleCount(), 0) << fx->gameObject()->name();
    EXPECT_TRUE(eng().Screenshot(OutPath("particle-presets.png")));
}
