// Abracadino — the effects made in code: soft noises and simple tones, gentle for small ears.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// Recipes: "pop", "whoosh", "bubbling", "wind", "click", "thud", "swish", "rumble", "sparkle",
// "boing", "chime", "buzz". A pitch factor above 1 makes a recipe higher and shorter, below 1
// lower and longer. Every recipe is deterministic: the same recipe and pitch give the same
// samples on every run. The textures ("bubbling", "wind", "rumble") join end to start without a
// seam so they can loop; the others start and end in silence.
class SynthEffects {
public:
    static bool Exists(std::string_view recipe);
    static const std::vector<std::string_view>& Names();
    static bool IsTexture(std::string_view recipe);
    static float ClampPitch(float pitch);
    // What Generate returns, in frames of 44100 Hz; 0 for an unknown recipe.
    static int64_t LengthFrames(std::string_view recipe, float pitch);
    // Mono samples at 44100 Hz, peaking around -6 dBFS; empty for an unknown recipe.
    static std::vector<float> Generate(std::string_view recipe, float pitch);
};

} // namespace engine
