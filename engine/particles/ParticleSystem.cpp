// Abracadino — particle effects: emission, simulation and drawing.
#include "engine/particles/ParticleSystem.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/render/Graphics.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {

// Runs one flat particle list for a main emitter, layer 0, and its sub-emitters, layers 1 and up;
// Layer turns such an index into settings, or null when it is out of range. Bursts, streams and
// Emit all create particles through SpawnLayer, which enforces the limit of each layer. Each frame
// Update first ages and moves the old particles and then emits new ones, already advanced to the
// end of the frame. Draw changes no particle: it works out colour and size from age. Settings are
// read live, so the per-layer arrays are resized when sub-emitters change.
const ParticleSettings* ParticleSystem::Layer(int layer) const
{
    if (layer == 0)
        return &main;
    if (layer > 0 && layer <= int(main.subEmitters.size()))
        return &main.subEmitters[size_t(layer - 1)];
    return nullptr;
}

float ParticleSystem::Random01()
{
    // Zero marks an unseeded generator and is also a state xorshift can never leave, so the seed's
    // lowest bit is forced on.
    if (_rng == 0)
        _rng = (uint64_t(Random::Bits()) << 32 | Random::Bits()) | 1;
    // xorshift64*: plenty for how particles look.
    _rng ^= _rng >> 12;
    _rng ^= _rng << 25;
    _rng ^= _rng >> 27;
    uint64_t r = _rng * 2685821657736338717ull;
    // The top 24 bits fit a float exactly, so the result runs from 0 up to but never reaching 1.
    return float(r >> 40) * (1.0f / 16777216.0f);
}

// In local space the origin is zero, because Draw applies the object's transform to the particles
// later.
Vec2 ParticleSystem::Origin() const
{
    if (!main.worldSpace || !gameObject())
        return {};
    return transform()->position().xy();
}

