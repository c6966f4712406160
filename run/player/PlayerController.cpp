// Abracadino — the dinosaur's flight and power-ups.
#include "run/player/PlayerController.h"

#include <algorithm>

#include "core/MusicManager.h"
#include "engine/anim/Animator.h"
#include "engine/json/JsonWriter.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "run/scenery/CameraShake.h"
#include "run/elements/GameplayLetter.h"

using namespace engine;

namespace {

// Flies the avatar by keeping a vertical speed between calls: Push steers that speed from the
// finger, or lets gravity pull it, then moves the avatar and stops it at the ground. Update runs
// alongside and blends size changes, which shifts the ground height and shadow scale that Push
// reads. Awake must run first, because the size power-ups are worked out from the ground, ceiling,
// offset and scales it records, so they never compound. Calls registered by name end the timed
// power-ups and give animation events a way in.
constexpr float RadioIman = 10;
constexpr float RadioBomba = 14;
constexpr float InclinacionSubida = 15;   // degrees, nose up (nose down for style 1)
constexpr float LimiteEstilo3 = 4.5f;     // style 3 steers itself within [-4.5, 4.5]

// An active match wins; inactive objects are searched only when there is none. Null means no scene
// or no such object, and the callers then do without it.
GameObject* FindSceneObject(GameObject* self, std::string_view name)
{
    Scene* scene = self->scene();
    if (!scene)
        return nullptr;
    if (GameObject* go = scene->Find(name))
        return go;
    return scene->FindIncludingInactive(name);
}

} // namespace

PlayerController::PlayerController()
{
    // Registered in the constructor so that the names are known before a delayed call or an
    // animation event uses them.
    RegisterCall(CallSerNormal, [this] { SerNormal(); });
    RegisterCall(CallQuitarIman, [this] { QuitarIman(); });
    RegisterCall(CallStopFX, [this] { StopFX(); });
    RegisterCall(CallSetLoop, [this](const CallArgument& a) { Loop = a.integer; });
}

void PlayerController::Awake()
{
    _animator = gameObject()->GetComponent<Animator>();
    if (GameObject* sombra = FindSceneObject(gameObject(), NombreSombra)) {
        _sombra = sombra;
        _sombraSprite = sombra->GetComponent<SpriteRenderer>();
        _escalaSombraNormal = sombra->transform()->localScale();
    } else {
        Log::Warning(std::string("PlayerController: no hay \"") + NombreSombra + "\" en la escena; sin sombra");
    }
    _escalaSombraActual = _escalaSombraNormal;
    if (GameObject* polvo = FindSceneObject(gameObject(), NombrePolvo))
        _polvo = polvo->GetComponent<ParticleSystem>();
    // The trail is the first effect below the avatar (the avatar itself carries none).
    for (auto* child : transform()->children())
        if (auto* ps = child->gameObject()->GetComponentInChildren<ParticleSystem>(true)) {
            _estela = ps;
            break;
        }

    // The height at which the avatar was placed becomes its ground, so it must be standing on the
    // floor when this runs. The giant and tiny grounds are offsets from it.
    float y = transform()->position().y;
    _groundedVertPosition = _sueloNormal = y;
    _sueloGigante = y + DiferenciaPosicionVerticalGigante;
    _sueloDiminuto = y + DiferenciaPosicionVerticalDiminuto;
    _techoNormal = MaxHeight;
    _offsetNormal = OffsetControl;
    _escalaCreacion = transform()->localScale();
    _escalaActual = 1;
}

