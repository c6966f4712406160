// Abracadino — the effects made in code: soft noises and simple tones, gentle for small ears.
#include "engine/audio/SynthEffects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

#include "engine/audio/AudioFormat.h"

namespace engine {
namespace {

// Renders each named effect on demand into one float per frame, built from sine tones and filtered
// noise. Generate finds the name in the recipe table, settles pitch and length, seeds a Noise from
// name and pitch, and passes both to the recipe's function. One-shots then get a short fade at
// each end, while textures are built through LoopedTexture so that they can repeat; both kinds are
// scaled to the same peak. Oscillator phases, filter memory and the noise state live for a single
// call, so the same name and pitch give the same samples again.
constexpr double Pi = std::numbers::pi;
constexpr double Fs = AudioFormat::SampleRate;
constexpr float PeakLevel = 0.5f;   // -6 dBFS before the clip's own gain

// A small fixed generator: the game's seeded random source stays untouched by sound making.
class Noise {
public:
    // A zero state would stay zero through every shift and xor, giving a constant -1 instead of
    // noise, so a zero seed is swapped for a fixed nonzero one.
    explicit Noise(uint32_t seed) : _state(seed ? seed : 0x9E3779B9u) {}
    float White()   // uniform in [-1, 1]
    {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return float(_state) / 2147483648.0f - 1.0f;
    }
    // Maps White from [-1, 1] onto [lo, hi]. It advances the same state as White, so adding,
    // dropping or reordering a draw changes all the random values that follow in that effect.
    float Uniform(float lo, float hi) { return lo + (hi - lo) * (White() * 0.5f + 0.5f); }

private:
    uint32_t _state;
};

// Topology-preserving state-variable filter: stable while its cutoff moves every sample.
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    // Advances the filter by one sample and returns its three outputs at once. Calls must follow
    // sample order, and each independent signal needs its own Svf, because the two integrator
    // states carry over. A higher q narrows the band output and raises it: at the cutoff its gain
    // is q. q must not be 0.
    Out Process(float x, double cutoffHz, double q)
    {
        // The tangent below runs off to infinity at half the sample rate, so the cutoff stops at
        // 0.45 of it; the floor of 20 Hz keeps g above zero.
        cutoffHz = std::clamp(cutoffHz, 20.0, Fs * 0.45);
        const double g = std::tan(Pi * cutoffHz / Fs);
        const double k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = x - _ic2;
        const double v1 = a1 * _ic1 + a2 * v3;
        const double v2 = _ic2 + a2 * _ic1 + a3 * v3;
        // The states change only after v1 and v2 are both computed, since each of those reads the
        // old _ic1 and _ic2.
        _ic1 = 2.0 * v1 - _ic1;
        _ic2 = 2.0 * v2 - _ic2;
        return {float(v2), float(v1), float(x - k * v1 - v2)};
    }

private:
    double _ic1 = 0.0, _ic2 = 0.0;
};

// A raised-cosine ramp that is flat at both ends: 0 up to u = 0, 0.5 at u = 0.5, and 1 from u = 1
// on.
double Smooth(double u) { return u <= 0 ? 0 : u >= 1 ? 1 : 0.5 - 0.5 * std::cos(Pi * u); }

// What a recipe needs to know about one rendering. The frame count is already shortened or
// stretched for the pitch, so Seconds and Duration are real playing time; a recipe multiplies by
// pitch itself when it wants its own clock.
struct Context {
    double pitch;
    int64_t frames;
    double Seconds(int64_t i) const { return double(i) / Fs; }
    double Duration() const { return double(frames) / Fs; }
};

using Texture = std::function<float(int64_t i, double u)>;

// Renders frames + overlap of a texture whose modulations repeat every `frames`, then folds the
// overlap onto the start with an equal-power cross-fade: the last sample leads into the first
// exactly as the texture itself continues.
std::vector<float> LoopedTexture(int64_t frames, const Texture& texture)
{
    // The fold takes a quarter of a second, or a quarter of the loop if that is shorter, so most
    // of the loop is left as rendered.
    const int64_t overlap = std::min<int64_t>(frames / 4, int64_t(Fs * 0.25));
    std::vector<float> raw(std::size_t(frames + overlap));
    // Samples are made strictly in order because the textures keep filter and noise state between
    // calls. Only u wraps at frames: the filters run on into the overlap while the modulation
    // starts its cycle again.
    for (int64_t i = 0; i < frames + overlap; ++i)
        raw[std::size_t(i)] = texture(i, double(i % frames) / double(frames));
    std::vector<float> out(raw.begin(), raw.begin() + frames);
    // At i = 0 the sine is 0 and the cosine 1, so the loop opens with raw[frames], the very sample
    // that follows raw[frames - 1] at its end. Halfway both gains are about 0.707; their squares
    // add up to 1, which holds the power of unrelated noise steady. Under 4 frames the overlap is
    // 0 and the division is never reached.
    for (int64_t i = 0; i < overlap; ++i) {
        const double theta = 0.5 * Pi * double(i) / double(overlap);
        out[std::size_t(i)] = float(raw[std::size_t(i)] * std::sin(theta) + raw[std::size_t(frames + i)] * std::cos(theta));
    }
    return out;
}

// Adds one sample's worth of phase and returns the sine. Because the caller keeps the phase, hz
// may change on every sample without a jump in the wave; each oscillator needs a phase of its own.
float Tone(double& phase, double hz)
{
    phase += 2.0 * Pi * hz / Fs;
    // One subtraction is enough while hz stays below the sample rate, and keeping the phase small
    // preserves its precision.
    if (phase > 2.0 * Pi)
        phase -= 2.0 * Pi;
    return float(std::sin(phase));
}

double Attack(double t, double seconds) { return t >= seconds ? 1.0 : Smooth(t / seconds); }

// A sine that glides up, plus a very short puff of filtered noise. At t = 0.012 the glide has
// covered 63% of its 900 Hz, so hz is about 949 at pitch 1.
std::vector<float> Pop(const Context& c, Noise& noise)
{
    std::vector<float> out(std::size_t(c.frames));
    double phase = 0;
    Svf bp;
    for (int64_t i = 0; i < c.frames; ++i) {
        const double t = c.Seconds(i) * c.pitch;   // time on the recipe's own clock
        const double hz = c.pitch * (380.0 + 900.0 * (1.0 - std::exp(-t / 0.012)));
        const double body = Tone(phase, hz) * Attack(t, 0.0015) * std::exp(-t / 0.025);
        const double air = bp.Process(noise.White(), 2000.0 * c.pitch, 1.5).band * std::exp(-t / 0.004) * 0.35;
        out[std::size_t(i)] = float(body + air);
    }
    return out;
}

// Noise through a band-pass whose centre climbs from 300 Hz to 1800 Hz at the middle and falls
// back, times pitch. As u stays below 1 the sine is never negative, which the fractional power
// requires: a negative base would give NaN.
std::vector<float> Whoosh(const Context& c, Noise& noise)
{
    std::vector<float> out(std::size_t(c.frames));
    Svf bp, lp;
    for (int64_t i = 0; i < c.frames; ++i) {
        const double u = double(i) / double(c.frames);
        const double sweep = std::pow(std::sin(Pi * u), 1.5);
        const double hz = c.pitch * (300.0 + 1500.0 * sweep);
        const float band = bp.Process(noise.White(), hz, 1.2).band;
        const float soft = lp.Process(band, 4000.0 * c.pitch, 0.7).low;
        const double env = std::pow(std::sin(Pi * u), 2.0);
        out[std::size_t(i)] = float(soft * env);
    }
    return out;
}

// Unlike Whoosh, the band only climbs, from 900 towards 3000 Hz, and the loudness is lopsided.
std::vector<float> Swish(const Context& c, Noise& noise)
{
    std::vector<float> out(std::size_t(c.frames));
    Svf bp, lp;
    for (int64_t i = 0; i < c.frames; ++i) {
        const double u = double(i) / double(c.frames);
        const double hz = c.pitch * (900.0 + 2100.0 * u);
        const float band = lp.Process(bp.Process(noise.White(), hz, 1.5).band, 5000.0 * c.pitch, 0.7).low;
        // The envelope rises over the first 30% and falls over the other 70%. Both halves equal 1
        // at u = 0.3, so they meet without a step.
        const double env = u < 0.3 ? std::pow(std::sin(0.5 * Pi * u / 0.3), 2.0)
                                   : std::pow(std::cos(0.5 * Pi * (u - 0.3) / 0.7), 2.0);
        out[std::size_t(i)] = float(band * env);
    }
    return out;
}

// Two decays are layered: the tone fades with a constant of 6 ms and the noise with 2 ms, so the
// noise colours only the onset. By the recipe's 40 ms the tone is down to about 0.0013.
std::vector<float> Click(const Context& c, Noise& noise)
{
    std::vector<float> out(std::size_t(c.frames));
    double phase = 0;
    Svf bp;
    for (int64_t i = 0; i < c.frames; ++i) {
        const double t = c.Seconds(i) * c.pitch;
        const double wood = Tone(phase, 1400.0 * c.pitch) * Attack(t, 0.0004) * std::exp(-t / 0.006);
        const double tick = bp.Process(noise.White(), 2500.0 * c.pitch, 2.0).band * std::exp(-t / 0.002) * 0.3;
        out[std::size_t(i)] = float(wood + tick);
    }
    return out;
}

// The tone drops from 115 Hz towards 55 Hz while low-passed noise adds weight to the first few
// hundredths of a second.
std::vector<float> Thud(const Context& c, Noise& noise)
{
    std::vector<float> out(std::size_t(c.frames));
    double phase = 0;
    Svf lp;
    for (int64_t i = 0; i < c.frames; ++i) {
        const double t = c.Seconds(i) * c.pitch;
        const double hz = c.pitch * (55.0 + 60.0 * std::exp(-t / 0.03));
        const double body = Tone(phase, hz) * Attack(t, 0.002) * std::exp(-t / 0.07);
        const double knock = lp.Process(noise.White(), 220.0 * c.pitch, 0.8).low * std::exp(-t / 0.02) * 0.6;
        out[std::size_t(i)] = float(body + knock);
    }
    return out;
}

std::vector<float> Sparkle(const Context& c, Noise& noise)
{
    std::vector<float> out(std::size_t(c.frames), 0.0f);
    // Pentatonic notes from C6 up: any order of them sounds friendly.
    constexpr std::array<double, 6> notes{1046.5, 1174.7, 1318.5, 1568.0, 1760.0, 2093.0};
    double start = 0.0;
    for (int k = 0; k < 7; ++k) {
        // Uniform can return its upper bound, so 5.999 rather than 6 keeps the truncated index
        // within 0 to 5.
        const double hz = notes[std::size_t(int(noise.Uniform(0.0f, 5.999f)))] * c.pitch;
        const double amp = 1.0 - 0.1 * k;
        // The start is kept on the recipe's clock and divided by pitch here: 0.3 s at pitch 2
        // begins after 0.15 s of real time, so the spacing shrinks along with the clip.
        const int64_t first = int64_t(start / c.pitch * Fs);
        double p1 = noise.Uniform(0.0f, 6.28f), p2 = 0;
        for (int64_t i = first; i < c.frames; ++i) {
            const double t = double(i - first) / Fs * c.pitch;
            const double env = Attack(t, 0.001) * std::exp(-t / 0.12);
            if (env < 1e-4 && t > 0.01)
                break;
            out[std::size_t(i)] += float(amp * env * (Tone(p1, hz) + 0.25 * Tone(p2, hz * 2.76)));
        }
        // The next note starts 0.06 to 0.1 s later, sooner than the last one has died away, which
        // is why notes are added into the buffer. The seventh starts no later than 0.6 s into a
        // clip of 0.9 s.
        start += noise.Uniform(0.06f, 0.1f);
    }
    return out;
}

std::vector<float> Boing(const Context& c, Noise&)
{
    std::vector<float> out(std::size_t(c.frames));
    double p1 = 0, p2 = 0;
    for (int64_t i = 0; i < c.frames; ++i) {
        const double t = c.Seconds(i) * c.pitch;
        // A 9 Hz vibrato that starts 12% deep and dies out. It multiplies the frequency, so the
        // octave partial below bends along with the fundamental.
        const double wobble = 1.0 + 0.12 * std::exp(-t / 0.25) * std::sin(2.0 * Pi * 9.0 * t);
        const double hz = c.pitch * (180.0 + 80.0 * (1.0 - std::exp(-t / 0.15))) * wobble;
        const double env = Attack(t, 0.003) * std::exp(-t / 0.2);
        out[std::size_t(i)] = float(env * (Tone(p1, hz) + 0.3 * Tone(p2, hz * 2.0)));
    }
    return out;
}

std::vector<float> Chime(const Context& c, Noise&)
{
    std::vector<float> out(std::size_t(c.frames));
    // The partials' frequencies, strengths and decay times are matched by index. Higher partials
    // are weaker and fade sooner, so the sound mellows as it rings.
    constexpr std::array<double, 4> ratio{1.0, 2.0, 3.0, 4.16};
    constexpr std::array<double, 4> amp{1.0, 0.4, 0.2, 0.1};
    constexpr std::array<double, 4> decay{0.6, 0.35, 0.2, 0.12};
    std::array<double, 4> phase{};
    for (int64_t i = 0; i < c.frames; ++i) {
        const double t = c.Seconds(i) * c.pitch;
        double s = 0;
        for (std::size_t k = 0; k < ratio.size(); ++k)
            s += amp[k] * std::exp(-t / decay[k]) * Tone(phase[k], 1318.5 * c.pitch * ratio[k]);
        out[std::size_t(i)] = float(s * Attack(t, 0.002));
    }
    return out;
}

std::vector<float> Buzz(const Context& c, Noise&)
{
    std::vector<float> out(std::size_t(c.frames));
    std::array<double, 6> phase{};
    Svf lp;
    const double total = c.Duration();
    for (int64_t i = 0; i < c.frames; ++i) {
        // Time here is real and not scaled by pitch: vibrato, tremolo and both fades keep their
        // speed at any pitch, and only the frequencies and the clip's length change.
        const double t = c.Seconds(i);
        const double hz = 160.0 * c.pitch * (1.0 + 0.03 * std::sin(2.0 * Pi * 6.0 * t));
        double s = 0;
        for (std::size_t n = 0; n < phase.size(); ++n)
            s += Tone(phase[n], hz * double(n + 1)) / std::pow(double(n + 1), 1.5);
        const double tremolo = 0.85 + 0.15 * std::sin(2.0 * Pi * 11.0 * t);
        // The release is measured back from the real end of the clip, so the last 0.15 s always
        // fade, whatever length the pitch gives.
        const double env = Attack(t, 0.04) * (t > total - 0.15 ? Smooth((total - t) / 0.15) : 1.0);
        out[std::size_t(i)] = lp.Process(float(s * tremolo * env), 900.0 * c.pitch, 0.7).low;
    }
    return out;
}

std::vector<float> Bubbling(const Context& c, Noise& noise)
{
    const int64_t n = c.frames;
    Svf bed;
    auto out = LoopedTexture(n, [&](int64_t, double u) {
        const double swell = 0.75 + 0.25 * std::sin(2.0 * Pi * 2.0 * u);
        return float(bed.Process(noise.White(), 380.0 * c.pitch, 0.7).low * 0.35 * swell);
    });
    // Bubbles are laid on a circle: one that starts near the end finishes at the start.
    const int bubbles = 16;
    for (int b = 0; b < bubbles; ++b) {
        // Uniform can return exactly 1, which would give n, one past the end; the modulo turns
        // that into 0.
        const int64_t at = int64_t(noise.Uniform(0.0f, 1.0f) * float(n)) % n;
        const double f0 = noise.Uniform(250.0f, 700.0f) * c.pitch;
        const double life = noise.Uniform(0.02f, 0.045f) / c.pitch;
        const double rise = noise.Uniform(0.3f, 0.7f);
        const double amp = noise.Uniform(0.35f, 1.0f);
        double phase = 0;
        // Seven lifetimes take the decay to about 0.0009, low enough to stop without a click. The
        // longest bubble, 0.045 s, spans 0.315 s at pitch 1, well inside the loop.
        const int64_t span = int64_t(life * 7.0 * Fs);
        for (int64_t k = 0; k < span; ++k) {
            const double t = double(k) / Fs;
            // The frequency climbs in a straight line: with f0 = 500 and rise = 0.5 it reaches 750
            // Hz after one lifetime.
            const double hz = f0 * (1.0 + rise * t / life);
            const double env = Attack(t, 0.002) * std::exp(-t / life);
            out[std::size_t((at + k) % n)] += float(amp * env * Tone(phase, hz));
        }
    }
    return out;
}

std::vector<float> Wind(const Context& c, Noise& noise)
{
    Svf bp, lp;
    return LoopedTexture(c.frames, [&](int64_t, double u) {
        // Each modulation makes a whole number of turns per loop (2 and 3 here, 1 for the gust),
        // so it ends where it began; a fractional count would jump at the wrap. The centre stays
        // between 100 and 900 Hz times pitch.
        const double hz = c.pitch * (500.0 + 250.0 * std::sin(2.0 * Pi * 2.0 * u) + 150.0 * std::sin(2.0 * Pi * 3.0 * u + 1.0));
        const double gust = 0.6 + 0.4 * (0.5 + 0.5 * std::sin(2.0 * Pi * u));
        const float band = bp.Process(noise.White(), hz, 0.8).band;
        return float(lp.Process(band, 2500.0 * c.pitch, 0.7).low * gust);
    });
}

std::vector<float> Rumble(const Context& c, Noise& noise)
{
    Svf low, mid, soft;
    return LoopedTexture(c.frames, [&](int64_t, double u) {
        // Sixteen whole turns per loop, 8 a second at pitch 1, moving the level between 0.6 and 1.
        const double roll = 0.8 + 0.2 * std::sin(2.0 * Pi * 16.0 * u);
        const float deep = low.Process(noise.White(), 180.0 * c.pitch, 0.8).low;
        const float grit = mid.Process(noise.White(), 600.0 * c.pitch, 1.2).band * 0.25f;
        return float(soft.Process(float((deep + grit) * roll), 2000.0 * c.pitch, 0.7).low);
    });
}

struct Recipe {
    std::string_view name;
    double seconds;   // at pitch 1
    bool texture;
    std::vector<float> (*make)(const Context&, Noise&);
};

// Built once and kept for the program's life, so pointers into it from Find stay valid. The array
// size must match the rows: a missing row would leave an entry with an empty name and a null
// function.
const std::array<Recipe, 12>& Recipes()
{
    static const std::array<Recipe, 12> recipes{{
        {"pop", 0.14, false, Pop},
        {"whoosh", 0.7, false, Whoosh},
        {"bubbling", 2.4, true, Bubbling},
        {"wind", 4.0, true, Wind},
        {"click", 0.04, false, Click},
        {"thud", 0.3, false, Thud},
        {"swish", 0.35, false, Swish},
        {"rumble", 2.0, true, Rumble},
        {"sparkle", 0.9, false, Sparkle},
        {"boing", 0.6, false, Boing},
        {"chime", 1.4, false, Chime},
        {"buzz", 0.6, false, Buzz},
    }};
    return recipes;
}

const Recipe* Find(std::string_view name)
{
    for (const auto& r : Recipes())
        if (r.name == name)
            return &r;
    return nullptr;
}

// An FNV-1a hash of the name, mixed with the pitch in thousandths: 1.25 adds 1250. Expects a
// clamped pitch, since rounding a NaN or a huge value gives no usable number.
uint32_t Seed(std::string_view name, float pitch)
{
    uint32_t h = 2166136261u;
    for (char ch : name)
        h = (h ^ uint8_t(ch)) * 16777619u;
    return h ^ uint32_t(std::lround(pitch * 1000.0f));
}

} // namespace

