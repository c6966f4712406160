// Abracadino — the orthographic camera: 10 world units high at the reference 1280×720 screen,
// letterboxed when the window has another shape.
#pragma once

#include "engine/render/RenderBackend.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera : public Component {
public:
    static constexpr float ReferenceWidth = 1280;
    static constexpr float ReferenceHeight = 720;
    static constexpr float ReferenceSize = 5;

    float orthographicSize = ReferenceSize;
    Color backgroundColor = Color::Hex(0x87ceeb);

    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;
    const char* TypeName() const override { return "Camera"; }

    // The first enabled camera, or nullptr.
    static Camera* main();

    // The part of an output of that size that shows the 16:9 view.
    static Rect Viewport(int outputW, int outputH);
    View MakeView(int outputW, int outputH) const;
    // Output pixels (origin top left) ↔ world units, for the current output size.
    Vec2 ScreenToWorld(Vec2 pixels) const;
    Vec2 WorldToScreen(Vec2 world) const;
    // Reference-screen pixels (1280×720, origin top left) ↔ output pixels.
    static Vec2 ReferenceToOutput(Vec2 reference);
    static Vec2 OutputToReference(Vec2 output);
    float PixelsPerUnit() const;

    // The output size the engine draws to (1280×720 when nothing draws).
    static void SetOutputSize(int w, int h) { _outputW = w; _outputH = h; }
    static int outputWidth() { return _outputW; }
    static int outputHeight() { return _outputH; }

private:
    static inline std::vector<Camera*> _cameras;
    static inline int _outputW = 1280, _outputH = 720;
};

} // namespace engine
