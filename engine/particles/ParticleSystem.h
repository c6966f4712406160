// Abracadino — particle effects: bursts and streams of small sprites, played and stopped with
// their child effects, drawn on a sorting layer like any renderer.
#pragma once

#include <cstdint>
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
    int burstCount = 0;                           // particles at each Play and each lap of a loop (a burst)
    float duration = 1;                           // seconds a play lasts before it stops emitting
    bool loop = false;                            // keep emitting until stopped
    bool worldSpace = true;                       // particles stay where they were born
    int maxParticles = 200;
    bool playOnAwake = false;
    // Colours drawn from this list at random per particle, tinting startColor (confetti).
    std::vector<Color> palette;

    // Each particle's size differs by up to this fraction either way.
    float sizeVariation = 0;
    // Particles start at a random angle (stars, paper).
    bool randomRotation = false;
    // Fractions of a particle's life spent fading in from clear and out to clear, on top of the
    // start-to-end colour (confetti stays bright until its last moments).
    float fadeIn = 0, fadeOut = 0;
    // Flickers per second of size and brightness (twinkling stars); 0 for none.
    float twinkle = 0;
    // Turns per second about the particle's upright axis, seen as a squeeze (paper turning over).
    float flutter = 0;
    // Further emitters of this effect, played and stopped with it and drawn behind it (the smoke
    // under a burst). They emit their own bursts and streams and use their own looks; duration,
    // loop and worldSpace are the main settings'.
    std::vector<ParticleSettings> subEmitters;
};

class ParticleSystem : public Renderer {
public:
    ParticleSettings main;

    ParticleSystem() = default;
    explicit ParticleSystem(ParticleSettings settings) : main(std::move(settings)) {}

    // Starts a play: the bursts at once, then the streams for `duration` (or until stopped when
    // looping). An effect that is still emitting goes on; Stop then Play restarts it. withChildren
    // reaches every effect on and below this object, inactive ones included.
    void Play(bool withChildren = true);
    // Stops emitting; the particles live out their lives unless clear is set.
    void Stop(bool withChildren = true, bool clear = false);
    // Adds count particles now, playing or not.
    void Emit(int count);
    // Removes the particles; emission goes on if it was playing.
    void Clear(bool withChildren = true);
    bool isPlaying() const { return _playing; }
    // Playing or with particles still alive.
    bool IsAlive(bool withChildren = true) const;
    int particleCount() const { return int(_particles.size()); }

    // Plays at once when playOnAwake is set.
    void Awake() override;
    // Ages, moves and emits in game time (a paused game holds its effects).
    void Update() override;
    // One sprite quad per particle, sub-emitters first.
    void Draw(DrawList& list) override;
    const char* TypeName() const override { return "ParticleSystem"; }

private:
    struct Particle {
        Vec2 position, velocity;  // world units, or the emitter's local units when !worldSpace
        float age = 0, lifetime = 1, rotation = 0, angularSpeed = 0;
        Color tint = Color::White();
        float size = 1;           // this particle's size factor
        float phase = 0;          // where its twinkle and flutter start, in turns
        uint8_t layer = 0;        // 0: main, k: subEmitters[k - 1]
    };
    const ParticleSettings* Layer(int layer) const;
    int LayerCount() const { return 1 + int(main.subEmitters.size()); }
    // The systems Play/Stop/Clear reach: this one, or every one on and below this object.
    std::vector<ParticleSystem*> Targets(bool withChildren) const;
    void PlayOne();
    void Bursts();
    void Spawn();
    // A new particle of that layer born at the emitter's origin, `ahead` seconds into its life.
    void SpawnLayer(int layer, Vec2 origin, float ahead);
    Vec2 Origin() const;
    float Random01();

    std::vector<Particle> _particles;
    bool _playing = false;
    float _elapsed = 0, _emitDebt = 0;
    SpriteId _spriteId = 0;
    bool _resolved = false;
    std::string _resolvedKey;
    std::vector<float> _subDebt;
    std::vector<SpriteId> _subSprites;
    std::vector<std::string> _subKeys;
    std::vector<int> _layerCounts;
    Vec2 _lastOrigin;
    // A cheap generator of its own, seeded once from the game's random source: looks do not need
    // the game's stream, and thousands of draws a second from it would be slow and would shift it.
    uint64_t _rng = 0;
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
