// Abracadino — picking.
#include "engine/input/Picking.h"

#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Returns the object of the topmost active collider under an output pixel whose layer is in the
// mask, or null without a hit. Each collider is tested in the space its own renderer draws in.
GameObject* PickAt(Vec2 outputPixels, uint32_t layerMask)
{
    Camera* camera = Camera::main();
    Vec2 world = camera ? camera->ScreenToWorld(outputPixels) : Vec2{};
    Rect vp = Camera::Viewport(Camera::outputWidth(), Camera::outputHeight());
    float ppu = vp.h / (2 * Camera::ReferenceSize);
    // Measured from the viewport's centre with y up, so its top edge is y = ReferenceSize.
    Vec2 screen{(outputPixels.x - vp.x - vp.w * 0.5f) / ppu, -(outputPixels.y - vp.y - vp.h * 0.5f) / ppu};
    GameObject* best = nullptr;
    int bestOrder = 0;
    for (Collider2D* col : Collider2D::All()) {
        if (!col->isActiveAndEnabled() || ((1u << col->layer()) & layerMask) == 0)
            continue;
        GameObject* go = col->gameObject();
        // The contact area lives where its own object draws; what is drawn on top may be a child.
        Renderer* own = go->GetComponent<Renderer>();
        if (!col->OverlapPoint(own && own->space == DrawSpace::Screen ? screen : world))
            continue;
        Renderer* r = own ? own : go->GetComponentInChildren<Renderer>();
        // Layer 1 with order 0 gives 65536 and beats layer 0 with order 500.
        int order = r ? r->sortingLayerId() * 65536 + r->sortingOrder : -1000000;
        // On a tie the later collider in All() wins.
        if (!best || order >= bestOrder) {
            best = go;
            bestOrder = order;
        }
    }
    return best;
}

} // namespace engine
