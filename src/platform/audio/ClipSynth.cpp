/*
 * Provides the filter coefficients and the whole-buffer steps for sounds computed in code. Buffers
 * are mono floats edited in place, and lengths in seconds go through samplesFor(). The loop makers
 * first fold the end of a buffer into its start, then shorten it and rotate it to a quiet
 * crossing; that order matters, as the fold relies on the original positions.
 */
#include "platform/audio/ClipSynth.hpp"

#include <algorithm>
#include <cmath>

namespace ef {

float ClipSynth::Noise::brown() {
    // The factor 0.995 lets old noise fade, so the sum cannot drift away. Only the returned value
    // is clamped; the running sum is kept as it is.
    brown_ = brown_ * 0.995f + white() * 0.09f;
    return std::clamp(brown_, -1.0f, 1.0f);
}

void ClipSynth::OnePole::setCutoff(float hz, int rate) {
    float x = std::clamp(hz, 1.0f, 0.49f * static_cast<float>(rate));
    // 1000 Hz at a rate of 48000 gives about 0.123, the share of the distance to the input covered
    // per sample.
    a_ = 1.0f - std::exp(-2.0f * kPi * x / static_cast<float>(rate));
}

void ClipSynth::Svf::set(float hz, float q, int rate) {
    // tan() grows without bound toward half the sample rate, so the cutoff stops at 0.45 of the
    // rate.
    float x = std::clamp(hz, 10.0f, 0.45f * static_cast<float>(rate));
    float g = std::tan(kPi * x / static_cast<float>(rate));
    // The floor on q limits k_ to 20 and avoids a division by zero. The filter's memory is
    // untouched, so set() can be called in mid-sound.
    k_ = 1.0f / std::max(q, 0.05f);
    a1_ = 1.0f / (1.0f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

float ClipSynth::noteHz(int midiNote) {
    // Note 69 is 440 Hz, and 12 notes double it: 81 gives 880.
    return 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f);
}

std::size_t ClipSynth::samplesFor(float seconds, int rate) {
    return seconds > 0.0f ? static_cast<std::size_t>(std::lround(seconds * static_cast<float>(rate))) : 0;
}

std::vector<float> ClipSynth::silence(float seconds, int rate) {
    return std::vector<float>(samplesFor(seconds, rate), 0.0f);
}

void ClipSynth::mixInto(std::vector<float>& dst, const std::vector<float>& src, std::size_t at, float gain) {
    if (at >= dst.size()) return;
    // Whatever would reach past the end of dst is cut off; dst does not grow.
    std::size_t n = std::min(src.size(), dst.size() - at);
    for (std::size_t i = 0; i < n; ++i) dst[at + i] += src[i] * gain;
}

void ClipSynth::normalize(std::vector<float>& samples, float peak) {
    float loudest = 0.0f;
    for (float s : samples) loudest = std::max(loudest, std::abs(s));
    // Avoids dividing by zero and blowing up near-silence.
    if (loudest <= 1e-9f) return;
    float scale = peak / loudest;
    for (float& s : samples) s *= scale;
}

void ClipSynth::saturate(std::vector<float>& samples, float drive) {
    normalize(samples, 1.0f);
    for (float& s : samples) s = softClip(drive * s);
}

void ClipSynth::addEcho(std::vector<float>& samples, int rate, float delaySeconds, float feedback,
                        float dampingHz) {
    std::size_t delay = samplesFor(delaySeconds, rate);
    if (delay == 0 || delay >= samples.size()) return;
    OnePole damp;
    damp.setCutoff(dampingHz, rate);
    // Reads samples that already contain earlier echoes, which is what makes the repeats: with
    // feedback 0.5 they come at 0.5, then 0.25, before damping.
    for (std::size_t i = delay; i < samples.size(); ++i)
        samples[i] += feedback * damp.lowpass(samples[i - delay]);
}

void ClipSynth::rotateToQuietCrossing(std::vector<float>& samples, std::size_t searchSamples) {
    std::size_t n = samples.size();
    if (n < 2) return;
    searchSamples = std::min(searchSamples, n);
    std::size_t best = 0;
    float bestScore = 1e9f;
    for (std::size_t i = 0; i < searchSamples; ++i) {
        // The buffer is treated as a ring, so the sample before index 0 is the last one.
        float before = samples[(i + n - 1) % n];
        float here = samples[i];
        // Without a sign change the spot is skipped, unless the sample is exactly zero. If none
        // qualifies, best stays 0 and nothing moves.
        if ((before < 0.0f) == (here < 0.0f) && here != 0.0f) continue;
        float score = std::abs(before) + std::abs(here);
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    std::rotate(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(best), samples.end());
}

void ClipSynth::makeLoop(std::vector<float>& samples, int rate, float crossfadeSeconds) {
    std::size_t fade = samplesFor(crossfadeSeconds, rate);
    if (samples.size() < 4 || fade == 0) {
        rotateToQuietCrossing(samples, samples.size());
        return;
    }
    // At most half the buffer, so the faded tail and the start it lands on do not overlap.
    fade = std::min(fade, samples.size() / 2);
    std::size_t length = samples.size() - fade;
    // With 10 samples and a fade of 2, samples 8 and 9 blend into 0 and 1. The new start is then
    // mostly old sample 8, which follows naturally on 7, the new last sample.
    for (std::size_t i = 0; i < fade; ++i) {
        // Equal-power blend: the material is noisy, so the two halves add like powers.
        float x = (static_cast<float>(i) + 0.5f) / static_cast<float>(fade);
        float in = std::sin(0.5f * kPi * x);
        float out = std::cos(0.5f * kPi * x);
        samples[i] = samples[i] * in + samples[length + i] * out;
    }
    samples.resize(length);
    rotateToQuietCrossing(samples, samples.size());
}

void ClipSynth::wrapLoop(std::vector<float>& samples, std::size_t loopSamples, int rate,
                         float searchSeconds) {
    if (loopSamples == 0 || loopSamples >= samples.size()) {
        rotateToQuietCrossing(samples, samplesFor(searchSeconds, rate));
        return;
    }
    // The remainder lets a tail longer than the loop wrap several times: with a loop of 100,
    // sample 230 is added to 30.
    for (std::size_t i = loopSamples; i < samples.size(); ++i)
        samples[(i - loopSamples) % loopSamples] += samples[i];
    samples.resize(loopSamples);
    rotateToQuietCrossing(samples, samplesFor(searchSeconds, rate));
}

}  // namespace ef
