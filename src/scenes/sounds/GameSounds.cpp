/*
 * Synthesises the game's sounds in code and hands them out by name as shared clips. Small helpers
 * mix clicks, knocks, scrapes, plucks and horn notes into a float buffer; the builder functions
 * layer these with filtered noise and swept tones, shape the result with envelopes and set its
 * level last. A constant table ties each name to its builder and a loop flag, and a row's position
 * in it also picks the clip's slot. Looking a name up creates its clip once, under a once flag,
 * with the samples deferred; buildAll asks for all of the samples up front, on several threads.
 */
#include "scenes/sounds/GameSounds.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/audio/ClipSynth.hpp"
#include "platform/core/Log.hpp"
#include "scenes/sounds/MatchMusicClips.hpp"

using ef::ClipSynth;

namespace {

constexpr int kRate = GameSounds::kSampleRate;
// One sample's length in seconds. Adding f * kDt to a phase advances it in whole turns, the unit
// ClipSynth::sine takes here.
constexpr float kDt = 1.0f / kRate;
constexpr float kTwoPi = 2.0f * ClipSynth::kPi;
// Filters that sweep are re-tuned every few samples: tan/exp per sample would cost the budget.
constexpr std::size_t kRetune = 16;

using Buffer = std::vector<float>;

// Time comes from the index rather than from a running sum, so rounding errors do not pile up over
// a long clip.
float tAt(std::size_t i) { return static_cast<float>(i) * kDt; }

// A metallic click: a noise tick plus a few inharmonic partials ringing briefly.
void addMetalClick(Buffer& out, float at, float hz, float gain, std::uint32_t seed) {
    ClipSynth::Noise noise(seed);
    ClipSynth::Svf tick;
    tick.set(hz * 2.2f, 1.2f, kRate);
    // The ratios are not whole numbers, which is what makes the ring sound like metal, and higher
    // partials die sooner. With hz at 1800 they lie at 1800, 4968 and 9720 Hz, with time constants
    // of 18, 10 and 5 ms.
    const float ratios[] = {1.0f, 2.76f, 5.40f};
    const float taus[] = {0.018f, 0.010f, 0.005f};
    const float amps[] = {0.5f, 0.35f, 0.2f};
    std::size_t start = ClipSynth::samplesFor(at, kRate);
    // 0.09 s is five times the longest time constant, so little is left when the click stops. The
    // clamp cuts a click that overruns the buffer, and one starting past its end adds nothing.
    std::size_t n = std::min(out.size(), start + ClipSynth::samplesFor(0.09f, kRate));
    for (std::size_t i = start; i < n; ++i) {
        float t = tAt(i - start);
        tick.process(noise.white());
        float s = tick.band() * ClipSynth::expDecay(t, 0.0025f) * 1.6f;
        for (int k = 0; k < 3; ++k)
            s += amps[k] * ClipSynth::sine(hz * ratios[k] * t) * ClipSynth::expDecay(t, taus[k]);
        // Adds to what is there instead of overwriting it, so callers can stack layers at the same
        // moment.
        out[i] += gain * s;
    }
}

// A dull knock of the gun's body or a magazine seating.
void addThunk(Buffer& out, float at, float hz, float gain, float tau) {
    std::size_t start = ClipSynth::samplesFor(at, kRate);
    std::size_t n = std::min(out.size(), start + ClipSynth::samplesFor(tau * 8.0f, kRate));
    float phase = 0.0f;
    for (std::size_t i = start; i < n; ++i) {
        float t = tAt(i - start);
        // The pitch starts at 1.6 times hz and settles within a few hundredths of a second, like a
        // struck body: 260 Hz begins at 416 Hz.
        float f = hz * (1.0f + 0.6f * ClipSynth::expDecay(t, 0.01f));
        // The phase has to be accumulated because the frequency moves; sine(f * t) would bend the
        // pitch wrongly as f changes.
        phase += f * kDt;
        out[i] += gain * ClipSynth::sine(phase) * ClipSynth::attackDecay(t, 0.0008f, tau);
    }
}

// Metal sliding on metal: band-passed noise with a rough, scraping amplitude.
void addScrape(Buffer& out, float from, float to, float hzFrom, float hzTo, float gain, std::uint32_t seed) {
    ClipSynth::Noise noise(seed);
    ClipSynth::Svf band;
    std::size_t start = ClipSynth::samplesFor(from, kRate);
    std::size_t end = std::min(out.size(), ClipSynth::samplesFor(to, kRate));
    float length = to - from;
    ClipSynth::OnePole grit;
    // Noise slowed to below about 60 Hz becomes the uneven pressure of the scrape; its absolute
    // value is used further down, so it only ever adds to the base level of 0.5.
    grit.setCutoff(60.0f, kRate);
    for (std::size_t i = start; i < end; ++i) {
        float t = tAt(i - start);
        float x = t / length;
        // Counted from start, not from zero, so the filter is tuned on the very first sample
        // whatever the start time. A sweep from 2200 to 2800 Hz stands at 2500 Hz halfway through.
        if ((i - start) % kRetune == 0) band.set(hzFrom + (hzTo - hzFrom) * x, 2.0f, kRate);
        band.process(noise.white());
        // A second noise draw keeps the roughness independent of the hiss it modulates.
        float rough = 0.5f + 2.5f * std::abs(grit.lowpass(noise.white()));
        out[i] += gain * band.band() * rough * ClipSynth::attackRelease(t, length, 0.01f, 0.02f);
    }
}

// The bed of a fire: low roar, hiss, flutter, and random crackles and snaps.
Buffer fireBed(float seconds, float popsPerSecond, float roarGain, float roarHz, std::uint32_t seed) {
    // Returns the raw bed: callers still have to close the loop and set the level.
    Buffer out = ClipSynth::silence(seconds, kRate);
    ClipSynth::Noise noise(seed);
    ClipSynth::Svf roar;
    ClipSynth::OnePole flutter;
    flutter.setCutoff(6.0f, kRate);
    ClipSynth::Svf hiss;
    hiss.set(3200.0f, 0.7f, kRate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = tAt(i);
        // The roar's cutoff drifts by 35 percent either way on a slow sine; 260 Hz wanders between
        // 169 and 351 Hz.
        if (i % kRetune == 0) roar.set(roarHz * (1.0f + 0.35f * ClipSynth::sine(0.45f * t)), 0.7f, kRate);
        roar.process(noise.white());
        hiss.process(noise.white());
        float f = 1.0f + 3.0f * flutter.lowpass(noise.white());
        out[i] = roarGain * roar.low() * f + 0.04f * hiss.band();
    }
    // Crackles: short resonant pops of random size; a few big snaps among them.
    ClipSynth::Noise events(seed * 7919u + 13u);
    float t = 0.0f;
    while (true) {
        // Exponentially distributed gaps make the pops fall at random, as independent events do,
        // averaging popsPerSecond. The factor 0.999 keeps the logarithm's argument above zero, so
        // the longest gap is about 6.9 / popsPerSecond, or 0.43 s at 16 pops a second.
        t += -std::log(1.0f - events.uniform() * 0.999f) / popsPerSecond;
        if (t >= seconds) break;
        float size = events.uniform();
        bool snap = size > 0.93f;
        // Cubing the size makes most pops faint and a few loud: size 0.5 gives about 0.16 and size
        // 0.9 about 0.52, while a snap jumps to 0.9.
        float amp = snap ? 0.9f : 0.08f + 0.6f * size * size * size;
        float hz = snap ? 700.0f + 600.0f * events.uniform() : 1400.0f + 3800.0f * events.uniform();
        float tau = snap ? 0.006f : 0.0006f + 0.0018f * events.uniform();
        // Each pop gets a fresh filter, so no ringing carries over from the one before.
        ClipSynth::Svf pop;
        pop.set(hz, 1.5f, kRate);
        std::size_t start = ClipSynth::samplesFor(t, kRate);
        std::size_t n = std::min(out.size(), start + ClipSynth::samplesFor(tau * 7.0f, kRate));
        for (std::size_t i = start; i < n; ++i) {
            pop.process(noise.white());
            out[i] += amp * 2.5f * pop.band() * ClipSynth::expDecay(tAt(i - start), tau);
        }
    }
    return out;
}

// A sawtooth and its sub-octave, roughened by noise, run through a low-pass and a throat resonance
// side by side. The breath envelope drives loudness and brightness together.
Buffer roar() {
    const float length = 1.9f;
    Buffer out = ClipSynth::silence(length, kRate);
    ClipSynth::Noise noise(11);
    ClipSynth::OnePole jitter;
    jitter.setCutoff(12.0f, kRate);
    ClipSynth::Svf body, rasp, throat;
    rasp.set(950.0f, 0.9f, kRate);
    throat.set(620.0f, 2.5f, kRate);
    float phase = 0.0f, subPhase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = tAt(i);
        float env = ClipSynth::attackRelease(t, length, 0.22f, 0.9f);
        // The pitch swells with the breath, then sags as the roar runs out.
        float glide =
            t < 0.35f ? 70.0f + 45.0f * (t / 0.35f) : 115.0f - 50.0f * ((t - 0.35f) / (length - 0.35f));
        // Slow random jitter on the pitch keeps the voice from sounding like a steady oscillator.
        // The glide under it goes from 70 Hz to 115 Hz at 0.35 s, then down to 65 Hz at the end.
        float f = glide * (1.0f + 0.6f * jitter.lowpass(noise.white()));
        phase += f * kDt;
        // The phase must stay between 0 and 1 because the saw below is computed straight from it.
        phase -= std::floor(phase);
        // The octave below needs its own accumulator: half of the wrapped phase would jump back at
        // 0.5 and repeat at the full pitch.
        subPhase += 0.5f * f * kDt;
        subPhase -= std::floor(subPhase);
        float saw = 2.0f * phase - 1.0f;
        float sub = 2.0f * subPhase - 1.0f;
        // Swings the loudness between 0.3 and 1.7 thirty-one times a second, fast enough to be
        // heard as a growl rather than as separate beats.
        float growl = 1.0f + 0.7f * ClipSynth::sine(31.0f * t);
        rasp.process(noise.white());
        // The rasp is scaled by env here and again at the output, so the noise fades faster than
        // the voiced part.
        float source = (saw + 0.7f * sub) * growl + 1.4f * rasp.band() * env;
        // The cutoff opens from 300 Hz in silence to 2300 Hz at full envelope, so the loudest part
        // is also the brightest.
        if (i % kRetune == 0) body.set(300.0f + 2000.0f * env, 0.8f, kRate);
        body.process(source);
        throat.process(source);
        out[i] = (body.low() + 0.8f * throat.band()) * env;
    }
    // Saturation comes before normalising: how hard it bites depends on the level going in, and it
    // changes the peaks that the final gain is based on.
    ClipSynth::saturate(out, 3.0f);
    ClipSynth::normalize(out, 0.9f);
    return out;
}

