// Abracadino — what the physics world costs a story-run frame: the step with 200 drifting
// elements and the player, and the queries the magnet, the bomb and the buttons make.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

constexpr int ElementCount = 200;
constexpr float Dt = 1.0f / 60;
constexpr float Speed = 3; // world units per second, as a level scrolls

class EnterCounter : public Component {
public:
    int* enters = nullptr;
    void OnTriggerEnter2D(Collider2D*) override { ++*enters; }
};

// The strip of a level: letters (boxes), stars and power-ups (circles), spread over 40 units of
// which the screen shows 18; the player is a dynamic body without gravity, as in the run.
class Strip {
public:
    explicit Strip(bool elementsMeet = false, int count = ElementCount) : _scene("PhysicsBench")
    {
        Log::SetQuiet(true);
        Physics2D::Reset();
        // The elements only care about the player: their own pairs can be left out.
        if (!elementsMeet)
            Physics2D::IgnoreLayerCollision(0, 0);
        _scene.Activate();
        for (int i = 0; i < count; ++i) {
            GameObject* go = _scene.CreateObject(std::string("E").append(std::to_string(i)));
            go->transform()->SetPosition({-9 + 0.2f * float(i), -3 + float((i * 7) % 13) * 0.5f});
            Collider2D* c = i % 3 == 0 ? static_cast<Collider2D*>(go->AddComponent<CircleCollider2D>(0.4f))
                                       : static_cast<Collider2D*>(go->AddComponent<BoxCollider2D>(Vec2{0.8f, 0.8f}));
            c->isTrigger = true;
            go->AddComponent<EnterCounter>()->enters = &enters;
            _elements.push_back(go);
        }
        _player = _scene.CreateObject("Player");
        _player->SetLayer(10);
        _player->transform()->SetPosition({-4, 0});
        _player->AddComponent<CircleCollider2D>(0.6f);
        _player->AddComponent<Rigidbody2D>()->gravityScale = 0;
        _player->AddComponent<EnterCounter>()->enters = &enters;
        Physics2D::Step(Dt);
    }
    ~Strip() { Physics2D::Reset(); }

    // What the elements' and the player's scripts do in a frame.
    void Move()
    {
        ++_frame;
        for (GameObject* go : _elements) {
            Vec3 p = go->transform()->position();
            p.x -= Speed * Dt;
            if (p.x < -9)
                p.x += 40;
            go->transform()->SetPosition(p);
        }
        _player->transform()->SetPosition({-4, 2.5f * std::sin(float(_frame) * 0.05f)});
    }

    int enters = 0;

private:
    Scene _scene;
    std::vector<GameObject*> _elements;
    GameObject* _player;
    int _frame = 0;
};

// A story-run frame's physics: every element drifts (its script moves it), the player bobs, then
// the step. Argument 1: the elements' own pairs count too (they are packed far closer than in a
// level, so that is the heavy case).
void BM_MoveAndStep(benchmark::State& state)
{
    Strip strip(state.range(0) != 0);
    for (auto _ : state) {
        strip.Move();
        Physics2D::Step(Dt);
    }
    auto stats = Physics2D::GetStats();
    state.counters["enters_per_step"] = benchmark::Counter(strip.enters, benchmark::Counter::kAvgIterations);
    state.counters["bodies"] = stats.bodies;
    state.counters["pairs"] = stats.contacts;
}
BENCHMARK(BM_MoveAndStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The scripts' share of the frame above, to take off it.
void BM_MoveOnly(benchmark::State& state)
{
    Strip strip;
    for (auto _ : state)
        strip.Move();
}
BENCHMARK(BM_MoveOnly)->Unit(benchmark::kMicrosecond);

// A paused or waiting level: nothing moves, the step only confirms it.
void BM_StepStill(benchmark::State& state)
{
    Strip strip(false, int(state.range(0)));
    for (auto _ : state)
        Physics2D::Step(Dt);
}
BENCHMARK(BM_StepStill)->Arg(20)->Arg(ElementCount)->Unit(benchmark::kMicrosecond);

// A button lookup under a finger (nothing moved since the step).
void BM_OverlapPoint(benchmark::State& state)
{
    Strip strip;
    float x = -8;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Physics2D::OverlapPoint({x, 0.5f}));
        x = x > 8 ? -8 : x + 0.37f;
    }
}
BENCHMARK(BM_OverlapPoint)->Unit(benchmark::kMicrosecond);

// The magnet: every frame, every contact area within 10 units of the player.
void BM_OverlapCircleMagnet(benchmark::State& state)
{
    Strip strip;
    for (auto _ : state)
        benchmark::DoNotOptimize(Physics2D::OverlapCircleAll({-4, 0}, 10));
}
BENCHMARK(BM_OverlapCircleMagnet)->Unit(benchmark::kMicrosecond);

// The magnet's query as it happens in a frame: after every element has moved since the step.
void BM_OverlapCircleMagnetAfterScroll(benchmark::State& state)
{
    Strip strip;
    for (auto _ : state) {
        state.PauseTiming();
        strip.Move();
        state.ResumeTiming();
        benchmark::DoNotOptimize(Physics2D::OverlapCircleAll({-4, 0}, 10));
    }
}
BENCHMARK(BM_OverlapCircleMagnetAfterScroll)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state)
{
    Strip strip;
    float y = -3;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Physics2D::Raycast({-9, y}, {1, 0}, 18));
        y = y > 3 ? -3 : y + 0.13f;
    }
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace engine

// The bench program's entry point, unless another benchmark file brings its own.
__attribute__((weak)) int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
