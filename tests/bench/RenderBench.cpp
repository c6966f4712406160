// Abracadino — what a busy frame costs the renderer: our geometry, and the whole frame.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Log.h"
#include "engine/render/sdl/SdlRenderBackend.h"
#include "engine/render/sdl/TextLayout.h"

namespace engine {
namespace {

// Times a frame from its draw list to the finished picture, in growing slices. Scene asks the
// backend for its sprites and labels once, then refills one DrawList per frame with the same
// number of commands. The frame benchmarks hand that list to an SdlRenderBackend: BuildFrame
// alone, Submit off-screen, or Submit to a window. At least one Submit goes before each timed
// loop, so first-use work stays out of the figures. The two text benchmarks leave the backend out
// and drive TextLayout directly, with a text that changes every pass.
constexpr int Width = 1280, Height = 720;
constexpr int SpriteCount = 300, TextCount = 20;

// With 26 keys against Build's 25 columns, each row shifts by one key: picture 25 opens the second
// row with shape:rounded, and picture 26 is the first key again, one column in.
const char* const SpriteKeys[] = {
    "emoji:🦖", "emoji:🦕", "emoji:🐦", "emoji:🧙", "emoji:🧌", "emoji:👹", "emoji:⭐", "emoji:🎈",
    "emoji:🧲", "emoji:💣", "emoji:🍄", "emoji:🌀", "emoji:🧙‍♀️", "emoji:🍎", "emoji:🐸", "emoji:🌈",
    "shape:circle", "shape:star", "shape:heart", "shape:cloud", "shape:softdot", "shape:ring",
    "shape:triangle", "shape:arrow", "shape:square", "shape:rounded",
};

// A story-run-like frame: a sky, 300 pictures and shapes turning, 20 labels and a fade.
class Scene {
public:
    // Only a reference to the backend is kept, and Build still asks it for label sizes, so the
    // backend must outlive the Scene.
    explicit Scene(RenderBackend& backend) : _backend(backend)
    {
        for (const char* key : SpriteKeys)
            _sprites.push_back(backend.Sprite(key));
        for (int i = 0; i < TextCount; ++i) {
            // Text repeats every 4 labels, font every 3 and size every 5, so no two of the 20
            // requests are alike. Label 3 is "Puntos: 30" in Joined-es at 46 px with a 2 px
            // outline.
            TextRequest request;
            request.text = i % 4 == 0 ? "¡Muy bien! 🦖" : i % 4 == 1 ? "Жук и ёж" : i % 4 == 2 ? "<color=#FFD23F>a</color>beja" : "Puntos: " + std::to_string(i * 10);
            request.font = i % 3 == 0 ? "Joined-es" : "Andika";
            request.pixelSize = 28 + (i % 5) * 6;
            request.outlinePx = i % 2 ? 2 : 0;
            _texts.push_back(backend.Text(request));
        }
        // Ten world units fill the height, so ppu is 720 / 10 = 72. Pixels count downwards, hence
        // the negative y scale: world (0, 5) lands on pixel (640, 0).
        float ppu = Height / 10.0f;
        _view.outputW = Width, _view.outputH = Height;
        _view.viewport = {0, 0, float(Width), float(Height)};
        _view.worldToPixels = Affine::Translate({Width * 0.5f, Height * 0.5f}) * Affine::Scale({ppu, -ppu});
        _view.screenToPixels = _view.worldToPixels;
    }