Buffer breath() {
    const float length = 2.3f, fade = 0.3f;
    Buffer out = ClipSynth::silence(length, kRate);
    ClipSynth::Noise noise(23);
    ClipSynth::Svf whoosh;
    ClipSynth::OnePole rumble, turbulence;
    rumble.setCutoff(140.0f, kRate);
    turbulence.setCutoff(9.0f, kRate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = tAt(i);
        // Two sines of unrelated speed move the cutoff between about 350 and 1850 Hz, so the
        // stream does not pulse regularly.
        if (i % kRetune == 0)
            whoosh.set(1100.0f + 500.0f * ClipSynth::sine(0.8f * t) + 250.0f * ClipSynth::sine(2.3f * t),
                       0.6f, kRate);
        whoosh.process(noise.white());
        float flutter = 1.0f + 4.0f * turbulence.lowpass(noise.white());
        out[i] =
            (whoosh.low() * 0.9f + whoosh.band() * 0.3f) * flutter + 2.5f * rumble.lowpass(noise.white());
    }
    // The loop is closed before the level is set, so normalising sees the samples as they will be
    // played. The same order holds for the other looping clips here.
    ClipSynth::makeLoop(out, kRate, fade);
    ClipSynth::normalize(out, 0.8f);
    return out;
}

Buffer dragonDie() {
    const float length = 2.4f;
    Buffer out = ClipSynth::silence(length, kRate);
    ClipSynth::Noise noise(37);
    ClipSynth::Svf f1, f2, rasp, tone;
    f1.set(700.0f, 4.0f, kRate);
    f2.set(1150.0f, 5.0f, kRate);
    rasp.set(1300.0f, 0.8f, kRate);
    float phase = 0.0f;
    // A shriek that falls away exponentially from 330 Hz to 60 Hz, trembling harder as the
    // dragon weakens.
    float glide = 330.0f;
    // The per-sample factor is the Nth root of 60 / 330, N being the clip's length in samples, so
    // N multiplications bring 330 Hz down to 60 Hz exactly at the end, apart from rounding.
    const float fall = std::pow(60.0f / 330.0f, 1.0f / static_cast<float>(out.size()));
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = tAt(i);
        float x = t / length;
        glide *= fall;
        // The tremble deepens from 2 to 12 percent. As x itself grows with t, its speed climbs
        // from 5 to about 11 swings a second, not just to 8.
        float f = glide * (1.0f + (0.02f + 0.1f * x) * ClipSynth::sine((5.0f + 3.0f * x) * t));
        float env = ClipSynth::attackRelease(t, length, 0.05f, 1.4f);
        phase += f * kDt;
        phase -= std::floor(phase);
        // The depth is 3 radians at full envelope; dividing by two pi gives about 0.48 turns,
        // since phases are counted in turns. It shrinks with the envelope, so the cry dulls as it
        // fades.
        float index = 3.0f * env / kTwoPi;  // modulation depth in turns
        float fm = ClipSynth::sine(phase + index * ClipSynth::sine(phase));
        // From 60 percent of the clip, 1.44 s in, the level is chopped between 0.2 and 1 fourteen
        // times a second.
        float gurgle = x > 0.6f ? 1.0f - 0.8f * (0.5f + 0.5f * ClipSynth::sine(14.0f * t)) : 1.0f;
        rasp.process(noise.white());
        float source = (fm + 0.6f * rasp.band()) * gurgle;
        f1.process(source);
        f2.process(source);
        // The final low-pass closes from 3500 to 1000 Hz along the clip, on top of the falling
        // pitch.
        if (i % kRetune == 0) tone.set(3500.0f - 2500.0f * x, 0.7f, kRate);
        tone.process(source * 0.4f + f1.band() * 1.5f + f2.band() * 1.0f);
        out[i] = tone.low() * env;
    }
    ClipSynth::saturate(out, 1.6f);
    ClipSynth::normalize(out, 0.9f);
    return out;
}

