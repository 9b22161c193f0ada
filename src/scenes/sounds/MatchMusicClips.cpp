#include "scenes/sounds/MatchMusicClips.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/ClipSynth.hpp"
#include "scenes/sounds/GameSounds.hpp"

using ef::ClipSynth;

namespace {

constexpr int kRate = GameSounds::kSampleRate;
constexpr float kDt = 1.0f / kRate;
using Buffer = std::vector<float>;

float tAt(std::size_t i) { return static_cast<float>(i) * kDt; }

// A warm pad chord: a saw per note and a detuned one on the root, through a fixed low-pass,
// swelling over `length`. The envelope moves slowly, so it is worked out once per block.
void addPadChord(Buffer& out, float at, float length, const int (&notes)[3], float gain) {
    const std::size_t start = ClipSynth::samplesFor(at, kRate);
    const std::size_t n = std::min(out.size(), start + ClipSynth::samplesFor(length, kRate));
    ClipSynth::Osc o[4] = {ClipSynth::Osc(kRate), ClipSynth::Osc(kRate), ClipSynth::Osc(kRate),
                           ClipSynth::Osc(kRate)};
    const float hz[4] = {ClipSynth::noteHz(notes[0]), ClipSynth::noteHz(notes[1]),
                         ClipSynth::noteHz(notes[2]), ClipSynth::noteHz(notes[0]) * 1.004f};
    ClipSynth::Svf tone;
    tone.set(700.0f, 0.6f, kRate);
    constexpr std::size_t kBlock = 32;
    auto envAt = [&](std::size_t i) {
        return gain * ClipSynth::attackRelease(tAt(i - start), length, length * 0.35f, length * 0.45f);
    };
    float env = envAt(start);
    for (std::size_t block = start; block < n; block += kBlock) {
        const float next = envAt(block + kBlock);
        const float dEnv = (next - env) / kBlock;  // ramped: no steps to hear
        const std::size_t end = std::min(n, block + kBlock);
        for (std::size_t i = block; i < end; ++i) {
            tone.process(o[0].saw(hz[0]) + o[1].saw(hz[1]) + o[2].saw(hz[2]) + o[3].saw(hz[3]));
            out[i] += env * tone.low();
            env += dEnv;
        }
    }
}

// A soft bell: two inharmonic sines with a long decay.
void addBell(Buffer& out, float at, int note, float gain) {
    const std::size_t start = ClipSynth::samplesFor(at, kRate);
    const std::size_t n = std::min(out.size(), start + ClipSynth::samplesFor(2.5f, kRate));
    ClipSynth::Osc a(kRate), b(kRate);
    const float hz = ClipSynth::noteHz(note);
    for (std::size_t i = start; i < n; ++i) {
        const float t = tAt(i - start);
        out[i] += gain * ClipSynth::attackDecay(t, 0.004f, 0.7f) * (a.sine(hz) + 0.35f * b.sine(hz * 2.76f));
    }
}

// A drum: a pitch-dropping sine body and a noise skin.
void addDrum(Buffer& out, float at, float hz, float gain, ClipSynth::Noise& noise) {
    const std::size_t start = ClipSynth::samplesFor(at, kRate);
    const std::size_t n = std::min(out.size(), start + ClipSynth::samplesFor(0.6f, kRate));
    float phase = 0.0f;
    ClipSynth::OnePole skin;
    skin.setCutoff(1800.0f, kRate);
    for (std::size_t i = start; i < n; ++i) {
        const float t = tAt(i - start);
        phase += hz * (1.0f + 1.5f * ClipSynth::expDecay(t, 0.03f)) * kDt;
        out[i] += gain * (ClipSynth::sine(phase) * ClipSynth::attackDecay(t, 0.002f, 0.18f) +
                          0.35f * skin.lowpass(noise.white()) * ClipSynth::expDecay(t, 0.04f));
    }
}

}  // namespace

