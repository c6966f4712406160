// Abracadino — the frame and the main loop.
#include "engine/app/Engine.h"

#include <algorithm>
#include <chrono>
#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/anim/Animator.h"
#include "engine/app/Host.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/Picking.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Invoker.h"
#include "engine/scene/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
// Taken while the program starts, so the first frame's log line tells how long a child waited.
const auto g_processStart = std::chrono::steady_clock::now();
} // namespace

Engine::Engine() { _instance = this; }

Engine::~Engine()
{
    Shutdown();
    if (_instance == this)
        _instance = nullptr;
}

bool Engine::Init(const EngineOptions& options)
{
    _options = options;
    // Without --seed every run (and every installation's salt) draws differently.
    Random::Seed(options.seeded ? options.seed : (uint64_t(std::random_device{}()) << 32) ^ std::random_device{}());
    if (!options.noRenderer) {
        RenderOptions ro;
        ro.window = !options.headless;
        ro.width = options.width;
        ro.height = options.height;
        ro.fullscreen = options.fullscreen;
        if (ro.window) {
            std::string why;
            if (!host::OpenDisplay(why)) {
                Log::Error("no display could be opened (" + why + "); run with --headless to play without a window");
                return false;
            }
            _display = true;
        }
        _renderer = CreateSdlRenderBackend(ro);
        if (!_renderer) {
            if (ro.window)
                Log::Error("no window could be opened; run with --headless to play without a window");
            return false;
        }
        Graphics::SetBackend(_renderer.get());
        Camera::SetOutputSize(_renderer->OutputWidth(), _renderer->OutputHeight());
    } else {
        Camera::SetOutputSize(options.width, options.height);
    }
    if (!options.noAudio) {
        AudioOptions ao;
        ao.window = !options.headless;
        ao.recordPath = options.recordAudio;
        ao.mute = options.mute;
        // A window shows its first frame before the sound device opens (opening it can take a
        // tenth of a second); headless runs open it at once so a recording starts with the run.
        if (options.headless)
            Audio::Open(ao);
        else
            _deferredAudio = ao;
        // Headless runs render their sound step by step, so a recording follows game time.
        AddSystem(FramePhase::EndOfFrame, [] { Audio::Advance(Time::unscaledDeltaTime()); });
    }
    return true;
}

void Engine::Shutdown()
{
    SceneManager::Shutdown();
    Audio::Close();
    // Closing the window unloads the GL driver, whose few leaks would then have no name.
    if (_display && _renderer)
        host::CheckLeaksNow();
    if (Graphics::backend() == _renderer.get())
        Graphics::SetBackend(nullptr);
    _renderer.reset();
    if (_display) {
        host::CloseDisplay();
        _display = false;
    }
}

void Engine::AddSystem(FramePhase phase, std::function<void()> system)
{
    switch (phase) {
    case FramePhase::AfterInput: _afterInput.push_back(std::move(system)); break;
    case FramePhase::AfterDelayedCalls: _afterCalls.push_back(std::move(system)); break;
    case FramePhase::EndOfFrame: _endOfFrame.push_back(std::move(system)); break;
    }
}

namespace {

// Calls f on every component of every active object, in frame order; a component removed or
// disabled meanwhile is skipped.
template <class F>
void ForEachComponent(F&& f)
{
    SceneManager::ForEachActive([&](GameObject* go) {
        ObjectId goId = go->Id();
        for (size_t i = 0; i < go->components().size(); ++i) {
            if (!Object::Resolve(goId))
                return;
            Component* c = go->components()[i].get();
            if (c->isActiveAndEnabled())
                f(c);
        }
    });
}

bool Over(GameObject* go, Vec2 outputPixels)
{
    if (!go)
        return false;
    return PickAt(outputPixels) == go;
}

} // namespace

void Engine::DispatchTouches()
{
    auto press = [&](int finger, Vec2 at) {
        if (GameObject* go = PickAt(at)) {
            _pressed.push_back({finger, (uint64_t(go->Id().slot) << 32) | go->Id().generation});
            ObjectId id = go->Id();
            for (size_t i = 0; i < go->components().size(); ++i) {
                if (!Object::Resolve(id))
                    break;
                auto* c = go->components()[i].get();
                if (c->isActiveAndEnabled())
                    c->OnTouchDown();
            }
        }
    };
    auto release = [&](int finger, Vec2 at) {
        for (auto it = _pressed.begin(); it != _pressed.end(); ++it) {
            if (it->first != finger)
                continue;
            ObjectId id{uint32_t(it->second >> 32), uint32_t(it->second)};
            _pressed.erase(it);
            auto* go = static_cast<GameObject*>(Object::Resolve(id));
            if (!go || !go->activeInHierarchy())
                return;
            bool over = Over(go, at);
            for (size_t i = 0; i < go->components().size(); ++i) {
                if (!Object::Resolve(id))
                    break;
                auto* c = go->components()[i].get();
                if (c->isActiveAndEnabled())
                    c->OnTouchUp(over);
            }
            return;
        }
    };
    for (auto& t : Input::touches()) {
        if (t.phase == TouchPhase::Began)
            press(t.fingerId, t.position);
        else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
            release(t.fingerId, t.position);
    }
    // The real mouse (touches already counted above).
    bool fingerZero = std::any_of(Input::touches().begin(), Input::touches().end(), [](auto& t) { return t.fingerId == 0; });
    if (!fingerZero) {
        // A release and a press in one frame are the end of one click and the start of the next.
        if (Input::GetMouseButtonUp(0))
            release(-1, Input::mousePosition());
        if (Input::GetMouseButtonDown(0))
            press(-1, Input::mousePosition());
    }
}

