// Abracadino — what animation and particles cost a busy story-run frame: the animators of the
// characters, balloons and banners, and the effects of the player, the pools and the ending.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

constexpr float Frame = 1.0f / 60;

// A headless engine with its software renderer (sprite ids for the particles' quads) and an
// empty scene; torn down when the benchmark ends.
class BenchWorld {
public:
    BenchWorld()
    {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        Log::SetQuiet(true);
        EngineOptions options;
        options.headless = true;
        options.noAudio = true;
        options.seeded = true;
        options.seed = 7;
        _engine = std::make_unique<Engine>();
        _engine->Init(options);
        SceneManager::Register("Bench", [](Scene&) {});
        SceneManager::LoadScene("Bench");
        _engine->Step(0);
    }
    ~BenchWorld() { _engine->Shutdown(); }
    Scene& scene() { return *SceneManager::ActiveScene(); }

private:
    std::unique_ptr<Engine> _engine;
};

class Receiver : public Component {
public:
    int calls = 0;
    void Awake() override
    {
        RegisterCall("Paso", [this] { ++calls; });
        RegisterCall("Sonido", [this](const CallArgument&) { ++calls; });
    }
};

// A flapping character: a looping clip on itself and two children, events twice a lap, and the
// transitions a player's controller has (bools checked every frame).
std::shared_ptr<const AnimatorController> Flapping()
{
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"Subiendo", AnimParamType::Bool}, {"Posado", AnimParamType::Bool},
                     {"Paralizado", AnimParamType::Bool}, {"Lanzar", AnimParamType::Trigger}};
    for (const char* name : {"Volar", "Correr", "Aturdido"}) {
        AnimState s;
        s.name = name;
        s.clip.length = 0.8f;
        s.clip.loop = true;
        s.clip.tracks = {
            {"", AnimProperty::PosY, {{0, 0}, {0.4f, 0.2f}, {0.8f, 0}}},
            {"", AnimProperty::ScaleX, {{0, 1}, {0.2f, 1.05f}, {0.4f, 1}, {0.6f, 0.95f}, {0.8f, 1}}},
            {"Cuerpo/Ala", AnimProperty::RotZ, {{0, -20}, {0.4f, 25}, {0.8f, -20}}},
            {"Cuerpo", AnimProperty::Alpha, {{0, 1}, {0.8f, 1}}},
        };
        AnimEvent paso;
        paso.method = "Paso";
        AnimEvent sonido;
        sonido.time = 0.4f;
        sonido.method = "Sonido";
        sonido.stringParameter = "aleteo";
        s.clip.events = {paso, sonido};
        c->states.push_back(s);
    }
    auto when = [](const char* from, const char* to, const char* p, ConditionMode m) {
        AnimTransition t;
        t.from = from;
        t.to = to;
        t.conditions = {{p, m}};
        return t;
    };
    c->transitions = {when("", "Aturdido", "Paralizado", ConditionMode::If), when("Volar", "Correr", "Posado", ConditionMode::If),
                      when("Correr", "Volar", "Subiendo", ConditionMode::If), when("Aturdido", "Volar", "Paralizado", ConditionMode::IfNot)};
    return c;
}

// Forty animated objects (player, bird, ten balloons, banners, HUD pieces): one frame of
// Animator::AdvanceAll.
void BM_AnimatorsFrame(benchmark::State& state)
{
    BenchWorld world;
    auto controller = Flapping();
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto* go = world.scene().CreateObject("Animado");
        auto* body = world.scene().CreateObject("Cuerpo", go->transform());
        body->AddComponent<SpriteRenderer>("emoji:🦖", Vec2{1, 1});
        world.scene().CreateObject("Ala", body->transform())->AddComponent<SpriteRenderer>("shape:heart");
        go->AddComponent<Receiver>();
        auto* a = go->AddComponent<Animator>();
        a->controller = controller;
        a->SetBool("Subiendo", i % 2 == 0);
    }
    for (auto _ : state) {
        Time::BeginFrame(Frame);
        Animator::AdvanceAll();
    }
    state.SetLabel(std::to_string(count) + " animators, 4 tracks and 2 events a lap each");
}
BENCHMARK(BM_AnimatorsFrame)->Arg(40)->Unit(benchmark::kMicrosecond);

// The ending's effects at their busiest: the trail and dust streams, six sparkle bursts and two
// explosions from the pools replayed in turn, a confetti burst and the vortex (three streams).
// One frame: simulate every effect, then build its quads.
void BM_ParticlesFrame(benchmark::State& state)
{
    BenchWorld world;
    std::vector<ParticleSystem*> systems;
    auto add = [&](ParticleSettings s, Vec3 at, Transform* parent = nullptr) {
        auto* go = world.scene().CreateObject("FX", parent);
        go->transform()->SetPosition(at);
        auto* ps = go->AddComponent<ParticleSystem>(std::move(s));
        systems.push_back(ps);
        return ps;
    };
    add(ParticlePresets::Trail(), {-4, 0, 0})->Play();
    auto dust = ParticlePresets::Dust();
    dust.loop = true;
    dust.emissionRate = 14;
    add(dust, {-4, -3, 0})->Play();
    std::vector<ParticleSystem*> pool;
    for (int i = 0; i < 6; ++i)
        pool.push_back(add(ParticlePresets::Sparkles(), {float(i) - 3, 2, 0}));
    for (int i = 0; i < 2; ++i)
        pool.push_back(add(ParticlePresets::Explosion(), {float(i) * 3, -1, 0}));
    auto* confetti = add(ParticlePresets::Confetti(), {0, -4, 0});
    auto ring = ParticlePresets::Trail();
    ring.direction = 90;
    ring.spread = 360;
    ring.worldSpace = false;
    auto* vortex = add(ring, {6, 0, 0});
    add(ring, {0, 0, 0}, vortex->transform());
    add(ParticlePresets::Sparkles(), {0, 0, 0}, vortex->transform())->main.loop = true;
    vortex->Play();

    DrawList list;
    size_t quads = 0;
    int frame = 0;
    for (auto _ : state) {
        Time::BeginFrame(Frame);
        // A pool effect restarts every 5 frames, the confetti every 3 seconds.
        if (frame % 5 == 0) {
            auto* fx = pool[size_t(frame / 5) % pool.size()];
            fx->Stop();
            fx->Play();
        }
        if (frame % 180 == 0) {
            confetti->Stop();
            confetti->Play();
        }
        ++frame;
        list.Clear();
        for (auto* ps : systems)
            ps->Update();
        for (auto* ps : systems)
            ps->Draw(list);
        quads = list.commands.size();
        benchmark::DoNotOptimize(list.commands.data());
    }
    state.counters["quads"] = double(quads);
}
BENCHMARK(BM_ParticlesFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace engine