// Four layers share one time line: a crack of a few milliseconds, a boom, a low thump and a slower
// tail. Echoes are added to their sum.
Buffer shot() {
    const float length = 1.4f;
    Buffer out = ClipSynth::silence(length, kRate);
    ClipSynth::Noise noise(41);
    ClipSynth::OnePole crackHp;
    crackHp.setCutoff(2500.0f, kRate);
    ClipSynth::Svf boomLp, tailLp;
    boomLp.set(1400.0f, 0.7f, kRate);
    tailLp.set(380.0f, 0.7f, kRate);
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = tAt(i);
        // One noise sample feeds all three filters, so crack, boom and tail are the same burst
        // heard in different bands.
        float w = noise.white();
        boomLp.process(w);
        tailLp.process(w);
        float crack = crackHp.highpass(w) * ClipSynth::expDecay(t, 0.004f) * 1.4f;
        float boom = boomLp.low() * ClipSynth::attackDecay(t, 0.0015f, 0.07f) * 2.5f;
        // The thump drops from 115 to 45 Hz, most of the way within a tenth of a second.
        float f = 45.0f + 70.0f * ClipSynth::expDecay(t, 0.04f);
        phase += f * kDt;
        float thump = ClipSynth::sine(phase) * ClipSynth::attackDecay(t, 0.001f, 0.1f);
        // The tail's clock runs 20 ms behind the crack's, and its slow attack lets it swell after
        // the bang instead of blurring it.
        float tail = tailLp.low() * ClipSynth::attackDecay(t - 0.02f, 0.05f, 0.35f) * 2.0f;
        out[i] = crack + boom + 0.9f * thump + tail;
    }
    // Reflections from the village: a near wall, then the far hills.
    ClipSynth::addEcho(out, kRate, 0.13f, 0.3f, 1500.0f);
    // This pass works on a buffer that already holds the first echo, so that is reflected too. The
    // lower cutoff makes the later reflection duller.
    ClipSynth::addEcho(out, kRate, 0.41f, 0.25f, 600.0f);
    // The closing fade must follow the echoes, which would otherwise still be sounding when the
    // clip stops.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] *= ClipSynth::attackRelease(tAt(i), length, 0.0005f, 0.4f);
    ClipSynth::saturate(out, 1.5f);
    ClipSynth::normalize(out, 0.95f);
    return out;
}

