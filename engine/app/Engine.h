// Abracadino — the engine: one frame in a fixed order, the main loop, and the services.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"
#include "engine/audio/Audio.h"

#include <optional>

namespace engine {

struct EngineOptions {
    bool headless = false;
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool mute = false;
    std::string dataDir;
    std::string recordAudio;     // headless: the mixer's output goes to this WAV file
    uint64_t seed = 0;
    bool seeded = false;
    // Logic-only: no renderer at all (unit tests that need no pixels).
    bool noRenderer = false;
    // No sound service at all (unit tests of logic).
    bool noAudio = false;
};

// Systems that later subsystems plug into the frame.
enum class FramePhase {
    AfterInput,      // physics step and contact dispatch
    AfterDelayedCalls, // animators
    EndOfFrame,      // audio bookkeeping, after the flush
};

class Engine {
public:
    static Engine* Instance() { return _instance; }

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Opens the renderer (a window, or off-screen in headless runs). False when no window can
    // be opened; the reason is in the log.
    bool Init(const EngineOptions& options);
    const EngineOptions& options() const { return _options; }

    // One frame of dt seconds (unscaled): input, systems, Start, Update, routines, delayed calls,
    // animation, LateUpdate, flush, scene loads. Does not draw.
    void Step(double dt);
    // Runs n fixed frames of 1/60 s, drawing each in a window.
    void RunFrames(int n);
    static constexpr double FixedStep = 1.0 / 60.0;

    // Builds this frame's draw list and submits it when anything changed (or when forced).
    // Returns whether it drew.
    bool Render(bool force = false);
    // Render, for the window's loop: a picture that has stood still is looked at less often.
    bool RenderIfChanged();
    // A scene whose only motion is its slow ambient animation (a title nobody touches) asks for
    // every other frame to be drawn; any touch or key draws every frame again at once.
    void SetCalm(bool calm) { _calm = calm; }
    bool calm() const { return _calm; }
    bool Screenshot(const std::string& path);

    // The window's main loop until quit: real time, paced to the display, drawing only changes.
    int RunWindowLoop();

    void AddSystem(FramePhase phase, std::function<void()> system);
    RenderBackend* renderer() const { return _renderer.get(); }
    // Frames drawn so far (idle frames are not drawn).
    long long framesDrawn() const { return _framesDrawn; }
    const DrawList& lastDrawList() const { return _list; }

    // Pumps window events into Input; false once the window asked to close.
    bool PumpEvents();

    // Keeps the display from dimming or locking while the game runs.
    void KeepScreenAwake();

    // Closes everything the engine opened (scenes included).
    void Shutdown();

    // Collects and sorts this frame's draw list without drawing it (benchmarks measure it alone).
    void BuildDrawList();

private:
    void DispatchTouches();

    static inline Engine* _instance = nullptr;
    EngineOptions _options;
    std::unique_ptr<RenderBackend> _renderer;
    std::vector<std::function<void()>> _afterInput, _afterCalls, _endOfFrame;
    DrawList _list;
    uint64_t _lastHash = 0;
    bool _hasDrawn = false;
    // Frames in a row whose picture did not change (nor any input come in).
    int _stillFrames = 0;
    bool _calm = false;
    long long _calmFrame = 0;
    static constexpr int StillAfterFrames = 60;
    static constexpr int StillStride = 4;
    long long _framesDrawn = 0;
    bool _display = false; // a window's video and events are open
    std::optional<AudioOptions> _deferredAudio;
    struct Press;
    std::vector<std::pair<int, uint64_t>> _pressed; // finger (-1: mouse) → pressed object id
};

} // namespace engine