    // What the scene does each frame: fill the list and sort it.
    const DrawList& Build(int frame)
    {
        // The same list is refilled every time, so the reference returned is good only until the
        // next Build.
        _list.Clear();
        _list.clearColor = Color::Hex(0x8fd3ff);
        auto push = [&](DrawCommand command, int16_t layer) {
            command.sortingLayer = layer;
            // Taken before the push, this is the command's place ahead of sorting: the sky is 0,
            // the pictures 1 to 300, the labels 301 to 320 and the fade 321.
            command.sequence = uint32_t(_list.commands.size());
            _list.commands.push_back(command);
        };
        DrawCommand sky;
        sky.kind = DrawKind::Fill;
        sky.transform = Affine::Scale({17.8f, 10});
        sky.gradient = true;
        sky.color = Color::Hex(0x7ec8ff), sky.color2 = Color::Hex(0xfff3c4);
        push(sky, 0);
        for (int i = 0; i < SpriteCount; ++i) {
            DrawCommand c;
            c.sprite = _sprites[size_t(i) % _sprites.size()];
            float scale = 0.6f + float(i % 7) * 0.15f;
            // Twelve rows of 25: picture 30 is column 5 of row 1, at about (-4.85, -3.6).
            Vec2 pos{-8.3f + float(i % 25) * 0.69f, -4.4f + float(i / 25) * 0.8f};
            // The angle moves by 3 every frame, so the corners have to be worked out anew each
            // time.
            c.transform = Affine::Translate(pos) * Affine::Rotate(float(frame * 3 + i * 17)) *
                          Affine::Scale({scale, scale});
            c.size = {scale, scale};
            // Each channel falls without borrowing from the next: i % 5 == 4 takes off 0x4080c0
            // and leaves 0xbf7f3f. A multiplier of 6 would take more than blue has.
            c.color = Color::Hex(0xffffff - uint32_t(i % 5) * 0x102030);
            c.flipX = i % 3 == 0;
            // Neighbours go to layers 1, 2 and 3 in turn, so the list reaches Sort out of layer
            // order.
            push(c, int16_t(1 + i % 3));
        }
        for (int i = 0; i < TextCount; ++i) {
            SpriteInfo info = _backend.Info(_texts[size_t(i)]);
            DrawCommand c;
            c.sprite = _texts[size_t(i)];
            c.space = DrawSpace::Screen;
            // Screen space uses the same 72 pixels per unit as the world here, so a label 144 px
            // wide becomes 2 units and is drawn at its own size. Changing Height changes ppu, and
            // this 72 must follow.
            Vec2 size{info.widthPx / 72.0f, info.heightPx / 72.0f};
            c.transform = Affine::Translate({-6.0f + float(i % 4) * 4.0f, 4.2f - float(i / 4) * 1.9f}) * Affine::Scale(size);
            c.size = size;
            push(c, 5);
        }
        DrawCommand fade;
        fade.kind = DrawKind::Fill;
        // Placed straight in output pixels, with its centre at (640, 360); layer 9 is the highest
        // in the list.
        fade.space = DrawSpace::Pixels;
        fade.transform = Affine::Translate({Width * 0.5f, Height * 0.5f}) * Affine::Scale({float(Width), float(Height)});
        fade.color = Color{0, 0, 0, 0.2f};
        push(fade, 9);
        _list.Sort();
        return _list;
    }
    const View& view() const { return _view; }

private:
    RenderBackend& _backend;
    std::vector<SpriteId> _sprites;
    std::vector<SpriteId> _texts;
    DrawList _list;
    View _view;
};

std::unique_ptr<sdl::SdlRenderBackend> OffScreen()
{
    RenderOptions options;
    options.width = Width, options.height = Height;
    return sdl::SdlRenderBackend::Create(options);
}

void ReportFrame(benchmark::State& state, const sdl::SdlRenderBackend& backend)
{
    // These are the last frame's figures, not an average; every frame pushes the same 322
    // commands.
    const sdl::FrameStats& stats = backend.LastFrame();
    state.counters["batches"] = stats.batches;
    state.counters["vertices"] = stats.vertices;
    state.counters["commands"] = stats.commands;
}

// (a) Our code: filling and sorting the list, resolving sprites and building the batched vertices.
void BM_BuildFrameGeometry(benchmark::State& state)
{
    Log::SetQuiet(true);
    auto backend = OffScreen();
    Scene scene(*backend);
    backend->Submit(scene.Build(0), scene.view());  // first use uploads the images and texts
    int frame = 0;
    for (auto _ : state) {
        backend->BuildFrame(scene.Build(++frame), scene.view());
        // Makes the compiler treat memory as read here, so the vertex writes cannot be dropped as
        // unused.
        benchmark::ClobberMemory();
    }
    ReportFrame(state, *backend);
}
BENCHMARK(BM_BuildFrameGeometry)->Unit(benchmark::kMicrosecond);

// (b) A whole frame off-screen: the same plus SDL's software rasteriser filling 1280×720.
void BM_SoftwareFrame(benchmark::State& state)
{
    Log::SetQuiet(true);
    auto backend = OffScreen();
    Scene scene(*backend);
    backend->Submit(scene.Build(0), scene.view());
    int frame = 0;
    double buildMs = 0;
    for (auto _ : state) {
        // The list is built as an argument, before Submit starts, so its cost is in the
        // benchmark's time but not in buildMs.
        backend->Submit(scene.Build(++frame), scene.view());
        buildMs += backend->LastFrame().buildMs;
    }
    ReportFrame(state, *backend);
    // The sum becomes a mean per frame: 600 ms over 200 frames reports 3. The max keeps the
    // divisor from being zero.
    state.counters["build_ms"] = buildMs / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_SoftwareFrame)->Unit(benchmark::kMillisecond);

// (c) A whole frame in a window (OpenGL, on llvmpipe here), presented without vsync.
void BM_WindowFrame(benchmark::State& state)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no DISPLAY: the window frame is not measured");
        return;
    }
    Log::SetQuiet(true);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("SDL video cannot start");
        return;
    }
    {
        // The inner block destroys the scene, the backend and its window before the video
        // subsystem is shut down below.
        RenderOptions options;
        options.window = true;
        options.width = Width, options.height = Height;
        auto backend = sdl::SdlRenderBackend::Create(options);
        if (!backend) {
            // No return here: the path has to reach SDL_QuitSubSystem, which pairs with the
            // successful init above.
            state.SkipWithError("no window");
        } else {
            Scene scene(*backend);
            for (int warm = 0; warm < 5; ++warm)
                backend->Submit(scene.Build(warm), scene.view());
            int frame = 0;
            double buildMs = 0, drawMs = 0;
            for (auto _ : state) {
                // Keeps the window answering the desktop during the loop; its small cost is part
                // of the measured frame.
                SDL_PumpEvents();
                backend->Submit(scene.Build(++frame), scene.view());
                buildMs += backend->LastFrame().buildMs;
                drawMs += backend->LastFrame().drawMs;
            }
            ReportFrame(state, *backend);
            double n = double(std::max<int64_t>(1, state.iterations()));
            state.counters["build_ms"] = buildMs / n;
            state.counters["draw_present_ms"] = drawMs / n;
        }
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
// Wall-clock time, because drawing done on other threads would not show in this thread's CPU time.
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// A label that changes (a score): laying it out, and rasterising it into an image.
void BM_TextLayout(benchmark::State& state)
{
    sdl::FontCache fonts;
    sdl::TextLayout layout(fonts);
    TextRequest request;
    request.pixelSize = 40;
    int n = 0;
    for (auto _ : state) {
        // The growing number gives a new text every pass, so an earlier result cannot simply be
        // reused.
        request.text = "Puntos: <color=#FFD23F>" + std::to_string(++n) + "</color> ⭐";
        benchmark::DoNotOptimize(layout.Layout(request));
    }
}
BENCHMARK(BM_TextLayout)->Unit(benchmark::kMicrosecond);

void BM_TextRasterise(benchmark::State& state)
{
    sdl::FontCache fonts;
    sdl::TextLayout layout(fonts);
    TextRequest request;
    request.pixelSize = 40;
    request.outlinePx = 2;
    int n = 0;
    for (auto _ : state) {
        request.text = "Puntos: <color=#FFD23F>" + std::to_string(++n) + "</color> ⭐";
        // The time includes the layout. BM_TextLayout uses the same text and size but sets no
        // outline, so the difference is not purely rasterising.
        benchmark::DoNotOptimize(layout.Rasterise(layout.Layout(request)));
    }
}
BENCHMARK(BM_TextRasterise)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace engine

// The bench program is one binary for every benchmark file; this main gives way to a shared one
// if the program gets its own.
__attribute__((weak)) int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken out the flags it knows; a mistyped one is left over and ends
    // the program before anything runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