std::vector<ParticleSystem*> ParticleSystem::Targets(bool withChildren) const
{
    auto* self = const_cast<ParticleSystem*>(this);
    if (!withChildren || !gameObject())
        return {self};
    // Inactive children too: an effect switched on later keeps the state it was given.
    return gameObject()->GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Awake()
{
    if (_rng == 0)
        Random01();
    if (main.playOnAwake)
        Play(false);
}

// ---- Control

void ParticleSystem::Play(bool withChildren)
{
    for (auto* ps : Targets(withChildren))
        ps->PlayOne();
}

void ParticleSystem::PlayOne()
{
    // Already emitting: it goes on (a caller restarts an effect with Stop, then Play).
    if (_playing)
        return;
    _playing = true;
    _elapsed = 0;
    _emitDebt = 0;
    _subDebt.assign(main.subEmitters.size(), 0.0f);
    // Without this the first stream would be spread along the path from wherever the emitter was
    // last updated.
    _lastOrigin = Origin();
    Bursts();
}

void ParticleSystem::Bursts()
{
    Vec2 origin = Origin();
    for (int layer = 0; layer < LayerCount(); ++layer)
        for (int i = 0; i < Layer(layer)->burstCount; ++i)
            SpawnLayer(layer, origin, 0);
}

void ParticleSystem::Stop(bool withChildren, bool clear)
{
    for (auto* ps : Targets(withChildren)) {
        ps->_playing = false;
        // Targets has already listed the children, so each system clears only itself.
        if (clear)
            ps->Clear(false);
    }
}

void ParticleSystem::Clear(bool withChildren)
{
    for (auto* ps : Targets(withChildren)) {
        ps->_particles.clear();
        ps->_layerCounts.assign(size_t(ps->LayerCount()), 0);
    }
}

bool ParticleSystem::IsAlive(bool withChildren) const
{
    for (auto* ps : Targets(withChildren))
        if (ps->_playing || !ps->_particles.empty())
            return true;
    return false;
}

void ParticleSystem::Emit(int count)
{
    Vec2 origin = Origin();
    for (int i = 0; i < count; ++i)
        SpawnLayer(0, origin, 0);
}

void ParticleSystem::Spawn() { SpawnLayer(0, Origin(), 0); }

void ParticleSystem::SpawnLayer(int layer, Vec2 origin, float ahead)
{
    const ParticleSettings* s = Layer(layer);
    if (!s)
        return;
    // The number of sub-emitters has changed since the counts were made, so they are rebuilt from
    // the living particles; those of a removed layer are not counted.
    if (_layerCounts.size() != size_t(LayerCount())) {
        _layerCounts.assign(size_t(LayerCount()), 0);
        for (auto& p : _particles)
            if (p.layer < _layerCounts.size())
                ++_layerCounts[p.layer];
    }
    if (_layerCounts[size_t(layer)] >= s->maxParticles)
        return;
    // World-space particles leave the emitter: they take its turn and size at birth.
    float turn = 0, scale = 1;
    if (main.worldSpace && gameObject()) {
        turn = transform()->eulerAngles().z;
        scale = std::fabs(transform()->lossyScale().x);
    }
    Particle p;
    float angle = (s->direction + turn + (Random01() - 0.5f) * s->spread) * Deg2Rad;
    float speed = Lerp(s->speedMin, s->speedMax, Random01()) * scale;
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    if (s->shapeRadius > 0) {
        // The square root spreads starts evenly over the disc's area: a draw of 0.25 gives half
        // the radius, and that inner half holds a quarter of the particles.
        float r = s->shapeRadius * std::sqrt(Random01()) * scale;
        float a = 2 * Pi * Random01();
        origin += Vec2{std::cos(a) * r, std::sin(a) * r};
    }
    p.position = origin + p.velocity * ahead;
    p.age = ahead;
    // The floor keeps Draw's division of age by lifetime away from zero.
    p.lifetime = std::max(0.01f, Lerp(s->lifetimeMin, s->lifetimeMax, Random01()));
    p.rotation = s->randomRotation ? Random01() * 360 : 0;
    p.angularSpeed = Lerp(s->angularSpeedMin, s->angularSpeedMax, Random01());
    if (!s->palette.empty())
        p.tint = s->palette[std::min(s->palette.size() - 1, size_t(Random01() * float(s->palette.size())))];
    p.size = scale * std::max(0.0f, 1 + (Random01() * 2 - 1) * s->sizeVariation);
    p.phase = Random01();
    p.layer = uint8_t(layer);
    _particles.push_back(p);
    ++_layerCounts[size_t(layer)];
}

// ---- Simulation

void ParticleSystem::Update()
{
    const float dt = Time::deltaTime();
    if (dt <= 0 || (!_playing && _particles.empty()))
        return;

    // Age and move; the survivors keep their order so overlapping particles do not flicker.
    _layerCounts.assign(size_t(LayerCount()), 0);
    size_t kept = 0;
    for (size_t i = 0; i < _particles.size(); ++i) {
        // The particle is copied, advanced and written back at the next kept slot, which closes
        // gaps in place. One whose layer no longer exists is dropped like an expired one.
        Particle p = _particles[i];
        const ParticleSettings* s = Layer(p.layer);
        p.age += dt;
        if (!s || p.age >= p.lifetime)
            continue;
        p.velocity += s->gravity * dt;
        // The factor stops at zero so that a long frame halts a particle instead of reversing it:
        // drag 4 over 0.3 seconds would give -0.2.
        if (s->drag > 0)
            p.velocity = p.velocity * std::max(0.0f, 1 - s->drag * dt);
        p.position += p.velocity * dt;
        p.rotation += p.angularSpeed * dt;
        _particles[kept++] = p;
        ++_layerCounts[p.layer];
    }
    _particles.resize(kept);

    Vec2 origin = Origin();
    if (_playing) {
        const float before = _elapsed;
        _elapsed += dt;
        float emitDt = dt;
        if (!main.loop && _elapsed >= main.duration) {
            // Only the part of the frame before the end emits: with duration 0.05, 0.04 already
            // elapsed and a frame of 0.02, that is 0.01 seconds.
            emitDt = std::clamp(main.duration - before, 0.0f, dt);
            _playing = false;
        }
        // Streams: each particle is born at its own moment of the frame, at the place the
        // emitter passed then, so a fast emitter leaves an even trail rather than clumps.
        _subDebt.resize(main.subEmitters.size(), 0.0f);
        for (int layer = 0; layer < LayerCount(); ++layer) {
            float rate = Layer(layer)->emissionRate;
            if (rate <= 0)
                continue;
            float& debt = layer == 0 ? _emitDebt : _subDebt[size_t(layer - 1)];
            // The debt is the fraction of a particle carried over between frames. At 50 a second,
            // a frame of 0.05 seconds and a debt of 0.5, it reaches 3: three particles are born at
            // 0.01, 0.03 and 0.05 seconds and start 0.04, 0.02 and 0 seconds old.
            const float start = debt;
            debt += rate * emitDt;
            int n = int(debt);
            debt -= float(n);
            for (int k = 0; k < n; ++k) {
                float bornAt = std::min(emitDt, (float(k + 1) - start) / rate);
                Vec2 at = _lastOrigin + (origin - _lastOrigin) * (bornAt / dt);
                SpawnLayer(layer, at, dt - bornAt);
            }
        }
        // A looping effect bursts again at the start of every lap.
        if (main.loop && main.duration > 0 && std::floor(_elapsed / main.duration) > std::floor(before / main.duration))
            Bursts();
    }
    _lastOrigin = origin;
}

// ---- Drawing

void ParticleSystem::Draw(DrawList& list)
{
    if (_particles.empty())
        return;
    const bool haveBackend = Graphics::backend() != nullptr;
    if (!_resolved || _resolvedKey != main.sprite) {
        _spriteId = Graphics::Sprite(main.sprite);
        _resolvedKey = main.sprite;
        // A lookup made without a backend isn't treated as final, so the next Draw asks again.
        // Sub-emitter sprites are asked for again as long as their id is 0.
        _resolved = haveBackend;
    }
    _subSprites.resize(main.subEmitters.size(), 0);
    _subKeys.resize(main.subEmitters.size());
    for (size_t i = 0; i < main.subEmitters.size(); ++i)
        if (!_subSprites[i] || _subKeys[i] != main.subEmitters[i].sprite) {
            _subSprites[i] = Graphics::Sprite(main.subEmitters[i].sprite);
            _subKeys[i] = main.subEmitters[i].sprite;
        }

    // World-space particles already hold final positions, so applying the object's transform would
    // move them twice.
    const Affine base = main.worldSpace ? Affine{} : transform()->LocalToWorld();
    const DrawCommand proto = MakeCommand(DrawKind::Sprite);
    // Sub-emitters behind the main one: smoke under the flash.
    for (int layer = LayerCount() - 1; layer >= 0; --layer) {
        const ParticleSettings& s = *Layer(layer);
        SpriteId sprite = layer == 0 ? _spriteId : _subSprites[size_t(layer - 1)];
        if (!sprite)
            continue;
        for (const Particle& p : _particles) {
            if (p.layer != layer)
                continue;
            float t = Clamp01(p.age / p.lifetime);
            Color c = Color::Lerp(s.startColor, s.endColor, t) * p.tint;
            if (s.fadeIn > 0 && t < s.fadeIn)
                c.a *= t / s.fadeIn;
            if (s.fadeOut > 0 && t > 1 - s.fadeOut)
                c.a *= (1 - t) / s.fadeOut;
            float size = Lerp(s.startSize, s.endSize, t) * p.size;
            if (s.twinkle > 0) {
                // The wave runs from 0 to 1, so a twinkle dims to no less than 80 percent alpha
                // and shrinks to no less than 70 percent size. The phase keeps particles from
                // flickering in step.
                float w = 0.5f + 0.5f * std::sin(2 * Pi * (p.phase + s.twinkle * p.age));
                c.a *= 0.8f + 0.2f * w;
                size *= 0.7f + 0.3f * w;
            }
            if (c.a <= 0.004f || size <= 0)
                continue;
            float width = size;
            // The cosine passes through zero to negative values, so the sprite narrows to a line
            // and then shows mirrored, like the back of the paper.
            if (s.flutter > 0)
                width *= std::cos(2 * Pi * (p.phase + s.flutter * p.age));
            DrawCommand cmd = proto;
            cmd.sprite = sprite;
            cmd.transform = base * Affine::Translate(p.position) * Affine::Rotate(p.rotation) * Affine::Scale({width, size});
            cmd.color = c;
            cmd.size = {size, size};
            // The position in the shared list serves as the sequence number, so it rises in the
            // order the particles are added, rear layers first.
            cmd.sequence = uint32_t(list.commands.size());
            list.commands.push_back(cmd);
        }
    }
}

} // namespace engine
