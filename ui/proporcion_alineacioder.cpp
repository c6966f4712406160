// Abracadino — the right-hand screen-proportion shift.
#include "ui/proporcion_alineacioder.h"

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"

// Shifts the object once by 6.625 units per unit of aspect ratio short of 1.77: 4:3 moves it about
// 2.89 left, wider screens move it right.
void proporcion_alineacioder::Awake()
{
    tamanohorizontal = float(engine::Camera::outputWidth());
    tamanovertical = float(engine::Camera::outputHeight());
    if (tamanovertical <= 0)
        return;
    proportion = tamanohorizontal / tamanovertical;
    diferenciaiphone5 = 1.77f - proportion;
    traslado = diferenciaiphone5 * 6.625f;
    transform()->Translate({-traslado, 0, 0});
}