void PlayerController::Push(bool push, Vec2 target)
{
    Animator* anim = _animator.Get();
    // Without an animator the whole step is skipped, movement and shadow included, and the warning
    // is given once instead of on each call.
    if (!anim) {
        if (!_avisadoSinAnimator) {
            _avisadoSinAnimator = true;
            Log::Warning("PlayerController: " + gameObject()->name() + " no tiene Animator; no vuela");
        }
        return;
    }
    const float dt = Time::deltaTime();
    Transform* t = transform();
    Vec3 pos = t->position();
    const float y = pos.y;
    const float ground = _groundedVertPosition;

    // Style 2 is the inverted one: it climbs on its own and the finger pulls it down.
    bool rising = !FinNivel && ((Iniciado && push) != (Estilo() == EstiloVuelo::Invertido));
    float ty = target.y - OffsetControl;
    float tx = target.x;

    if (Estilo() == EstiloVuelo::Libre) {
        // Hovers at the last height it was asked for, in two dimensions.
        if (!rising) {
            // Reached with no finger, before control is given and when the level is ending. The
            // remembered height starts at 20, so an avatar that has not been steered yet climbs
            // until the ceiling slows it.
            ty = _ultimaAltura;
            tx = pos.x;
        }
        _ultimaAltura = ty;
        // From here on, rising means flying under power, not necessarily upwards: a height above
        // the ground is steered to even when it lies below the avatar, while one at or under the
        // ground is left to gravity.
        rising = ty > ground;
        if (Iniciado) {
            float goal = std::clamp(tx, -LimiteEstilo3, LimiteEstilo3);
            // Within one unit of the goal the wanted speed shrinks with the distance, which avoids
            // overshooting. A finger at x = 6 is limited to 4.5; from x = 4 the difference of 0.5
            // asks for half of VelocidadMaxima. With no finger the difference is zero and the
            // sideways speed brakes to rest.
            float direction = std::clamp(goal - pos.x, -1.0f, 1.0f);
            _velocidadHorizontal = MoveTowards(_velocidadHorizontal, direction * VelocidadMaxima, Aceleracion * dt);
            pos.x += _velocidadHorizontal * dt;
            t->SetPosition(pos);
            if (GameObject* sombra = _sombra.Get()) {
                Vec3 s = sombra->transform()->position();
                sombra->transform()->SetPosition({pos.x, s.y, s.z});
                if (ParticleSystem* polvo = _polvo.Get()) {
                    Vec3 d = polvo->transform()->position();
                    polvo->transform()->SetPosition({pos.x, d.y, s.z});
                }
            }
        }
    }

    float tilt = 0;
    if (!rising) {
        anim->SetBool(ParamSubiendo, false);
        if (y > ground) {
            _velocidadVertical -= Gravity * dt;
            StopDust();
            if (Estilo() == EstiloVuelo::Invertido)
                PlayTrail();
            else
                StopTrail();
        } else {
            anim->SetBool(ParamPosado, true);
            // Clearing the speed on landing keeps the fall from being carried into the next climb.
            _velocidadVertical = 0;
            if (!juegoFinalizado)
                PlayDust();
            StopTrail();
        }
    } else {
        anim->SetBool(ParamSubiendo, true);
        anim->SetBool(ParamPosado, false);
        StopDust();
        if (Estilo() == EstiloVuelo::Invertido)
            StopTrail();
        else
            PlayTrail();
        // The two climbing styles ask for full speed whatever the finger's height. The others ease
        // in over the last unit: at y = 1 with 1.5 asked for and a top speed of 2, the wanted
        // speed is 0.5 × 2 = 1. It is negative when the finger is lower, giving a controlled
        // descent.
        float wanted = (Estilo() == EstiloVuelo::SubeAlPulsar || Estilo() == EstiloVuelo::Invertido)
                           ? VelocidadMaxima
                           : std::clamp(ty - y, -1.0f, 1.0f) * VelocidadMaxima;
        // A falling avatar is turned round with the stronger rate: at 0.02 s a step, 50 changes
        // the speed by 1 where 25 changes it by 0.5.
        float acceleration = _velocidadVertical < 0 ? Frenado : Aceleracion;
        _velocidadVertical = MoveTowards(_velocidadVertical, wanted, acceleration * dt);
        tilt = Estilo() == EstiloVuelo::SubeAlPulsar ? -InclinacionSubida : InclinacionSubida;
    }
    anim->SetBool(ParamFinNivel, FinNivel);

    _anguloActual = MoveTowards(_anguloActual, tilt, VelocidadAngular * dt);

    // Slow down in the last stretch below the ceiling; above it this forces a descent.
    float room = MaxHeight - y;
    // With a ceiling of 3 and a top speed of 2, y = 2.5 leaves 0.5 of room and caps the climb at
    // 1, while y = 3.2 gives -0.4. The minimum leaves a faster fall untouched.
    if (room < _distDeacc)
        _velocidadVertical = std::min(_velocidadVertical, room / _distDeacc * VelocidadMaxima);

    // The ground may have risen since the last step while the avatar grows; the maximum lifts the
    // avatar along with it.
    float newY = std::max(y + _velocidadVertical * dt, ground);
    pos = t->position();
    t->SetPosition({pos.x, newY, pos.z});
    t->SetEulerAngles({0, 0, _anguloActual});
    AplicarSombra(newY - ground);
}

