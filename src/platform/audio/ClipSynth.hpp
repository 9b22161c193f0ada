#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ef {

// Small building blocks for sounds made in code: noise, oscillators, filters, envelopes and
// whole-buffer steps (normalise, echo, seamless loops). Everything is deterministic for a seed.
class ClipSynth {
  public:
    static constexpr float kPi = 3.14159265358979f;

    // xorshift noise: the same seed always gives the same sound.
    class Noise {
      public:
        explicit Noise(std::uint32_t seed = 1) : state_(seed ? seed : 0x9E3779B9u) {}
        float uniform() {  // [0, 1)
            state_ ^= state_ << 13;
            state_ ^= state_ >> 17;
            state_ ^= state_ << 5;
            return static_cast<float>(state_ >> 8) * (1.0f / 16777216.0f);
        }
        float white() { return uniform() * 2.0f - 1.0f; }  // [-1, 1)
        // Leaky integrated white noise: a deep, rumbling noise in about [-1, 1].
        float brown();

      private:
        std::uint32_t state_;
        float brown_ = 0.0f;
    };

    // Phase accumulator; one oscillator per voice.
    class Osc {
      public:
        explicit Osc(int rate) : perSample_(1.0f / static_cast<float>(rate)) {}
        // Advances by one sample at `hz` and returns the phase in [0, 1) before the step.
        float step(float hz) {
            float p = phase_;
            phase_ += hz * perSample_;
            if (phase_ >= 1.0f) phase_ -= static_cast<float>(static_cast<int>(phase_));
            return p;
        }
        float sine(float hz) { return ClipSynth::sine(step(hz)); }
        float saw(float hz) { return 2.0f * step(hz) - 1.0f; }

      private:
        float perSample_;
        float phase_ = 0.0f;
    };

    // First-order low-pass (and its high-pass complement).
    class OnePole {
      public:
        void setCutoff(float hz, int rate);
        float lowpass(float x) {
            z_ += a_ * (x - z_);
            return z_;
        }
        float highpass(float x) { return x - lowpass(x); }

      private:
        float a_ = 1.0f;
        float z_ = 0.0f;
    };

    // State-variable filter (trapezoidal form: stays stable when the cutoff sweeps).
    class Svf {
      public:
        void set(float hz, float q, int rate);
        void process(float x) {
            float v3 = x - ic2_;
            float v1 = a1_ * ic1_ + a2_ * v3;
            float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
            ic1_ = 2.0f * v1 - ic1_;
            ic2_ = 2.0f * v2 - ic2_;
            low_ = v2;
            band_ = v1;
            high_ = x - k_ * v1 - v2;
        }
        float low() const { return low_; }
        float band() const { return band_; }
        float high() const { return high_; }

      private:
        float k_ = 1.0f, a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f;
        float ic1_ = 0.0f, ic2_ = 0.0f;
        float low_ = 0.0f, band_ = 0.0f, high_ = 0.0f;
    };

    // Envelopes of time t (seconds); 0 before t = 0.
    static float expDecay(float t, float tau) { return t < 0.0f ? 0.0f : fastExp(-t / tau); }
    static float attackDecay(float t, float attack, float tau) {
        if (t < 0.0f) return 0.0f;
        if (t < attack) return t / attack;
        return fastExp(-(t - attack) / tau);
    }
    // e^x for envelopes (relative error below 1e-4); 0 below x = -87.
    static float fastExp(float x) {
        if (x < -87.0f) return 0.0f;
        if (x > 87.0f) x = 87.0f;
        float y = x * 1.44269504f;  // to a power of two
        float whole = static_cast<float>(static_cast<int>(y));
        if (whole > y) whole -= 1.0f;
        float f = y - whole;  // [0, 1)
        float p =
            1.0f + f * (0.693147f + f * (0.240227f + f * (0.0555041f + f * (0.00961813f + f * 0.00133336f))));
        auto scale = std::bit_cast<float>(static_cast<std::uint32_t>(static_cast<int>(whole) + 127) << 23);
        return p * scale;
    }
    // Rises over `attack`, holds 1 until `length - release`, then falls smoothly to 0 at `length`.
    static float attackRelease(float t, float length, float attack, float release) {
        if (t <= 0.0f || t >= length) return 0.0f;
        float rise = t < attack ? t / attack : 1.0f;
        float fall = length - t < release ? (length - t) / release : 1.0f;
        // Smoothstep edges: no corner to click on.
        return rise * rise * (3.0f - 2.0f * rise) * fall * fall * (3.0f - 2.0f * fall);
    }
    // Cheap tanh-like saturation: smooth, odd, reaches exactly +-1 from |x| = 3.
    static float softClip(float x) {
        if (x >= 3.0f) return 1.0f;
        if (x <= -3.0f) return -1.0f;
        float x2 = x * x;
        return x * (27.0f + x2) / (27.0f + 9.0f * x2);
    }
    // Sine of a phase given in turns (1 = full circle); within 0.1 % of std::sin, much faster.
    static float sine(float turns) {
        // Nearest whole turn by truncation, then a refined parabola.
        float shifted = turns + 0.5f;
        float whole = static_cast<float>(static_cast<long long>(shifted));
        if (whole > shifted) whole -= 1.0f;
        float x = turns - whole;  // [-0.5, 0.5)
        float y = 8.0f * x - 16.0f * x * (x < 0.0f ? -x : x);
        return 0.225f * (y * (y < 0.0f ? -y : y) - y) + y;
    }
    static float noteHz(int midiNote);

    static std::vector<float> silence(float seconds, int rate);
    static std::size_t samplesFor(float seconds, int rate);
    static void mixInto(std::vector<float>& dst, const std::vector<float>& src, std::size_t at, float gain);
    // Scales so the loudest sample reaches `peak` (a silent buffer stays silent).
    static void normalize(std::vector<float>& samples, float peak);
    // Warm saturation at a known strength: scales the loudest sample to 1, then soft-clips
    // with gain `drive` (1 is nearly clean, 3 is a growl).
    static void saturate(std::vector<float>& samples, float drive);
    // Feedback echo with darkening repeats (a rifle shot across rooftops).
    static void addEcho(std::vector<float>& samples, int rate, float delaySeconds, float feedback,
                        float dampingHz);
    // Turns a buffer into a seamless loop: its last `crossfadeSeconds` are blended into its start
    // (the result is that much shorter), then it is turned to begin at its quietest zero crossing
    // so a start or stop at the loop point does not click.
    static void makeLoop(std::vector<float>& samples, int rate, float crossfadeSeconds);
    // For material that is already periodic: anything past `loopSamples` is wrapped onto the
    // start, then the loop is turned to a quiet zero crossing found within `searchSeconds`.
    static void wrapLoop(std::vector<float>& samples, std::size_t loopSamples, int rate, float searchSeconds);
    // Rotates a loop to start at the quietest sign change among its first `searchSamples`.
    static void rotateToQuietCrossing(std::vector<float>& samples, std::size_t searchSamples);
};

}  // namespace ef