bool SynthEffects::Exists(std::string_view recipe) { return Find(recipe) != nullptr; }

const std::vector<std::string_view>& SynthEffects::Names()
{
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> v;
        for (const auto& r : Recipes())
            v.push_back(r.name);
        return v;
    }();
    return names;
}

bool SynthEffects::IsTexture(std::string_view recipe)
{
    const Recipe* r = Find(recipe);
    return r && r->texture;
}

// A NaN would pass through std::clamp unchanged, so anything not finite becomes 1 first. The lower
// bound also keeps LengthFrames from dividing by zero.
float SynthEffects::ClampPitch(float pitch)
{
    return std::isfinite(pitch) ? std::clamp(pitch, 0.25f, 4.0f) : 1.0f;
}

// Gives the exact size of what Generate returns without rendering it: 0 for an unknown name,
// otherwise at least 1. Pop at pitch 2 lasts 0.14 / 2 = 0.07 s.
int64_t SynthEffects::LengthFrames(std::string_view recipe, float pitch)
{
    const Recipe* r = Find(recipe);
    return r ? std::max<int64_t>(1, std::llround(r->seconds / ClampPitch(pitch) * Fs)) : 0;
}

std::vector<float> SynthEffects::Generate(std::string_view recipe, float pitch)
{
    const Recipe* r = Find(recipe);
    if (!r)
        return {};
    pitch = ClampPitch(pitch);
    Noise noise(Seed(recipe, pitch));
    Context c{double(pitch), LengthFrames(recipe, pitch)};
    std::vector<float> out = r->make(c, noise);

    // Textures skip the fades, which would put a dip of silence at every repeat.
    if (!r->texture) {
        // One-shots open and close at exactly zero, so they never click, looped or not.
        const int64_t in = std::min<int64_t>(c.frames / 4, int64_t(Fs * 0.001));
        // Each fade is held to a quarter of the clip so the two cannot overlap. Click at pitch 4
        // lasts 10 ms, so its closing fade takes 2.5 ms instead of 5.
        const int64_t fadeOut = std::min<int64_t>(c.frames / 4, int64_t(Fs * 0.005));
        for (int64_t i = 0; i < in; ++i)
            out[std::size_t(i)] *= float(Smooth(double(i) / double(in)));
        for (int64_t i = 0; i < fadeOut; ++i)
            out[std::size_t(c.frames - 1 - i)] *= float(Smooth(double(i) / double(fadeOut)));
    }
    // Measured after the fades, so that what is left really reaches PeakLevel: a peak of 1.25
    // gives a scale of 0.4. A practically silent buffer becomes true silence instead of being
    // divided by almost nothing.
    float peak = 0.0f;
    for (float s : out)
        peak = std::max(peak, std::fabs(s));
    const float scale = peak > 1e-6f ? PeakLevel / peak : 0.0f;
    for (float& s : out)
        s *= scale;
    return out;
}

} // namespace engine