void PlayerController::AplicarSombra(float altura)
{
    GameObject* sombra = _sombra.Get();
    if (!sombra)
        return;
    // The shadow shrinks and fades as the dinosaur climbs.
    float f = 1.0f / (altura + 1.0f);
    // Height 0 gives 1, height 1 gives 0.5 and height 3 gives 0.25. Push never passes a negative
    // height, so the divisor stays at 1 or more.
    sombra->transform()->SetLocalScale(_escalaSombraActual * f);
    if (SpriteRenderer* sprite = _sombraSprite.Get())
        sprite->color = Color{1, 1, 1, f};
}

void PlayerController::Update()
{
    const float dt = Time::deltaTime();
    if (_transformando) {
        // At two units of progress per second a change takes half a second, and MoveTowards stops
        // exactly at 1, so the end values are reached before the flag is cleared.
        _progresoTransformacion = MoveTowards(_progresoTransformacion, 1, 2 * dt);
        float p = _progresoTransformacion;
        _groundedVertPosition = Lerp(_sueloInicio, _sueloFin, p);
        _escalaActual = Lerp(_escalaInicio, _escalaFin, p);
        // Only stored here; the shadow object takes the new size at the next Push, combined with
        // its height factor.
        _escalaSombraActual = Vec3::Lerp(_sombraInicio, _sombraFin, p);
        transform()->SetLocalScale(_escalaCreacion * _escalaActual);
        if (p >= 1)
            _transformando = false;
    }

    if (Iman) {
        Vec2 centro = transform()->position().xy();
        for (Collider2D* col : Physics2D::OverlapCircleAll(centro, RadioIman, MascaraIman)) {
            auto* letra = col->gameObject()->GetComponent<GameplayLetter>();
            // A letter that already has a magnet is left alone, so repeating the search each frame
            // catches only newcomers.
            if (letra && letra->Tipo == 0 && !letra->Magnet)
                letra->Magnet = gameObject();
        }
    }

    ActualizarLoop();
}

void PlayerController::ActualizarLoop()
{
    // Acting only on a change keeps the loops from being started again every frame. An unlisted
    // value is remembered but leaves the sounds as they are.
    if (Loop == _loopAnterior)
        return;
    _loopAnterior = Loop;
    switch (Loop) {
    case 2:
        MusicManager::StopEffectLoop(LoopPasos);
        MusicManager::PlayEffectLoop(LoopVolar);
        break;
    case 1:
        MusicManager::PlayEffectLoop(LoopPasos);
        MusicManager::StopEffectLoop(LoopVolar);
        break;
    case 0:
        MusicManager::StopEffectLoop(LoopPasos);
        MusicManager::StopEffectLoop(LoopVolar);
        break;
    default: break;
    }
}

void PlayerController::Transformar(float escala, float suelo, float techo, float offset, Vec3 sombra)
{
    // A new size change starts from wherever the running one has got to.
    _transformando = true;
    _progresoTransformacion = 0;
    _sueloInicio = _groundedVertPosition;
    _sueloFin = suelo;
    _escalaInicio = _escalaActual;
    _escalaFin = escala;
    _sombraInicio = _escalaSombraActual;
    _sombraFin = sombra;
    // The ceiling and the finger offset switch at once, while the ground, scale and shadow are
    // blended by Update.
    MaxHeight = techo;
    OffsetControl = offset;
}