void Engine::Step(double dt)
{
    Time::BeginFrame(dt);
    Input::BeginFrame();
    DispatchTouches();
    // Bodies move and contacts are collected while the world is locked, then dispatched.
    Physics2D::Step(Time::deltaTime());
    for (auto& s : _afterInput)
        s();
    ForEachComponent([](Component* c) {
        if (!c->started()) {
            c->MarkStarted();
            c->Start();
        }
    });
    ForEachComponent([](Component* c) {
        if (c->started())
            c->Update();
    });
    // Routines belong to the object being active, not to the component being enabled.
    SceneManager::ForEachActive([](GameObject* go) {
        ObjectId goId = go->Id();
        for (size_t i = 0; i < go->components().size(); ++i) {
            if (!Object::Resolve(goId) || !go->activeInHierarchy())
                return;
            Component* c = go->components()[i].get();
            if (!c->IsDestroyed())
                c->StepRoutines();
        }
    });
    Invoker::RunDue(Time::time());
    Animator::AdvanceAll();
    for (auto& s : _afterCalls)
        s();
    ForEachComponent([](Component* c) {
        if (c->started())
            c->LateUpdate();
    });
    SceneManager::FlushAll();
    if (SceneManager::ProcessLoads()) {
        _pressed.clear();
        _calm = false;  // a new scene draws every frame until it asks otherwise
        if (auto* backend = Graphics::backend())
            backend->SceneChanged();
    }
    for (auto& s : _endOfFrame)
        s();
}

void Engine::RunFrames(int n)
{
    for (int i = 0; i < n && !Platform::QuitRequested(); ++i) {
        if (!_options.headless) {
            double start = host::Now();
            PumpEvents();
            Step(FixedStep);
            RenderIfChanged();
            host::Sleep(FixedStep - (host::Now() - start));
        } else {
            Step(FixedStep);
        }
    }
}

void Engine::BuildDrawList()
{
    _list.Clear();
    Camera* cam = Camera::main();
    _list.clearColor = cam ? cam->backgroundColor : Color::Black();
    ForEachComponent([&](Component* c) {
        if (auto* r = dynamic_cast<Renderer*>(c))
            r->Draw(_list);
    });
    // Sequence numbers were per-renderer counts; make them the global submission order.
    for (size_t i = 0; i < _list.commands.size(); ++i)
        _list.commands[i].sequence = uint32_t(i);
    Color fade = Graphics::fadeColor();
    if (fade.a > 0) {
        DrawCommand c;
        c.kind = DrawKind::Fill;
        c.space = DrawSpace::Pixels;
        float w = float(Camera::outputWidth()), h = float(Camera::outputHeight());
        c.transform = Affine::Translate({w * 0.5f, h * 0.5f}) * Affine::Scale({w, h});
        c.color = fade;
        c.sortingLayer = 32767;
        c.sequence = uint32_t(_list.commands.size());
        _list.commands.push_back(c);
    }
    _list.Sort();
}

namespace {
uint64_t HashList(const DrawList& list, const View& view)
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* data, size_t n) {
        auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    };
    auto mixF = [&](float f) { mix(&f, sizeof f); };
    auto mixC = [&](Color c) { mixF(c.r); mixF(c.g); mixF(c.b); mixF(c.a); };
    mixC(list.clearColor);
    mix(&view.outputW, sizeof view.outputW);
    mix(&view.outputH, sizeof view.outputH);
    for (float f : {view.worldToPixels.a, view.worldToPixels.b, view.worldToPixels.c, view.worldToPixels.d,
                    view.worldToPixels.tx, view.worldToPixels.ty})
        mixF(f);
    for (auto& c : list.commands) {
        uint8_t k[4] = {uint8_t(c.kind), uint8_t(c.space), uint8_t(c.gradient | (c.flipX << 1) | (c.flipY << 2)),
                        uint8_t(c.lineLoop)};
        mix(k, 4);
        mix(&c.sprite, sizeof c.sprite);
        for (float f : {c.transform.a, c.transform.b, c.transform.c, c.transform.d, c.transform.tx, c.transform.ty,
                        c.uv.x, c.uv.y, c.uv.w, c.uv.h, c.sliceBorderPx, c.sliceUnitsPerPx, c.size.x, c.size.y,
                        c.lineWidth})
            mixF(f);
        mixC(c.color);
        mixC(c.color2);
        mix(&c.lineStart, sizeof c.lineStart);
        mix(&c.lineCount, sizeof c.lineCount);
    }
    for (auto& p : list.points) {
        mixF(p.x);
        mixF(p.y);
    }
    return h;
}
} // namespace

