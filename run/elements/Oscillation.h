// Abracadino — a sine swing of a level element: amplitude, angular frequency and phase.
#pragma once

// The phase is kept as a fraction of a turn, as the level files' placement stores it; `p()` gives
// it back in radians.
struct Oscillation {
    // The π of the level format: a phase written as 3.1415927 must read back as half a turn.
    static constexpr float Pi = 3.1415927f;

    float a = 0; // amplitude, world units
    float w = 0; // angular frequency, radians per second
    float d = 0; // phase, fraction of a turn

    float p() const;
    void SetP(float radians);
};