Buffer bolt() {
    Buffer out = ClipSynth::silence(0.55f, kRate);
    addMetalClick(out, 0.005f, 1800.0f, 0.8f, 51);  // handle up
    // The scrape ends at 0.17 s, just when the next click sounds, so the slide is heard running
    // into its stop. The forward stroke meets its click at 0.35 s in the same way.
    addScrape(out, 0.06f, 0.17f, 2200.0f, 2800.0f, 0.35f, 52);
    addMetalClick(out, 0.17f, 2400.0f, 0.9f, 53);  // bolt back against its stop
    addScrape(out, 0.26f, 0.35f, 2800.0f, 2000.0f, 0.3f, 54);
    addMetalClick(out, 0.35f, 1600.0f, 0.8f, 55);  // forward, chambering
    addMetalClick(out, 0.44f, 1200.0f, 1.0f, 56);  // handle down, locked
    // A knock at the same instant gives the high click some weight. Each noisy layer has its own
    // seed, so the clicks do not share one noise pattern.
    addThunk(out, 0.44f, 260.0f, 0.6f, 0.02f);
    ClipSynth::normalize(out, 0.85f);
    return out;
}

Buffer reload() {
    // The last layer, a knock at 1.03 s lasting eight times 0.02 s, ends at 1.19 s, inside the
    // buffer. Moving events later means lengthening it, or they are cut off.
    Buffer out = ClipSynth::silence(1.25f, kRate);
    addMetalClick(out, 0.005f, 1400.0f, 0.7f, 61);  // magazine catch
    addScrape(out, 0.04f, 0.26f, 1900.0f, 1300.0f, 0.4f, 62);
    addThunk(out, 0.55f, 180.0f, 0.9f, 0.03f);  // new magazine seated
    addMetalClick(out, 0.55f, 1000.0f, 0.8f, 63);
    addMetalClick(out, 0.63f, 1300.0f, 0.5f, 64);  // palm tap
    addMetalClick(out, 0.88f, 2300.0f, 0.8f, 65);  // bolt back
    addScrape(out, 0.93f, 1.02f, 2700.0f, 2000.0f, 0.3f, 66);
    addMetalClick(out, 1.03f, 1300.0f, 0.9f, 67);  // bolt home
    addThunk(out, 1.03f, 250.0f, 0.5f, 0.02f);
    ClipSynth::normalize(out, 0.85f);
    return out;
}

