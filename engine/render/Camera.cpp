// Abracadino — the camera.
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace engine {

// Enabled cameras register themselves in one shared list, and its front, the one enabled longest,
// is the main camera. Each turns its position, roll and size into a matrix from world units to
// output pixels. World and screen point conversions build that matrix through MakeView, as a frame
// does, but for the size last given to SetOutputSize. The destructor also erases, so destroying an
// enabled camera leaves no dangling pointer.
Camera::~Camera() { std::erase(_cameras, this); }
void Camera::OnEnable() { _cameras.push_back(this); }
void Camera::OnDisable() { std::erase(_cameras, this); }

Camera* Camera::main() { return _cameras.empty() ? nullptr : _cameras.front(); }

Rect Camera::Viewport(int outputW, int outputH)
{
    const float aspect = ReferenceWidth / ReferenceHeight;
    float w = float(outputW), h = float(outputH);
    // Too wide gives side bars: 1600×720 yields a 1280-wide view at x = 160. Otherwise the bars
    // lie above and below: 1280×960 yields a 720-high view at y = 120.
    if (w / h > aspect) {
        float vw = h * aspect;
        return {(w - vw) * 0.5f, 0, vw, h};
    }
    float vh = w / aspect;
    return {0, (h - vh) * 0.5f, w, vh};
}

namespace {
Affine ViewMatrix(Rect vp, float size, Vec2 center, float rollDegrees)
{
    // Size is half the visible height, so 720 pixels at size 5 give 72 pixels per unit.
    float ppu = vp.h / (2 * size);
    // world → camera-relative (undo the camera's roll), → pixels with y down.
    return Affine::Translate({vp.x + vp.w * 0.5f, vp.y + vp.h * 0.5f}) * Affine::Scale({ppu, -ppu}) *
           Affine::Rotate(-rollDegrees) * Affine::Translate(-center);
}
} // namespace

View Camera::MakeView(int outputW, int outputH) const
{
    View v;
    v.outputW = outputW;
    v.outputH = outputH;
    v.viewport = Viewport(outputW, outputH);
    v.worldToPixels = ViewMatrix(v.viewport, orthographicSize, transform()->position().xy(), transform()->eulerAngles().z);
    v.screenToPixels = ViewMatrix(v.viewport, ReferenceSize, {0, 0}, 0);
    return v;
}

float Camera::PixelsPerUnit() const { return Viewport(_outputW, _outputH).h / (2 * orthographicSize); }

Vec2 Camera::ScreenToWorld(Vec2 pixels) const
{
    return MakeView(_outputW, _outputH).worldToPixels.Inverse().Apply(pixels);
}

Vec2 Camera::WorldToScreen(Vec2 world) const { return MakeView(_outputW, _outputH).worldToPixels.Apply(world); }

Vec2 Camera::ReferenceToOutput(Vec2 reference)
{
    Rect vp = Viewport(_outputW, _outputH);
    return {vp.x + reference.x * vp.w / ReferenceWidth, vp.y + reference.y * vp.h / ReferenceHeight};
}

Vec2 Camera::OutputToReference(Vec2 output)
{
    Rect vp = Viewport(_outputW, _outputH);
    return {(output.x - vp.x) * ReferenceWidth / vp.w, (output.y - vp.y) * ReferenceHeight / vp.h};
}

} // namespace engine
