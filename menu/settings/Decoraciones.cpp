// Abracadino — the credits' return, the confetti and the halo.
#include "menu/settings/Decoraciones.h"

#include "core/GameManager.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

using namespace engine;

void animation_halo::Update()
{
    // Any activity restarts the count, so a resting halo turns again at once.
    _sinTocar = Input::AnyActivity() ? 0 : _sinTocar + Time::deltaTime();
    if (_sinTocar > 30)
        return;
    Vec3 e = transform()->localEulerAngles();
    // Scaled by the frame's time: at 30 degrees a second, a frame of 0.02 s turns 0.6.
    transform()->SetLocalEulerAngles({e.x, e.y, e.z - speedRotate * Time::deltaTime()});
}