Buffer click() {
    Buffer out = ClipSynth::silence(0.07f, kRate);
    ClipSynth::Noise noise(71);
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = tAt(i);
        // A quick chirp from 1900 down to 1200 Hz gives the click its snap.
        phase += (1200.0f + 700.0f * ClipSynth::expDecay(t, 0.006f)) * kDt;
        out[i] = ClipSynth::sine(phase) * ClipSynth::attackDecay(t, 0.0008f, 0.012f) +
                 0.3f * noise.white() * ClipSynth::expDecay(t, 0.0015f);
        // This second envelope takes the tail down by the end of the 0.07 s buffer, where a cut
        // would make a tick of its own.
        out[i] *= ClipSynth::attackRelease(t, 0.07f, 0.0005f, 0.02f);
    }
    ClipSynth::normalize(out, 0.7f);
    return out;
}

Buffer keyClick() {
    Buffer out = ClipSynth::silence(0.09f, kRate);
    ClipSynth::Noise noise(81);
    ClipSynth::Svf strike;
    strike.set(3000.0f, 1.0f, kRate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = tAt(i);
        strike.process(noise.white());
        // Type bar hitting the platen, the key's ring and the carriage's dull knock.
        float s = 2.0f * strike.band() * ClipSynth::expDecay(t, 0.004f) +
                  0.25f * ClipSynth::sine(2100.0f * t) * ClipSynth::expDecay(t, 0.012f) +
                  0.2f * ClipSynth::sine(3700.0f * t) * ClipSynth::expDecay(t, 0.008f) +
                  0.6f * ClipSynth::sine(170.0f * t) * ClipSynth::attackDecay(t, 0.001f, 0.015f);
        float t2 = t - 0.035f;
        // A second, softer strike 35 ms after the first. It reuses the filter, which has been fed
        // noise all along, and the test keeps it silent until then.
        if (t2 >= 0.0f) s += 0.8f * strike.band() * ClipSynth::expDecay(t2, 0.003f);
        out[i] = s * ClipSynth::attackRelease(t, 0.09f, 0.0003f, 0.02f);
    }
    ClipSynth::normalize(out, 0.7f);
    return out;
}

Buffer fireCrackle() {
    Buffer out = fireBed(3.3f, 16.0f, 0.9f, 260.0f, 91);
    ClipSynth::makeLoop(out, kRate, 0.3f);
    ClipSynth::normalize(out, 0.75f);
    return out;
}

Buffer playerBurning() {
    // The same bed as the distant fire, but with about twice the pops and a louder, much brighter
    // roar, 900 Hz against 260 Hz.
    Buffer out = fireBed(2.8f, 34.0f, 1.6f, 900.0f, 97);
    ClipSynth::makeLoop(out, kRate, 0.3f);
    ClipSynth::normalize(out, 0.85f);
    return out;
}

// A brassy FM note: brightness follows the envelope, like a horn.
void addBrass(Buffer& out, float at, float hz, float length, float gain) {
    std::size_t start = ClipSynth::samplesFor(at, kRate);
    std::size_t n = std::min(out.size(), start + ClipSynth::samplesFor(length, kRate));
    float phase = 0.0f;
    // Envelope and vibrato move slowly: worked out once per block, ramped in between.
    float env = 0.0f, step = hz * kDt;
    for (std::size_t block = start; block < n; block += kRetune) {
        // Time is taken at the end of the block, because the samples in it ramp towards that
        // value; the start is where the previous block's ramp arrived.
        float t = tAt(block + kRetune - start);
        float target = ClipSynth::attackRelease(t, length, 0.04f, length * 0.7f);
        // Vibrato of 0.6 percent at 5 Hz, faded in over the first 0.4 s as a player would.
        float vib = 1.0f + 0.006f * ClipSynth::sine(5.0f * t) * std::min(t / 0.4f, 1.0f);
        float targetStep = hz * vib * kDt;
        float dEnv = (target - env) / kRetune, dStep = (targetStep - step) / kRetune;
        std::size_t end = std::min(n, block + kRetune);
        for (std::size_t i = block; i < end; ++i) {
            env += dEnv;
            step += dStep;
            phase += step;
            // One subtraction is enough, since a step is a small fraction of a turn.
            if (phase >= 1.0f) phase -= 1.0f;
            // The modulation index runs from 0.8 to 3 radians with the envelope, converted to
            // turns; a larger index means more overtones, hence the brassier peak.
            float index = (0.8f + 2.2f * env) * (1.0f / kTwoPi);
            out[i] += gain * env * ClipSynth::sine(phase + index * ClipSynth::sine(phase));
        }
    }
}

