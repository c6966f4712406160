// Abracadino — fuzzes the automation mode: arbitrary text is parsed and, when it parses, its
// commands run on a headless engine with a small scene of a camera and a button, so numbers,
// names and phases reach the code that acts on them.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/app/Engine.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Invoker.h"
#include "engine/scene/SceneManager.h"

namespace {

using namespace engine;

// Counts what reaches it and leaves for the other scene on a third tap, as the sample app does.
struct FuzzButton : Component {
    int taps = 0;
    void OnTouchUp(bool over) override
    {
        if (over && ++taps == 3)
            SceneManager::LoadScene("FuzzB");
    }
};

Engine& TheEngine()
{
    // Kept for the whole process and never destroyed: at exit the object table may go first.
    static Engine* engine = [] {
        Log::SetQuiet(true);
        auto* e = new Engine();
        EngineOptions options;
        options.headless = true;
        options.noRenderer = true; // a screenshot fails with its reason, and writes nothing
        options.noAudio = true;
        options.seeded = true;
        options.seed = 1;
        if (!e->Init(options))
            __builtin_trap();
        SceneManager::Register("FuzzA", [](Scene& s) {
            s.CreateObject("Main Camera")->AddComponent<Camera>();
            auto* button = s.CreateObject("Button");
            button->AddComponent<CircleCollider2D>(0.8f);
            button->AddComponent<FuzzButton>();
        });
        SceneManager::Register("FuzzB", [](Scene& s) { s.CreateObject("Main Camera")->AddComponent<Camera>(); });
        return e;
    }();
    return *engine;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Engine& engine = TheEngine();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string error;
    auto commands = ScriptRunner::Parse(in, error);
    if (!commands) {
        if (error.empty())
            __builtin_trap(); // a refused script must say why
        return 0;
    }
    // Each input starts from the same state.
    Input::Reset();
    SceneManager::LoadScene("FuzzA");
    engine.Step(0);
    ScriptRunner runner(engine);
    runner.SetFrameBudget(600); // ten seconds of game time at most per input
    int code = runner.Run(*commands);
    if (code != 0 && code != 3)
        __builtin_trap(); // success or a failure that said why, nothing else
    return 0;
}