void PlayerController::SerGigante()
{
    float escala = (Estilo() == EstiloVuelo::Invertido || Estilo() == EstiloVuelo::Libre) ? 1.5f : 2.0f;
    // The ceiling drops by as much as the ground rises: with a difference of 0.6, a ground of 0
    // and a ceiling of 3 become 0.6 and 2.4, and an offset of 0.5 becomes 0.8.
    Transformar(escala, _sueloGigante, _techoNormal - DiferenciaPosicionVerticalGigante,
                _offsetNormal + 0.5f * DiferenciaPosicionVerticalGigante,
                {2 * _escalaSombraNormal.x, 1.3f * _escalaSombraNormal.y, 1});
    Gigante = true;
    // Dropping the pending return restarts the full time: picked up at 0 s and again at 3 s, it
    // ends at 8 s. Without this the first call would end the second power-up at 5 s.
    CancelInvoke(CallSerNormal);
    Invoke(CallSerNormal, DuracionPowerUp);
}

void PlayerController::SerDiminuto()
{
    Transformar(0.5f, _sueloDiminuto, _techoNormal - DiferenciaPosicionVerticalDiminuto,
                _offsetNormal + 0.5f * DiferenciaPosicionVerticalDiminuto,
                {0.5f * _escalaSombraNormal.x, 0.75f * _escalaSombraNormal.y, 1});
    CancelInvoke(CallSerNormal);
    Invoke(CallSerNormal, DuracionPowerUp);
}

void PlayerController::SerNormal()
{
    Transformar(1, _sueloNormal, _techoNormal, _offsetNormal, _escalaSombraNormal);
    Gigante = false;
}

void PlayerController::SerIman()
{
    Iman = true;
    CancelInvoke(CallQuitarIman);
    Invoke(CallQuitarIman, DuracionPowerUp);
}

// Stops new catches only; letters already caught keep their Magnet.
void PlayerController::QuitarIman() { Iman = false; }

void PlayerController::Bomba()
{
    if (CameraShake* shake = CameraShake::Instance())
        shake->Play(0.2f, 0.2f);
    Vec2 centro = transform()->position().xy();
    // Shares the magnet's layer mask but reaches farther, 14 units against 10, and picks the
    // letters whose Tipo is 1 where the magnet picks 0.
    for (Collider2D* col : Physics2D::OverlapCircleAll(centro, RadioBomba, MascaraIman)) {
        auto* letra = col->gameObject()->GetComponent<GameplayLetter>();
        if (letra && letra->Tipo == 1)
            letra->Explode();
    }
    MusicManager::PlayEffect(Sonidos::Golpe);
}

void PlayerController::SetParalizado(bool paralizado)
{
    if (Animator* anim = _animator.Get())
        anim->SetBool(ParamParalizado, paralizado);
}

void PlayerController::StopFX()
{
    StopDust();
    StopTrail();
    // Push asks for dust on every grounded step, so stopping it is not enough: this flag keeps it
    // from starting again.
    juegoFinalizado = true;
}

void PlayerController::PlayDust()
{
    // Push calls this repeatedly, so a system that is already playing is left to run on.
    if (ParticleSystem* polvo = _polvo.Get(); polvo && !polvo->isPlaying())
        polvo->Play();
}

void PlayerController::StopDust()
{
    if (ParticleSystem* polvo = _polvo.Get(); polvo && polvo->isPlaying())
        polvo->Stop();
}

void PlayerController::PlayTrail()
{
    if (ParticleSystem* estela = _estela.Get(); estela && !estela->isPlaying())
        estela->Play();
}

void PlayerController::StopTrail()
{
    if (ParticleSystem* estela = _estela.Get(); estela && estela->isPlaying())
        estela->Stop();
}

bool PlayerController::hasAnimator() const { return bool(_animator); }

void PlayerController::Inspect(JsonWriter& out) const
{
    out.Field("Personaje", Personaje).Field("y", transform()->position().y).Field("velocidad", _velocidadVertical);
    out.Field("Iniciado", Iniciado).Field("FinNivel", FinNivel).Field("Gigante", Gigante).Field("Iman", Iman);
    out.Field("Loop", Loop).Field("escala", _escalaActual).Field("suelo", _groundedVertPosition);
    out.Field("techo", MaxHeight);
}