Buffer gameOver() {
    const float length = 3.4f;
    Buffer out = ClipSynth::silence(length, kRate);
    // Three falling notes, then a low minor chord over a drum hit.
    addBrass(out, 0.0f, ClipSynth::noteHz(67), 0.5f, 0.5f);   // G4
    // Notes start 0.35 s apart but last 0.5 s, so each overlaps the next by 0.15 s and the line
    // sounds joined.
    addBrass(out, 0.35f, ClipSynth::noteHz(63), 0.5f, 0.5f);  // Eb4
    addBrass(out, 0.7f, ClipSynth::noteHz(60), 0.5f, 0.5f);   // C4
    // C3, G3 and Eb4 start together at 1.05 s and end at 3.35 s, just inside the clip. The quieter
    // gain leaves room for three notes and the drum at once.
    for (int note : {48, 55, 63}) addBrass(out, 1.05f, ClipSynth::noteHz(note), 2.3f, 0.35f);
    ClipSynth::Noise noise(101);
    ClipSynth::OnePole lp;
    lp.setCutoff(500.0f, kRate);
    std::size_t hit = ClipSynth::samplesFor(1.05f, kRate);
    float phase = 0.0f;
    // The drum is mixed in from the moment the chord starts, so hit must keep the chord's time.
    // Its pitch falls from 85 to 55 Hz.
    for (std::size_t i = hit; i < out.size(); ++i) {
        float t = tAt(i - hit);
        phase += (55.0f + 30.0f * ClipSynth::expDecay(t, 0.05f)) * kDt;
        out[i] += 0.8f * ClipSynth::sine(phase) * ClipSynth::attackDecay(t, 0.002f, 0.45f) +
                  0.6f * lp.lowpass(noise.white()) * ClipSynth::expDecay(t, 0.08f);
    }
    ClipSynth::addEcho(out, kRate, 0.19f, 0.3f, 2500.0f);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] *= ClipSynth::attackRelease(tAt(i), length, 0.001f, 0.6f);
    ClipSynth::normalize(out, 0.85f);
    return out;
}

Buffer playerCry() {
    const float length = 1.4f;
    Buffer out = ClipSynth::silence(length, kRate);
    ClipSynth::Noise noise(111);
    ClipSynth::OnePole jitter, glottal;
    jitter.setCutoff(20.0f, kRate);
    glottal.setCutoff(2500.0f, kRate);
    // Formants of an open "aah".
    ClipSynth::Svf f1, f2, f3;
    f1.set(800.0f, 6.0f, kRate);
    f2.set(1200.0f, 7.0f, kRate);
    f3.set(2600.0f, 9.0f, kRate);
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = tAt(i);
        // The pitch leaps from 300 to 450 Hz in 0.12 s, then sinks to 270 Hz by the end.
        float pitch =
            t < 0.12f ? 300.0f + 150.0f * (t / 0.12f) : 450.0f - 180.0f * ((t - 0.12f) / (length - 0.12f));
        pitch *= 1.0f + 0.03f * ClipSynth::sine(6.5f * t) + 0.5f * jitter.lowpass(noise.white());
        phase += pitch * kDt;
        // The pulse below compares the phase with 0.35, so it must be wrapped. It spends 35
        // percent of a turn at 1 and 65 percent at -0.54, which averages to almost zero and feeds
        // the filters no constant offset.
        phase -= std::floor(phase);
        // Strained voice: a sharp glottal pulse plus breath.
        float pulse = glottal.lowpass(phase < 0.35f ? 1.0f : -0.54f) + 0.25f * noise.white();
        // The three formants filter the same pulse side by side and are summed, so their weights
        // can be set separately.
        f1.process(pulse);
        f2.process(pulse);
        f3.process(pulse);
        float voice = f1.band() + 0.7f * f2.band() + 0.35f * f3.band();
        out[i] = voice * ClipSynth::attackRelease(t, length, 0.04f, 0.6f);
    }
    ClipSynth::saturate(out, 1.8f);
    ClipSynth::normalize(out, 0.85f);
    return out;
}

Buffer hit() {
    const float length = 0.4f;
    Buffer out = ClipSynth::silence(length, kRate);
    ClipSynth::Noise noise(121);
    ClipSynth::OnePole lp, hp;
    lp.setCutoff(600.0f, kRate);
    hp.setCutoff(3000.0f, kRate);
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = tAt(i);
        float w = noise.white();
        // A falling thud from 130 to 40 Hz carries the weight; the noise layers only colour its
        // first moments.
        phase += (40.0f + 90.0f * ClipSynth::expDecay(t, 0.03f)) * kDt;
        float s = ClipSynth::sine(phase) * ClipSynth::attackDecay(t, 0.001f, 0.07f) +
                  2.0f * lp.lowpass(w) * ClipSynth::expDecay(t, 0.03f) +
                  0.4f * hp.highpass(w) * ClipSynth::expDecay(t, 0.003f);
        out[i] = s * ClipSynth::attackRelease(t, length, 0.0005f, 0.15f);
    }
    ClipSynth::saturate(out, 1.5f);
    ClipSynth::normalize(out, 0.9f);
    return out;
}

Buffer wind() {
    const float length = 5.0f;
    Buffer out = ClipSynth::silence(length, kRate);
    ClipSynth::Noise noise(131);
    ClipSynth::Svf band;
    ClipSynth::OnePole gust;
    gust.setCutoff(0.6f, kRate);
    float g = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = tAt(i);
        // Noise filtered down to 0.6 Hz is very weak, hence the large factors 3000 and 12 below.
        // One value drives both the filter's centre and the loudness, so a gust rises in pitch as
        // it swells.
        g = gust.lowpass(noise.white());
        if (i % kRetune == 0)
            band.set(420.0f + 180.0f * ClipSynth::sine(0.13f * t) + 3000.0f * std::abs(g), 1.6f, kRate);
        band.process(noise.white());
        out[i] = band.band() * (0.5f + 0.35f * ClipSynth::sine(0.21f * t) + 12.0f * std::abs(g));
    }
    ClipSynth::makeLoop(out, kRate, 0.8f);
    ClipSynth::normalize(out, 0.5f);
    return out;
}

