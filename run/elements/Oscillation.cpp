// Abracadino — element swing.
#include "run/elements/Oscillation.h"

// Converts the phase between turns and radians: 0.25 is about 1.5708.
float Oscillation::p() const { return d * 2 * Pi; }

void Oscillation::SetP(float radians) { d = radians * 0.5f / Pi; }
