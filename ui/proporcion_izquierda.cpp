// Abracadino — the left-hand screen-proportion shift.
#include "ui/proporcion_izquierda.h"

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"

void proporcion_izquierda::Awake()
{
    // The shape of the picture the player sees: the camera letterboxes every window to the
    // layout's 16:9, so measured on the window the shift would push things off the picture.
    const engine::Rect picture = engine::Camera::Viewport(engine::Camera::outputWidth(), engine::Camera::outputHeight());
    tamanohorizontal = picture.w;
    tamanovertical = picture.h;
    if (tamanovertical <= 0)
        return;
    proportion = tamanohorizontal / tamanovertical;
    diferenciaiphone5 = 1.77f - proportion;
    traslado = diferenciaiphone5 * 2.4f;
    transform()->Translate({traslado, 0, 0});
}
