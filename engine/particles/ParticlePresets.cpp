// Abracadino — the shared library of particle effects: soft, bright and gentle.
#include "engine/particles/ParticleSystem.h"

namespace engine::ParticlePresets {

// Builds ready-made settings by overriding fields of a default ParticleSettings; each function
// returns a fresh value that the caller may change. Where a palette is used, the colour drawn from
// it multiplies the start-to-end colour, so a white start and end show the palette as it is. The
// one-shot effects emit everything in their burst, and their 0.05 second duration only decides how
// soon a further Play is accepted. maxParticles then limits how many overlapping plays fit.
ParticleSettings Sparkles()
{
    ParticleSettings s;
    s.sprite = "shape:star";
    s.palette = {Color::Hex(0xffc107), Color::Hex(0xffd740), Color::Hex(0xffffff), Color::Hex(0xffe082)};
    s.startColor = Color::White();
    s.endColor = Color::White();
    s.startSize = 0.5f;
    s.endSize = 0.18f;
    s.sizeVariation = 0.35f;
    s.lifetimeMin = 0.6f;
    s.lifetimeMax = 1.1f;
    s.speedMin = 1.5f;
    s.speedMax = 3.8f;
    s.spread = 360;
    s.shapeRadius = 0.15f;
    s.drag = 2;
    s.gravity = {0, -0.8f};
    s.randomRotation = true;
    s.angularSpeedMin = -120;
    s.angularSpeedMax = 120;
    s.twinkle = 4;
    s.fadeOut = 0.3f;
    s.burstCount = 20;
    s.duration = 0.05f;
    s.maxParticles = 80;
    return s;
}

// The spread of 170 degrees around straight up gives directions from 5 to 175 degrees, so no puff
// starts downwards. The end colour is fully clear, which is why no fadeOut is set. Four
// overlapping bursts of 14 fit under the limit of 60.
ParticleSettings Dust()
{
    ParticleSettings s;
    s.sprite = "shape:softdot";
    s.palette = {Color::Hex(0xeddcb8), Color::Hex(0xdcc497), Color::Hex(0xf6ecd8)};
    s.startColor = Color::White().WithAlpha(0.95f);
    s.endColor = Color::Hex(0xeee2c8, 0.0f);
    s.startSize = 0.5f;
    s.endSize = 1.3f;
    s.sizeVariation = 0.3f;
    s.lifetimeMin = 0.5f;
    s.lifetimeMax = 0.9f;
    s.speedMin = 1.2f;
    s.speedMax = 2.8f;
    s.direction = 90;
    s.spread = 170;
    s.shapeRadius = 0.25f;
    s.drag = 2.5f;
    s.gravity = {0, 0.3f};
    s.fadeIn = 0.1f;
    s.burstCount = 14;
    s.duration = 0.05f;
    s.maxParticles = 60;
    return s;
}

// Particles leave within 8 degrees either side of 180, behind an emitter that faces right, and
// turn with it in world space. It loops until stopped; burstCount stays 0, so a new lap adds
// nothing to the stream.
ParticleSettings Trail()
{
    ParticleSettings s;
    s.sprite = "shape:softdot";
    s.palette = {Color::Hex(0xffffff), Color::Hex(0xfff59d), Color::Hex(0xf8bbd0), Color::Hex(0xb2ebf2)};
    s.startColor = Color::White().WithAlpha(0.95f);
    s.endColor = Color::White().WithAlpha(0.6f);
    s.startSize = 0.65f;
    s.endSize = 0.2f;
    s.sizeVariation = 0.2f;
    s.lifetimeMin = 0.8f;
    s.lifetimeMax = 1.1f;
    s.speedMin = 2;
    s.speedMax = 3;
    s.direction = 180;
    s.spread = 16;
    s.shapeRadius = 0.1f;
    s.drag = 0.8f;
    s.emissionRate = 50;
    s.loop = true;
    s.fadeIn = 0.08f;
    s.fadeOut = 0.4f;
    // At 50 a second and at most 1.1 seconds of life about 55 are alive at once, so the limit
    // doesn't cut gaps in the trail.
    s.maxParticles = 80;
    return s;
}

ParticleSettings Explosion()
{
    // A flash of warm sparks over a puff of light smoke that rises and clears.
    ParticleSettings s;
    s.sprite = "shape:softdot";
    s.palette = {Color::Hex(0xffffff), Color::Hex(0xfff59d), Color::Hex(0xffcc80)};
    s.startColor = Color::Hex(0xffee58);
    s.endColor = Color::Hex(0xff7a1a);
    s.startSize = 0.8f;
    s.endSize = 0.3f;
    s.sizeVariation = 0.3f;
    s.lifetimeMin = 0.35f;
    s.lifetimeMax = 0.65f;
    s.speedMin = 3;
    s.speedMax = 7;
    s.spread = 360;
    s.shapeRadius = 0.15f;
    s.drag = 4;
    s.fadeOut = 0.5f;
    s.burstCount = 30;
    s.duration = 0.05f;
    s.maxParticles = 60;

    // The smoke outlives the sparks, 0.8 to 1.3 seconds against 0.35 to 0.65, so it is what
    // remains at the end. It has no palette and shows its own greys.
    ParticleSettings smoke;
    smoke.sprite = "shape:softdot";
    smoke.startColor = Color::Hex(0x8d8d8d, 0.8f);
    smoke.endColor = Color::Hex(0xd6d6d6, 0.0f);
    smoke.startSize = 0.7f;
    smoke.endSize = 1.6f;
    smoke.sizeVariation = 0.3f;
    smoke.lifetimeMin = 0.8f;
    smoke.lifetimeMax = 1.3f;
    smoke.speedMin = 0.8f;
    smoke.speedMax = 2.2f;
    smoke.spread = 360;
    smoke.shapeRadius = 0.3f;
    smoke.drag = 2;
    smoke.gravity = {0, 0.8f};
    smoke.fadeIn = 0.1f;
    smoke.burstCount = 14;
    smoke.maxParticles = 40;
    s.subEmitters.push_back(smoke);

    ParticleSettings flash;
    flash.sprite = "shape:softdot";
    flash.startColor = Color::Hex(0xfffde7, 0.95f);
    flash.endColor = Color::Hex(0xffb74d, 0.0f);
    flash.startSize = 1.2f;
    flash.endSize = 2.6f;
    flash.lifetimeMin = 0.15f;
    flash.lifetimeMax = 0.25f;
    // The flash doesn't move; it only swells and clears within a quarter of a second.
    flash.speedMin = flash.speedMax = 0;
    flash.burstCount = 2;
    flash.maxParticles = 4;
    // Sub-emitters are drawn from last to first, so putting the flash in front of the smoke in the
    // list draws smoke, then flash, then sparks on top.
    s.subEmitters.insert(s.subEmitters.begin(), flash);
    return s;
}

ParticleSettings Confetti()
{
    ParticleSettings s;
    s.sprite = "shape:square";
    s.palette = {Color::Hex(0xff5252), Color::Hex(0xffd740), Color::Hex(0x69f0ae), Color::Hex(0x40c4ff),
                 Color::Hex(0xff80ab), Color::Hex(0xb388ff), Color::Hex(0xffab40)};
    s.startColor = Color::White();
    s.endColor = Color::White();
    s.startSize = 0.2f;
    s.endSize = 0.2f;
    s.sizeVariation = 0.25f;
    s.lifetimeMin = 2.5f;
    s.lifetimeMax = 3.5f;
    s.speedMin = 3;
    s.speedMax = 6.5f;
    s.direction = 90;
    s.spread = 80;
    s.shapeRadius = 0.3f;
    // Together with the drag of 1.4 this settles the fall at about 3.5 / 1.4 = 2.5 units per
    // second, so the paper drifts down instead of speeding up.
    s.gravity = {0, -3.5f};
    s.drag = 1.4f;
    s.randomRotation = true;
    s.angularSpeedMin = -300;
    s.angularSpeedMax = 300;
    s.flutter = 1.2f;
    s.fadeOut = 0.25f;
    s.burstCount = 80;
    s.duration = 0.05f;
    // Two whole bursts of 80 fit; a third that overlaps both gets only 40 pieces.
    s.maxParticles = 200;
    return s;
}

// The hearts start upright, since randomRotation stays off, and tilt by at most 25 * 1.8 = 45
// degrees in their lives. The positive gravity keeps lifting them against the drag.
ParticleSettings Hearts()
{
    ParticleSettings s;
    s.sprite = "emoji:💖";
    s.startColor = Color::White();
    s.endColor = Color::White();
    s.startSize = 0.45f;
    s.endSize = 0.65f;
    s.sizeVariation = 0.25f;
    s.lifetimeMin = 1.2f;
    s.lifetimeMax = 1.8f;
    s.speedMin = 1;
    s.speedMax = 2.2f;
    s.direction = 90;
    s.spread = 90;
    s.shapeRadius = 0.4f;
    s.gravity = {0, 0.4f};
    s.drag = 1;
    s.angularSpeedMin = -25;
    s.angularSpeedMax = 25;
    s.fadeIn = 0.1f;
    s.fadeOut = 0.35f;
    s.burstCount = 7;
    s.duration = 0.05f;
    s.maxParticles = 30;
    return s;
}

} // namespace engine::ParticlePresets
