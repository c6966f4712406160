// Abracadino — flies the chosen dinosaur like a skilled child: towards target letters, stars and
// power-ups, around wrong letters and hazards. Used by tests, benchmarks and `--autopilot`.
#pragma once

#include <optional>

#include "engine/math/Math.h"

class PlayerController;

class Autopilot {
public:
    // Takes over steering through the same path a finger uses; false hands it back.
    static void Enable(bool on);
    static bool Enabled();

    // The place the avatar should head for now (world units), or nothing when the way is clear.
    static std::optional<engine::Vec2> Goal(const PlayerController& player);

    // How far ahead it looks, in world units, and how wide a berth it gives what it avoids.
    static constexpr float LookAhead = 7.5f;
    static constexpr float Berth = 1.3f;
};