// A plucked string (Karplus-Strong): cheap and unmistakably an instrument.
void addPluck(Buffer& out, std::size_t at, float hz, float gain, float seconds, ClipSynth::Noise& noise) {
    // The delay line holds one cycle of the string, so its length sets the pitch, rounded to whole
    // samples. At least two are needed because each sample is averaged with its neighbour.
    std::size_t period = std::max<std::size_t>(2, static_cast<std::size_t>(std::lround(kRate / hz)));
    Buffer line(period);
    // The string starts as noise. The generator is passed by reference, so successive plucks
    // differ slightly.
    for (float& s : line) s = noise.white();
    const std::size_t total = ClipSynth::samplesFor(seconds, kRate);
    const std::size_t n = std::min(out.size(), at + total);
    // Short linear edges: the string's own decay does the rest.
    const float attack = static_cast<float>(ClipSynth::samplesFor(0.002f, kRate));
    const std::size_t release = ClipSynth::samplesFor(0.2f, kRate);
    float previous = 0.0f;
    std::size_t here = 0;
    for (std::size_t i = at, k = 0; i < n; ++i, ++k) {
        std::size_t after = here + 1 == period ? 0 : here + 1;
        float s = line[here];
        // Averaging neighbours damps high partials faster than low ones, and 0.996 makes the whole
        // string die away. The result goes back into the line for the next cycle.
        line[here] = 0.996f * 0.5f * (s + line[after]);
        here = after;
        // Gentle low-pass on the output: a nylon string, not a harpsichord.
        previous += 0.5f * (s - previous);
        // The fade-out is measured against the full note, not the clamped end: a 0.9 s note starts
        // fading at 0.7 s. Adding release to k, rather than subtracting it from total, avoids
        // unsigned wrap-around in notes shorter than the release.
        float fade = k < attack ? static_cast<float>(k) / attack
                                : (k + release > total ? static_cast<float>(total - k) / release : 1.0f);
        out[i] += gain * previous * fade;
    }
}

Buffer menuMusic() {
    // Four bars at 120 beats a minute in D minor: Dm, Bb, C, A, then around again.
    const float bar = 2.0f;
    const std::size_t loop = ClipSynth::samplesFor(4.0f * bar, kRate);
    // The extra 1.5 s holds what rings past the loop point: the last pluck starts at 7.75 s and
    // lasts until 8.65 s.
    Buffer out(loop + ClipSynth::samplesFor(1.5f, kRate), 0.0f);
    const int roots[] = {50, 46, 48, 45};  // D3, Bb2, C3, A2
    const int chords[4][3] = {{62, 65, 69}, {58, 62, 65}, {60, 64, 67}, {57, 61, 64}};
    const int pattern[] = {0, 1, 2, 3, 2, 1, 0, 1};  // index 3 is the chord root an octave up
    ClipSynth::Noise noise(141);
    for (int b = 0; b < 4; ++b) {
        for (int step = 0; step < 8; ++step) {
            int p = pattern[step];
            // In the first bar the pattern plays 62, 65, 69, 74, 69, 65, 62, 65; the 74 is the
            // chord's 62 plus an octave.
            int note = p == 3 ? chords[b][0] + 12 : chords[b][p];
            std::size_t at = ClipSynth::samplesFor(b * bar + step * 0.25f, kRate);
            addPluck(out, at, ClipSynth::noteHz(note), step == 0 ? 0.55f : 0.4f, 0.9f, noise);
        }
    }
    // A soft pad on each bar's root and fifth, under the plucks.
    ClipSynth::Svf pad;
    pad.set(500.0f, 0.7f, kRate);
    // The oscillators live outside the bar loop, so they are not restarted when the root changes.
    ClipSynth::Osc a(kRate), b5(kRate), c(kRate);
    float rootHz[4];
    for (int k = 0; k < 4; ++k) rootHz[k] = ClipSynth::noteHz(roots[k] - 12);
    const std::size_t barSamples = ClipSynth::samplesFor(bar, kRate);
    // Five passes for four bars: the fifth covers the extra 1.5 s, and the modulo gives it the
    // first bar's root, matching what follows when the music comes round.
    for (std::size_t barStart = 0, barIndex = 0; barStart < out.size(); barStart += barSamples, ++barIndex) {
        float root = rootHz[barIndex % 4];
        std::size_t end = std::min(out.size(), barStart + barSamples);
        for (std::size_t i = barStart; i < end; ++i) {
            // The pad swells and fades within each bar, which hides the step in pitch at the bar
            // line.
            float env = ClipSynth::attackRelease(tAt(i - barStart), bar, 0.25f, 0.35f);
            // 1.4983 is seven equal-tempered semitones, a fifth. The third saw is 0.4 percent
            // sharp of the root, so the two beat slowly and the pad seems to move.
            float s = a.saw(root) + b5.saw(root * 1.4983f) + 0.6f * c.saw(root * 1.004f);
            pad.process(s);
            out[i] += 0.08f * pad.low() * env;
        }
    }
    ClipSynth::wrapLoop(out, loop, kRate, 0.03f);
    ClipSynth::normalize(out, 0.6f);
    return out;
}