std::vector<float> MatchMusicClips::calm() {
    // Four chords of three seconds in F major (F, Dm, Bb, C), two bells over each.
    const float chord = 3.0f;
    const std::size_t loop = ClipSynth::samplesFor(4 * chord, kRate);
    Buffer out(loop + ClipSynth::samplesFor(2.5f, kRate), 0.0f);
    const int chords[4][3] = {{53, 57, 60}, {50, 53, 57}, {46, 50, 53}, {48, 52, 55}};
    const int bells[4][2] = {{72, 69}, {69, 65}, {70, 74}, {67, 72}};
    for (int c = 0; c < 4; ++c) {
        addPadChord(out, c * chord, chord + 1.0f, chords[c], 0.07f);
        addBell(out, c * chord + 0.5f, bells[c][0], 0.12f);
        addBell(out, c * chord + 1.8f, bells[c][1], 0.09f);
    }
    ClipSynth::wrapLoop(out, loop, kRate, 0.03f);
    ClipSynth::normalize(out, 0.45f);
    return out;
}

std::vector<float> MatchMusicClips::wave() {
    // Two bars at 140 beats a minute: a driving drum figure over a low D minor drone.
    const float beat = 60.0f / 140.0f;
    const std::size_t loop = ClipSynth::samplesFor(8 * beat, kRate);
    Buffer out(loop + ClipSynth::samplesFor(1.0f, kRate), 0.0f);
    ClipSynth::Noise noise(211);
    const float hits[] = {0, 1, 1.5f, 2, 3, 3.5f, 4, 5, 5.5f, 6, 6.5f, 7, 7.25f, 7.5f, 7.75f};
    for (float h : hits) {
        const bool down = std::fmod(h, 2.0f) == 0.0f;
        addDrum(out, h * beat, down ? 60.0f : 95.0f, down ? 0.9f : 0.5f, noise);
    }
    const int drone[3] = {38, 45, 50};  // D2, A2, D3
    addPadChord(out, 0.0f, 8 * beat + 1.0f, drone, 0.09f);
    // The seam is looked for across the first beat's half: a drum sits right on the loop point.
    ClipSynth::wrapLoop(out, loop, kRate, 0.2f);
    ClipSynth::normalize(out, 0.55f);
    return out;
}

std::vector<float> MatchMusicClips::waveCue() {
    // Two horn blasts, the second a fourth higher and longer, on a drum hit.
    const float length = 1.8f;
    Buffer out = ClipSynth::silence(length, kRate);
    ClipSynth::Svf horn;
    ClipSynth::Osc o1(kRate), o2(kRate);
    const struct {
        float at, len;
        int note;
    } blasts[] = {{0.0f, 0.45f, 50}, {0.5f, 1.2f, 55}};
    for (const auto& b : blasts) {
        const std::size_t start = ClipSynth::samplesFor(b.at, kRate);
        const std::size_t n = std::min(out.size(), start + ClipSynth::samplesFor(b.len, kRate));
        const float hz = ClipSynth::noteHz(b.note);
        for (std::size_t i = start; i < n; ++i) {
            const float t = tAt(i - start);
            const float env = ClipSynth::attackRelease(t, b.len, 0.06f, 0.25f);
            if ((i - start) % 16 == 0) horn.set(300.0f + 2200.0f * env, 0.9f, kRate);
            horn.process(o1.saw(hz) + 0.6f * o2.saw(hz * 2.003f));
            out[i] += env * horn.low();
        }
    }
    ClipSynth::Noise noise(223);
    addDrum(out, 0.5f, 55.0f, 1.2f, noise);
    ClipSynth::addEcho(out, kRate, 0.23f, 0.3f, 2000.0f);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] *= ClipSynth::attackRelease(tAt(i), length, 0.001f, 0.4f);
    ClipSynth::normalize(out, 0.8f);
    return out;
}

std::vector<float> MatchMusicClips::wingBeat() {
    // Four beats over 2.6 s: each a low whoosh of filtered noise rising and falling with the stroke.
    const float length = 2.6f;
    const float period = length / 4.0f;
    Buffer out = ClipSynth::silence(length, kRate);
    ClipSynth::Noise noise(227);
    ClipSynth::Svf air;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = tAt(i);
        const float phase = std::fmod(t, period) / period;
        // The down-stroke is the loud one: a quick swell, a slower fall.
        const float stroke = phase < 0.3f ? phase / 0.3f : std::max(0.0f, 1.0f - (phase - 0.3f) / 0.5f);
        const float env = stroke * stroke;
        if (i % 16 == 0) air.set(180.0f + 500.0f * env, 1.2f, kRate);
        air.process(noise.brown() + 0.3f * noise.white());
        out[i] = env * air.band();
    }
    ClipSynth::makeLoop(out, kRate, 0.05f);
    ClipSynth::normalize(out, 0.6f);
    return out;
}