bool Engine::RenderIfChanged()
{
    // Once the picture has stood still for a second, look for a change only every fourth frame:
    // a change then shows within 1/15 s, input is answered at once, and a game left alone spends
    // next to nothing on building frames that would not be drawn.
    if (_stillFrames >= StillAfterFrames && _stillFrames % StillStride != 0) {
        ++_stillFrames;
        return false;
    }
    // Calm: every other frame (30 a second) while nobody touches.
    if (_calm && !Input::AnyActivity() && (++_calmFrame & 1) != 0)
        return false;
    bool drawn = Render();
    _stillFrames = drawn ? 0 : _stillFrames + 1;
    return drawn;
}

bool Engine::Render(bool force)
{
    if (!_renderer)
        return false;
    Camera::SetOutputSize(_renderer->OutputWidth(), _renderer->OutputHeight());
    BuildDrawList();
    Camera* cam = Camera::main();
    View view;
    if (cam) {
        view = cam->MakeView(_renderer->OutputWidth(), _renderer->OutputHeight());
    } else {
        view.outputW = _renderer->OutputWidth();
        view.outputH = _renderer->OutputHeight();
        view.viewport = Camera::Viewport(view.outputW, view.outputH);
        float ppu = view.viewport.h / (2 * Camera::ReferenceSize);
        view.worldToPixels = Affine::Translate({view.viewport.x + view.viewport.w * 0.5f, view.viewport.y + view.viewport.h * 0.5f}) *
                             Affine::Scale({ppu, -ppu});
        view.screenToPixels = view.worldToPixels;
    }
    uint64_t hash = HashList(_list, view);
    // A frame in which nothing on screen changed is not drawn again.
    if (!force && _hasDrawn && hash == _lastHash)
        return false;
    _renderer->Submit(_list, view);
    _lastHash = hash;
    _hasDrawn = true;
    if (++_framesDrawn == 1) {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_processStart);
        Log::Info("first frame drawn " + std::to_string(ms.count()) + " ms after start");
        if (_deferredAudio) {
            Audio::Open(*_deferredAudio);
            _deferredAudio.reset();
        }
    }
    return true;
}

namespace {
// A regular file that starts with the PNG signature and ends with its closing chunk.
bool CompletePng(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    char head[8] = {}, tail[12] = {};
    if (!in.read(head, 8) || std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) != 0)
        return false;
    in.seekg(-12, std::ios::end);
    return bool(in.read(tail, 12)) && std::memcmp(tail + 4, "IEND", 4) == 0;
}
} // namespace

bool Engine::Screenshot(const std::string& path)
{
    if (!_renderer) {
        Log::Error("cannot take a screenshot: nothing is drawn in this run");
        return false;
    }
    Render(true);
    if (!_renderer->Screenshot(path))
        return false;
    // The picture library does not always notice a write that failed (a full disk, a device):
    // read back the start and the end of what is there.
    if (!CompletePng(path)) {
        Log::Error("the screenshot " + path + " was not written completely");
        return false;
    }
    return true;
}

bool Engine::PumpEvents()
{
    if (!_display)
        return true;
    int w = _renderer ? _renderer->OutputWidth() : 1280;
    int h = _renderer ? _renderer->OutputHeight() : 720;
    host::Pumped pumped = host::PumpEvents(w, h);
    if (pumped.redraw)
        _hasDrawn = false; // draw again even if the scene did not change
    if (pumped.redraw || pumped.input)
        _stillFrames = 0;
    if (pumped.quit)
        Platform::Quit();
    return !pumped.quit;
}

void Engine::KeepScreenAwake()
{
    if (_display)
        host::KeepScreenAwake();
}

namespace {
// Set from a signal handler: a lock-free flag is all such a handler may touch.
std::atomic<bool> g_stopRequested{false};
extern "C" void OnStopSignal(int) { g_stopRequested.store(true); }
} // namespace

int Engine::RunWindowLoop()
{
    // Closing from the desktop session (or Ctrl+C in a terminal) ends the loop like the window's
    // close button, so the game shuts down cleanly.
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGINT, OnStopSignal);
    double last = host::Now();
    while (!Platform::QuitRequested() && !g_stopRequested.load()) {
        double start = host::Now();
        if (!PumpEvents())
            break;
        double dt = std::min(start - last, 0.1);
        last = start;
        Step(dt);
        RenderIfChanged();
        // Pace to 60 frames a second without spinning.
        host::Sleep(FixedStep - (host::Now() - start));
    }
    return 0;
}

} // namespace engine
