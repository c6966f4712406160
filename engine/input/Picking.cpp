// Abracadino — picking.
#include "engine/input/Picking.h"

#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace engine {

GameObject* PickAt(Vec2 outputPixels, uint32_t layerMask)
{
    Camera* camera = Camera::main();
    Vec2 world = camera ? camera->ScreenToWorld(outputPixels) : Vec2{};
    Rect vp = Camera::Viewport(Camera::outputWidth(), Camera::outputHeight());
    float ppu = vp.h / (2 * Camera::ReferenceSize);
    Vec2 screen{(outputPixels.x - vp.x - vp.w * 0.5f) / ppu, -(outputPixels.y - vp.y - vp.h * 0.5f) / ppu};
    GameObject* best = nullptr;
    int bestOrder = 0;
    for (Collider2D* col : Collider2D::All()) {
        if (!col->isActiveAndEnabled() || ((1u << col->layer()) & layerMask) == 0)
            continue;
        GameObject* go = col->gameObject();
        Renderer* r = go->GetComponentInChildren<Renderer>();
        if (!col->OverlapPoint(r && r->space == DrawSpace::Screen ? screen : world))
            continue;
        int order = r ? r->sortingLayerId() * 65536 + r->sortingOrder : -1000000;
        if (!best || order >= bestOrder) {
            best = go;
            bestOrder = order;
        }
    }
    return best;
}

} // namespace engine