// The builder is a plain function pointer, which lets the table be constexpr. The loop flag is not
// passed to the clip; callers learn it through isLoop.
struct Entry {
    std::string_view name;
    Buffer (*build)();
    bool loop;
};

// A new sound needs a row here to be found by name. Names must be unique, because the lookup stops
// at the first match.
constexpr Entry kEntries[] = {
    {GameSounds::kRoar, roar, false},
    {GameSounds::kBreath, breath, true},
    {GameSounds::kDragonDie, dragonDie, false},
    {GameSounds::kShot, shot, false},
    {GameSounds::kBolt, bolt, false},
    {GameSounds::kReload, reload, false},
    {GameSounds::kClick, click, false},
    {GameSounds::kKeyClick, keyClick, false},
    {GameSounds::kFireCrackle, fireCrackle, true},
    {GameSounds::kGameOver, gameOver, false},
    {GameSounds::kPlayerCry, playerCry, false},
    {GameSounds::kPlayerBurning, playerBurning, true},
    {GameSounds::kHit, hit, false},
    {GameSounds::kWind, wind, true},
    {GameSounds::kMenuMusic, menuMusic, true},
    {GameSounds::kMatchCalm, MatchMusicClips::calm, true},
    {GameSounds::kMatchWave, MatchMusicClips::wave, true},
    {GameSounds::kWaveCue, MatchMusicClips::waveCue, false},
    {GameSounds::kWingBeat, MatchMusicClips::wingBeat, true},
};
// Also serves as the "not found" index, one past the last row.
constexpr std::size_t kCount = std::size(kEntries);

// Each clip is made once: its samples when first played, by buildAll or in the background
// when a sound device is there, whichever comes first.
struct Slot {
    // Guards the creation of the clip object, not the synthesis of its samples.
    std::once_flag once;
    ef::AudioClipPtr clip;
};

Slot& slot(std::size_t index) {
    // Built on first use, which the language makes safe across threads, and kept until the program
    // ends, so references to a slot stay valid.
    static std::array<Slot, kCount> slots;
    return slots[index];
}

const ef::AudioClipPtr& clipAt(std::size_t index) {
    Slot& s = slot(index);
    // Several buildAll jobs and a caller of get may arrive together: one creates the clip and the
    // rest wait for it. If creation throws, the flag stays unset and a later call tries again.
    std::call_once(s.once, [&] {
        const Entry& e = kEntries[index];
        s.clip = ef::AudioClip::deferred(std::string(e.name), kRate, e.build);
    });
    return s.clip;
}

std::size_t indexOf(std::string_view name) {
    for (std::size_t i = 0; i < kCount; ++i)
        if (kEntries[i].name == name) return i;
    return kCount;
}

}  // namespace

ef::AudioClipPtr GameSounds::get(std::string_view name) {
    std::size_t index = indexOf(name);
    if (index < kCount) return clipAt(index);
    // An unknown name is logged and yields a null pointer, so callers passing a name that may not
    // be in the table must check for it.
    ef::Log::write("GameSounds: no sound named \"" + std::string(name) + "\"");
    return nullptr;
}

void GameSounds::buildAll() {
    // The clips do not depend on each other: building them side by side keeps start-up short.
    std::vector<std::future<void>> jobs;
    jobs.reserve(kCount);
    try {
        // The async policy forces a real thread for each clip, and a failure to start one surfaces
        // as system_error. The index is captured by value because the job outlives the loop step.
        for (std::size_t i = 0; i < kCount; ++i)
            jobs.push_back(std::async(std::launch::async, [i] { clipAt(i)->build(); }));
    } catch (const std::system_error&) {
        // No thread to spare: whatever was not started is built below, on this thread.
    }
    // Waits for each job; an exception thrown while building a clip comes out here.
    for (auto& job : jobs) job.get();
    // Goes over all the clips, since nothing records which ones got a thread.
    for (std::size_t i = 0; i < kCount; ++i) clipAt(i)->build();
}

const std::vector<std::string_view>& GameSounds::names() {
    // Filled once, in table order; the views point at the same text as the table's names.
    static const std::vector<std::string_view> list = [] {
        std::vector<std::string_view> v;
        for (const Entry& e : kEntries) v.push_back(e.name);
        return v;
    }();
    return list;
}

bool GameSounds::isLoop(std::string_view name) {
    std::size_t index = indexOf(name);
    // The range test comes first, so an unknown name gives false instead of reading past the
    // table.
    return index < kCount && kEntries[index].loop;
}
