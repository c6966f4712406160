// Abracadino — the effects made in code: soft noises and simple tones, gentle for small ears.
#include "engine/mixer/SynthEffects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/mixer/AudioFormat.h"

namespace engine {
namespace {

// Makes short mono sound effects from oscillators, filtered noise and envelopes. Generate finds a
// recipe by name, seeds a noise source from the name and the clamped pitch, and calls the recipe's
// function for a fixed number of frames. One-shots then get short fades at both ends, while
// textures are built to loop, and every result is scaled to the same peak. The small classes carry
// state from sample to sample, so a recipe creates its own and calls them once per sample. The
// same name and pitch therefore give the same samples in the same build.
constexpr double Pi = std::numbers::pi;
constexpr double Fs = AudioFormat::SampleRate;
constexpr float PeakLevel = 0.5f;   // -6 dBFS before the clip's own gain

// A small fixed generator: the game's seeded random source stays untouched by sound making.
class Noise {
public:
    // A state of zero would stay zero through the shifts and exclusive-ors below, so a zero seed
    // is replaced.
    explicit Noise(uint32_t seed) : _state(seed ? seed : 0x9E3779B9u) {}
    float White()   // uniform in [-1, 1]
    {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        // The division maps the 32-bit state onto 0 to 2, and the subtraction centres it. Rounding
        // to float lets the result reach exactly 1, so Uniform can return its upper bound.
        return float(_state) / 2147483648.0f - 1.0f;
    }
    float Uniform(float lo, float hi) { return lo + (hi - lo) * (White() * 0.5f + 0.5f); }

private:
    uint32_t _state;
};

// Fast enough to make a few seconds of sound in a millisecond or two: filters recompute their
// coefficients only when the cutoff moves (at a control rate), envelopes decay by a factor per
// sample, and sines come from a short polynomial (error below 3e-5, far under hearing).
constexpr int ControlFrames = 32;

// The angle is reduced to one turn around zero and then folded into the quarter turns either side
// of it, where the short polynomial is accurate. For 0.4 turns, x becomes 0.8 pi, folds to 0.2 pi
// and gives about 0.588.
float FastSin(double turns)   // sin(2 pi turns)
{
    double x = turns - std::floor(turns);                 // [0, 1)
    x = x < 0.5 ? x : x - 1.0;                            // [-0.5, 0.5)
    x *= 2.0 * Pi;                                        // [-pi, pi)
    if (x > Pi / 2)
        x = Pi - x;
    else if (x < -Pi / 2)
        x = -Pi - x;
    const double x2 = x * x;
    return float(x * (1.0 + x2 * (-1.0 / 6 + x2 * (1.0 / 120 + x2 * (-1.0 / 5040 + x2 / 362880.0)))));
}

// Keeps its phase in turns and adds to it on each call, so the frequency may change at every
// sample without a jump in the wave. It returns the value before moving on, so a default Osc
// starts at exactly zero.
class Osc {
public:
    Osc() = default;
    explicit Osc(double startTurns) : _turns(startTurns) {}
    float Next(double hz)
    {
        const float v = FastSin(_turns);
        _turns += hz / Fs;
        // Wrapping keeps the phase small, so precision does not fade over a long sound.
        if (_turns >= 1.0)
            _turns -= std::floor(_turns);
        return v;
    }

private:
    double _turns = 0.0;
};

// exp(-t / tau) sample by sample, t on the recipe's clock (pitch makes it run faster).
class Decay {
public:
    // The first value is 1. With a tau of 0.025 s at pitch 1 it falls to about 0.37 after some
    // 1100 samples; at pitch 2 that takes half as many.
    Decay(double tauSeconds, double pitch) : _factor(std::exp(-pitch / (tauSeconds * Fs))) {}
    float Next()
    {
        const double v = _value;
        _value *= _factor;
        return float(v);
    }

private:
    double _value = 1.0;
    double _factor;
};

// Topology-preserving state-variable filter: stable while its cutoff moves.
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    // Recomputes the coefficients but leaves the filter's memory alone, so it may be called in
    // mid-sound. It has to run before the first Process, since the starting coefficients let
    // nothing through the low and band outputs.
    void Tune(double cutoffHz, double q)
    {
        // The upper limit keeps the tangent below its pole at half the sample rate. A cutoff of
        // 5000 Hz at pitch 4 asks for 20000 Hz and gets 19845.
        cutoffHz = std::clamp(cutoffHz, 20.0, Fs * 0.45);
        if (cutoffHz == _cutoff && q == _q)
            return;
        _cutoff = cutoffHz;
        _q = q;
        const double g = std::tan(Pi * cutoffHz / Fs);
        _k = 1.0 / q;
        _a1 = 1.0 / (1.0 + g * (g + _k));
        _a2 = g * _a1;
        _a3 = g * _a2;
    }
    Out Process(float x)
    {
        // The two stored values are the filter's integrators. Both outputs must be worked out from
        // the old values before either one is updated.
        const double v3 = x - _ic2;
        const double v1 = _a1 * _ic1 + _a2 * v3;
        const double v2 = _ic2 + _a2 * _ic1 + _a3 * v3;
        _ic1 = 2.0 * v1 - _ic1;
        _ic2 = 2.0 * v2 - _ic2;
        return {float(v2), float(v1), float(x - _k * v1 - v2)};
    }

private:
    double _cutoff = -1.0, _q = -1.0, _k = 1.0, _a1 = 0.0, _a2 = 0.0, _a3 = 0.0;
    double _ic1 = 0.0, _ic2 = 0.0;
};

// A raised-cosine step from 0 to 1, level at both ends and clamped outside them; halfway it gives
// 0.5.
double Smooth(double u) { return u <= 0 ? 0 : u >= 1 ? 1 : 0.5 - 0.5 * std::cos(Pi * u); }

struct Context {
    double pitch;
    int64_t frames;
    double Duration() const { return double(frames) / Fs; }
};

// Renders frames + overlap of a texture whose modulations repeat every `frames`, then folds the
// overlap onto the start with an equal-power cross-fade: the last sample leads into the first
// exactly as the texture itself continues. The texture is told when a control period starts.
template <typename Texture>
std::vector<float> LoopedTexture(int64_t frames, Texture texture)
{
    // The overlap is a quarter of a second, or a quarter of the loop if that is shorter. Four
    // seconds at pitch 1 are 176400 frames with an overlap of 11025.
    const int64_t overlap = std::min<int64_t>(frames / 4, int64_t(Fs * 0.25));
    std::vector<float> raw(std::size_t(frames + overlap));
    // The first call has the control flag set, so a texture can tune its filters there. Position u
    // wraps back to 0 at `frames`, so modulations must complete whole cycles over the loop to stay
    // smooth in the overlap.
    for (int64_t i = 0; i < frames + overlap; ++i)
        raw[std::size_t(i)] = texture(i % ControlFrames == 0, double(i % frames) / double(frames));
    std::vector<float> out(raw.begin(), raw.begin() + frames);
    for (int64_t i = 0; i < overlap; ++i) {
        const double theta = 0.5 * Pi * double(i) / double(overlap);
        // At i = 0 the sine is 0 and the cosine 1, so out[0] is raw[frames], the sample that
        // followed the last one kept. By the end of the overlap the weights have swapped and the
        // untouched part takes over.
        out[std::size_t(i)] = float(raw[std::size_t(i)] * std::sin(theta) + raw[std::size_t(frames + i)] * std::cos(theta));
    }
    return out;
}

// A short rise at the very start, so nothing begins with a step.
class Rise {
public:
    // At least one frame, so the division in Next never has a zero below it.
    Rise(double seconds, double pitch) : _frames(std::max(1.0, seconds / pitch * Fs)) {}
    float Next()
    {
        if (_i >= _frames)
            return 1.0f;
        return float(Smooth(_i++ / _frames));
    }

private:
    double _frames;
    double _i = 0;
};

// A tone that slides up from 380 Hz towards 1280 Hz as chirp dies away, with a very short puff of
// filtered noise on top. The slide and the envelopes run on the pitch clock, so a higher pitch
// also makes a shorter pop.
std::vector<float> Pop(const Context& c, Noise& noise)
{
    std::vector<float> out(std::size_t(c.frames));
    Osc body;
    Decay bodyEnv(0.025, c.pitch), chirp(0.012, c.pitch), airEnv(0.004, c.pitch);
    Rise rise(0.0015, c.pitch);
    Svf bp;
    bp.Tune(2000.0 * c.pitch, 1.5);
    for (auto& o : out) {
        const double hz = c.pitch * (380.0 + 900.0 * (1.0 - chirp.Next()));
        const float tone = body.Next(hz) * rise.Next() * bodyEnv.Next();
        o = tone + bp.Process(noise.White()).band * airEnv.Next() * 0.35f;
    }
    return out;
}

// Noise through a band-pass whose centre climbs from 300 to 1800 Hz and comes back, loudest in the
// middle.
std::vector<float> Whoosh(const Context& c, Noise& noise)
{
    std::vector<float> out(std::size_t(c.frames));
    Svf bp, lp;
    lp.Tune(4000.0 * c.pitch, 0.7);
    double env = 0;
    for (int64_t i = 0; i < c.frames; ++i) {
        // Filter and envelope move once per control period, about 0.7 ms, to save work. Since u
        // stays below 1, the sine is never negative, which the fractional power needs.
        if (i % ControlFrames == 0) {
            const double u = double(i) / double(c.frames);
            const double s = std::sin(Pi * u);
            bp.Tune(c.pitch * (300.0 + 1500.0 * std::pow(s, 1.5)), 1.2);
            env = s * s;
        }
        out[std::size_t(i)] = float(lp.Process(bp.Process(noise.White()).band).low * env);
    }
    return out;
}

// Like Whoosh, but the band only climbs, from 900 towards 3000 Hz, and the loudness peaks early.
std::vector<float> Swish(const Context& c, Noise& noise)
{
    std::vector<float> out(std::size_t(c.frames));
    Svf bp, lp;
    lp.Tune(5000.0 * c.pitch, 0.7);
    double env = 0;
    for (int64_t i = 0; i < c.frames; ++i) {
        if (i % ControlFrames == 0) {
            const double u = double(i) / double(c.frames);
            bp.Tune(c.pitch * (900.0 + 2100.0 * u), 1.5);
            // A squared sine rises over the first 30 % and a squared cosine falls over the
            // remaining 70 %. Both reach 1 at u = 0.3, so the halves meet without a step.
            env = u < 0.3 ? std::pow(std::sin(0.5 * Pi * u / 0.3), 2.0) : std::pow(std::cos(0.5 * Pi * (u - 0.3) / 0.7), 2.0);
        }
        out[std::size_t(i)] = float(lp.Process(bp.Process(noise.White()).band).low * env);
    }
    return out;
}

// A 1400 Hz tone that dies away within a few milliseconds, plus an even shorter tick of noise.
std::vector<float> Click(const Context& c, Noise& noise)
{
    std::vector<float> out(std::size_t(c.frames));
    Osc wood;
    Decay woodEnv(0.006, c.pitch), tickEnv(0.002, c.pitch);
    Rise rise(0.0004, c.pitch);
    Svf bp;
    bp.Tune(2500.0 * c.pitch, 2.0);
    for (auto& o : out) {
        const float tone = wood.Next(1400.0 * c.pitch) * rise.Next() * woodEnv.Next();
        o = tone + bp.Process(noise.White()).band * tickEnv.Next() * 0.3f;
    }
    return out;
}

// The tone drops from 115 Hz towards 55 Hz while it fades, and low-passed noise adds the knock at
// the start.
std::vector<float> Thud(const Context& c, Noise& noise)
{
    std::vector<float> out(std::size_t(c.frames));
    Osc body;
    Decay drop(0.03, c.pitch), bodyEnv(0.07, c.pitch), knockEnv(0.02, c.pitch);
    Rise rise(0.002, c.pitch);
    Svf lp;
    lp.Tune(220.0 * c.pitch, 0.8);
    for (auto& o : out) {
        const float tone = body.Next(c.pitch * (55.0 + 60.0 * drop.Next())) * rise.Next() * bodyEnv.Next();
        o = tone + lp.Process(noise.White()).low * knockEnv.Next() * 0.6f;
    }
    return out;
}

// Seven pings of random note and spacing, each quieter than the one before, from 1.0 down to 0.4.
// They are added into one buffer, so a ping rings on under those that follow.
std::vector<float> Sparkle(const Context& c, Noise& noise)
{
    std::vector<float> out(std::size_t(c.frames), 0.0f);
    // Pentatonic notes from C6 up: any order of them sounds friendly.
    constexpr std::array<double, 6> notes{1046.5, 1174.7, 1318.5, 1568.0, 1760.0, 2093.0};
    double start = 0.0;
    for (int k = 0; k < 7; ++k) {
        // The upper bound stays just under 6 because Uniform can return it; 5.999 still truncates
        // to 5, the last note.
        const double hz = notes[std::size_t(int(noise.Uniform(0.0f, 5.999f)))] * c.pitch;
        const float amp = 1.0f - 0.1f * float(k);
        // start counts seconds at pitch 1 and is divided by the pitch here. The last ping begins
        // at most 0.6 s in, inside the recipe's 0.9 s.
        const int64_t first = int64_t(start / c.pitch * Fs);
        // The fundamental starts at a random phase and so seldom at zero; the 1 ms rise below
        // hides that step.
        Osc fundamental(noise.Uniform(0.0f, 1.0f)), partial;
        Decay env(0.12, c.pitch);
        Rise rise(0.001, c.pitch);
        // 0.12 s decays below -80 dB in a second; the ping stops there.
        const int64_t last = std::min<int64_t>(c.frames, first + int64_t(1.1 / c.pitch * Fs));
        for (int64_t i = first; i < last; ++i)
            out[std::size_t(i)] += amp * env.Next() * rise.Next() * (fundamental.Next(hz) + 0.25f * partial.Next(hz * 2.76));
        start += noise.Uniform(0.06f, 0.1f);
    }
    return out;
}

// The tone glides up from 180 Hz towards 260 Hz, while a 9 Hz wobble of up to 12 % fades out. The
// noise goes unused, but the parameter has to stay for the function to fit Recipe::make.
std::vector<float> Boing(const Context& c, Noise&)
{
    std::vector<float> out(std::size_t(c.frames));
    Osc o1, o2;
    Decay env(0.2, c.pitch), glide(0.15, c.pitch), wobbleEnv(0.25, c.pitch);
    Osc wobble;
    Rise rise(0.003, c.pitch);
    for (auto& o : out) {
        const double w = 1.0 + 0.12 * wobbleEnv.Next() * wobble.Next(9.0 * c.pitch);
        const double hz = c.pitch * (180.0 + 80.0 * (1.0 - glide.Next())) * w;
        o = env.Next() * rise.Next() * (o1.Next(hz) + 0.3f * o2.Next(hz * 2.0));
    }
    return out;
}

std::vector<float> Chime(const Context& c, Noise&)
{
    std::vector<float> out(std::size_t(c.frames));
    // The three arrays go together by index: partial k has its own ratio, loudness and decay time,
    // and higher partials die sooner. At the highest pitch, 4, the top partial is about 21940 Hz,
    // just under half the sample rate, so a larger ratio would fold back as a false tone.
    constexpr std::array<double, 4> ratio{1.0, 2.0, 3.0, 4.16};
    constexpr std::array<float, 4> amp{1.0f, 0.4f, 0.2f, 0.1f};
    constexpr std::array<double, 4> decay{0.6, 0.35, 0.2, 0.12};
    std::array<Osc, 4> osc{};
    std::vector<Decay> env;
    for (double d : decay)
        env.emplace_back(d, c.pitch);
    Rise rise(0.002, c.pitch);
    for (auto& o : out) {
        float s = 0;
        for (std::size_t k = 0; k < ratio.size(); ++k)
            s += amp[k] * env[k].Next() * osc[k].Next(1318.5 * c.pitch * ratio[k]);
        o = s * rise.Next();
    }
    return out;
}

// Six harmonics, each weaker than the one below (1, 0.35, 0.19 and so on), under a low-pass.
// Vibrato, tremolo, rise and release keep their real-time speed whatever the pitch; only the tone,
// the filter and the total length follow it.
std::vector<float> Buzz(const Context& c, Noise&)
{
    std::vector<float> out(std::size_t(c.frames));
    std::array<Osc, 6> harmonic{};
    std::array<float, 6> weight{};
    for (std::size_t n = 0; n < weight.size(); ++n)
        weight[n] = float(1.0 / std::pow(double(n + 1), 1.5));
    Osc vibrato, tremolo;
    Svf lp;
    lp.Tune(900.0 * c.pitch, 0.7);
    Rise rise(0.04, 1.0);
    const double total = c.Duration();
    for (int64_t i = 0; i < c.frames; ++i) {
        const double t = double(i) / Fs;
        const double hz = 160.0 * c.pitch * (1.0 + 0.03 * vibrato.Next(6.0));
        float s = 0;
        for (std::size_t n = 0; n < harmonic.size(); ++n)
            s += harmonic[n].Next(hz * double(n + 1)) * weight[n];
        const float level = 0.85f + 0.15f * tremolo.Next(11.0);
        // The release covers the last 0.15 s. At pitch 4 the whole buzz lasts 0.15 s, so it
        // overlaps the rise and shapes the full sound.
        const float release = t > total - 0.15 ? float(Smooth((total - t) / 0.15)) : 1.0f;
        out[std::size_t(i)] = lp.Process(s * level * rise.Next() * release).low;
    }
    return out;
}

// A looped bed of low noise with 16 bubbles added on top. The bubbles go in after the loop is
// folded, so the cross-fade does not touch them.
std::vector<float> Bubbling(const Context& c, Noise& noise)
{
    const int64_t n = c.frames;
    Svf bed;
    bed.Tune(380.0 * c.pitch, 0.7);
    double swell = 0;
    auto out = LoopedTexture(n, [&](bool control, double u) {
        if (control)
            swell = 0.75 + 0.25 * std::sin(2.0 * Pi * 2.0 * u);
        return float(bed.Process(noise.White()).low * 0.35 * swell);
    });
    // Bubbles are laid on a circle: one that starts near the end finishes at the start.
    for (int b = 0; b < 16; ++b) {
        // Uniform can return exactly 1, which would give n; the remainder brings that back to 0.
        const int64_t at = int64_t(noise.Uniform(0.0f, 1.0f) * float(n)) % n;
        const double f0 = noise.Uniform(250.0f, 700.0f) * c.pitch;
        const double life = noise.Uniform(0.02f, 0.045f) / c.pitch;
        const double rise = noise.Uniform(0.3f, 0.7f);
        const float amp = noise.Uniform(0.35f, 1.0f);
        Osc tone;
        // life has already been divided by the pitch, so the envelope gets a pitch of 1 to avoid
        // applying it twice.
        Decay env(life, 1.0);
        Rise attack(0.002, 1.0);
        // After seven lifetimes the envelope is below a thousandth, so stopping there leaves no
        // audible step.
        const int64_t span = int64_t(life * 7.0 * Fs);
        for (int64_t k = 0; k < span; ++k) {
            // Each bubble's tone climbs by 30 to 70 % of its starting frequency per lifetime.
            const double hz = f0 * (1.0 + rise * (double(k) / Fs) / life);
            out[std::size_t((at + k) % n)] += amp * env.Next() * attack.Next() * tone.Next(hz);
        }
    }
    return out;
}

// Noise in a band that wanders around 500 Hz. The filter sweeps make 2 and 3 cycles per loop and
// the gust makes 1; whole numbers are needed here for the loop to close smoothly.
std::vector<float> Wind(const Context& c, Noise& noise)
{
    Svf bp, lp;
    lp.Tune(2500.0 * c.pitch, 0.7);
    double gust = 0;
    return LoopedTexture(c.frames, [&](bool control, double u) {
        if (control) {
            bp.Tune(c.pitch * (500.0 + 250.0 * std::sin(2.0 * Pi * 2.0 * u) + 150.0 * std::sin(2.0 * Pi * 3.0 * u + 1.0)), 0.8);
            gust = 0.6 + 0.4 * (0.5 + 0.5 * std::sin(2.0 * Pi * u));
        }
        return float(lp.Process(bp.Process(noise.White()).band).low * gust);
    });
}

// Deep noise and a little mid-range grit share one level that rolls 16 times per loop, or 8 times
// a second at pitch 1.
std::vector<float> Rumble(const Context& c, Noise& noise)
{
    Svf low, mid, soft;
    low.Tune(180.0 * c.pitch, 0.8);
    mid.Tune(600.0 * c.pitch, 1.2);
    soft.Tune(2000.0 * c.pitch, 0.7);
    double roll = 0;
    return LoopedTexture(c.frames, [&](bool control, double u) {
        if (control)
            roll = 0.8 + 0.2 * std::sin(2.0 * Pi * 16.0 * u);
        // The two noise draws stand in separate statements so that their order is fixed. Inside
        // one expression the compiler could choose the order, and the samples could differ between
        // builds.
        const float deep = low.Process(noise.White()).low;
        const float grit = mid.Process(noise.White()).band * 0.25f;
        return float(soft.Process(float((deep + grit) * roll)).low);
    });
}

// One row of the table. texture tells Generate to leave the ends alone because the function has
// already made them loop.
struct Recipe {
    std::string_view name;
    double seconds;   // at pitch 1
    bool texture;
    std::vector<float> (*make)(const Context&, Noise&);
};

const std::array<Recipe, 12>& Recipes()
{
    // The array size must match the number of rows: too many do not compile, but too few leave an
    // empty row with a null function. The table is static, so pointers from Find stay valid.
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

// Mixes the name's characters, then the pitch in thousandths, so 1.0 adds 1000. Pitches that round
// to the same thousandth share a noise sequence. The pitch must already be clamped, because
// rounding NaN or infinity gives no defined number.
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

float SynthEffects::ClampPitch(float pitch)
{
    // std::clamp would pass NaN through, so NaN and the infinities become 1 first.
    return std::isfinite(pitch) ? std::clamp(pitch, 0.25f, 4.0f) : 1.0f;
}

// The length at the clamped pitch, at least one frame, or 0 for an unknown recipe. "pop" at pitch
// 2 is 0.14 / 2 * 44100 = 3087 frames, and Generate returns exactly that many samples.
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
    // Clamped before the seed and the context are made, so pitch 10 gives the same samples as
    // pitch 4.
    pitch = ClampPitch(pitch);
    Noise noise(Seed(recipe, pitch));
    Context c{double(pitch), LengthFrames(recipe, pitch)};
    std::vector<float> out = r->make(c, noise);

    // Textures skip these fades, which would cut an audible dip into each pass of the loop.
    if (!r->texture) {
        // One-shots open and close at exactly zero, so they never click, looped or not.
        const int64_t in = std::min<int64_t>(c.frames / 4, int64_t(Fs * 0.001));
        // Normally 220 frames, with 44 for the opening, but never more than a quarter of the
        // sound, so the two fades cannot meet. "click" at pitch 4 has 441 frames and fades out
        // over 110.
        const int64_t fadeOut = std::min<int64_t>(c.frames / 4, int64_t(Fs * 0.005));
        for (int64_t i = 0; i < in; ++i)
            out[std::size_t(i)] *= float(Smooth(double(i) / double(in)));
        for (int64_t i = 0; i < fadeOut; ++i)
            out[std::size_t(c.frames - 1 - i)] *= float(Smooth(double(i) / double(fadeOut)));
    }
    // The peak is measured after the fades, so the loudest sample that remains lands on PeakLevel:
    // a peak of 1.25 gives a scale of 0.4. Near silence is set to zero rather than divided by a
    // tiny number.
    float peak = 0.0f;
    for (float s : out)
        peak = std::max(peak, std::fabs(s));
    const float scale = peak > 1e-6f ? PeakLevel / peak : 0.0f;
    for (float& s : out)
        s *= scale;
    return out;
}

} // namespace engine
