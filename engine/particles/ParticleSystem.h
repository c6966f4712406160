// Abracadino — particle effects: bursts and streams of small sprites, played and stopped with
// their child effects, drawn on a sorting layer like any renderer.
#pragma once

#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

struct ParticleSettings {
    std::string sprite = "shape:softdot"; // any sprite key
    Color startColor = Color::White();
    Color endColor = Color::White().WithAlpha(0);
    float startSize = 0.2f, endSize = 0.05f;      // world units
    float lifetimeMin = 0.5f, lifetimeMax = 1.0f; // seconds
    float speedMin = 1, speedMax = 2;             // world units per second
    float direction = 90;                         // degrees, 90 is up
    float spread = 360;                           // degrees around the direction
    float shapeRadius = 0;                        // particles start within this radius
    Vec2 gravity{0, 0};                           // acceleration, world units/s²
    float drag = 0;                               // velocity lost per second (fraction)
    float angularSpeedMin = 0, angularSpeedMax = 0; // degrees per second
    float emissionRate = 0;                       // particles per second while playing (a stream)
    int burstCount = 0;                           // particles at each Play (a burst)
    float duration = 1;                           // seconds a play lasts before it stops emitting
    bool loop = false;                            // keep emitting until stopped
    bool worldSpace = true;                       // particles stay where they were born
    int maxParticles = 200;
    bool playOnAwake = false;
    // Colours drawn from this list at random per particle, tinting startColor (confetti).
    std::vector<Color> palette;
};

class ParticleSystem : public Renderer {
public:
    ParticleSettings main;

    ParticleSystem() = default;
    explicit ParticleSystem(ParticleSettings settings) : main(std::move(settings)) {}

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, bool clear = false);
    void Emit(int count);
    void Clear(bool withChildren = true);
    bool isPlaying() const { return _playing; }
    // Playing or with particles still alive.
    bool IsAlive(bool withChildren = true) const;
    int particleCount() const { return int(_particles.size()); }

    void Awake() override;
    void Update() override;
    void Draw(DrawList& list) override;
    const char* TypeName() const override { return "ParticleSystem"; }

private:
    struct Particle {
        Vec2 position, velocity;
        float age = 0, lifetime = 1, rotation = 0, angularSpeed = 0;
        Color tint = Color::White();
    };
    void Spawn();
    std::vector<Particle> _particles;
    bool _playing = false;
    float _elapsed = 0, _emitDebt = 0;
    SpriteId _spriteId = 0;
    bool _resolved = false;
};

// A reusable library of effects the scenes share.
namespace ParticlePresets {
ParticleSettings Sparkles();   // a burst of twinkling stars
ParticleSettings Dust();       // a puff of soft dust, for landings and take-offs
ParticleSettings Trail();      // a stream behind a moving object
ParticleSettings Explosion();  // a bright burst with smoke
ParticleSettings Confetti();   // colourful paper falling and turning
ParticleSettings Hearts();     // a few hearts rising
} // namespace ParticlePresets

} // namespace engine
