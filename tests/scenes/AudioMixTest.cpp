/*
 * Checks loudness in two stages: the limiter alone on generated tones, then the whole mix as a
 * null backend renders it. The fixture installs that backend and builds the sounds; a test adds a
 * listener, starts sources in an empty scene, steps a frame and reads the result with mixAhead.
 * Listener volume, mixer state and the current backend are shared by the process, so the fixture
 * sets them before each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioListener.hpp"
#include "platform/audio/AudioMixer.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/NullAudioBackend.hpp"
#include "platform/scene/SceneObject.hpp"
#include "scenes/sounds/GameSounds.hpp"
#include "support/SceneFixture.hpp"

namespace {

// The largest absolute sample, and 0 for an empty buffer. An empty mix would therefore pass an
// upper bound, which is why the pile-up test first asserts that it heard something.
float peak(const std::vector<float>& v) {
    float p = 0;
    for (float s : v) p = std::max(p, std::fabs(s));
    return p;
}

// A 220 Hz tone; the sample count is seconds times rate, rounded down.
std::vector<float> sine(float amplitude, float seconds, int rate = GameSounds::kSampleRate) {
    std::vector<float> v(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = amplitude *
               std::sin(2.0f * 3.14159265f * 220.0f * static_cast<float>(i) / static_cast<float>(rate));
    return v;
}

TEST(MasterLimiter, HoldsEveryLoudSampleUnderTheCeilingAndLeavesQuietSoundAlone) {
    struct Case {
        float amplitude;
        bool touched;
    };
    // 0.89 has to come through unchanged, so the ceiling cannot drop below that tone's peak
    // without failing here; 1.5 and 6.0 are beyond full scale.
    for (const Case c : {Case{0.3f, false}, Case{0.89f, false}, Case{1.5f, true}, Case{6.0f, true}}) {
        SCOPED_TRACE(c.amplitude);
        std::vector<float> in = sine(c.amplitude, 0.5f);
        std::vector<float> out = in;
        ef::MasterLimiter(GameSounds::kSampleRate).process(out);
        EXPECT_LE(peak(out), ef::AudioMixer::kLimiterCeiling + 1e-6f);
        // Vectors compare sample by sample and exactly, so even a tiny gain change counts as
        // touched.
        EXPECT_EQ(out == in, !c.touched);
    }
    // After a loud burst the gain comes back: a quiet tail is heard at full level again.
    std::vector<float> burst = sine(4.0f, 0.05f);
    std::vector<float> tail = sine(0.3f, 0.5f);
    burst.insert(burst.end(), tail.begin(), tail.end());
    // Burst and tail go through one limiter in one buffer, so the gain cut by the burst is still
    // in force when the tail begins. Only the last 2000 samples are measured, which leaves the
    // gain time to recover.
    ef::MasterLimiter(GameSounds::kSampleRate).process(burst);
    const std::vector<float> last(burst.end() - 2000, burst.end());
    EXPECT_NEAR(peak(last), 0.3f, 0.01f);
}

// Every sound of a match started in one frame at full volume: the worst pile-up a player can
// meet (a shot and its bolt while dragons roar, breathe and die over burning houses).
class AudioMixTest : public SceneFixture {
  protected:
    AudioMixTest() {
        // The backend owns itself through AudioBackend; this pointer only borrows it and is good
        // until another backend is set. The cast holds because the object installed is the one
        // made on the next line.
        audio = static_cast<ef::NullAudioBackend*>(
            &ef::AudioBackend::setCurrent(std::make_unique<ef::NullAudioBackend>()));
        ef::AudioListener::volume = 1.0f;
        ef::AudioListener::pause = false;
        ef::AudioMixer::reset();
        GameSounds::buildAll();
    }
    ~AudioMixTest() override {
        ef::AudioMixer::reset();
        ef::AudioBackend::setCurrent(nullptr);
    }
    // Each call makes its own object and source, so starting the same clip three times gives three
    // overlapping sounds instead of restarting one.
    void start(std::string_view clip, ef::AudioBus bus = ef::AudioBus::Effects) {
        auto& s = room.createObject(std::string(clip)).addComponent<ef::AudioSource>();
        s.clip = GameSounds::get(clip);
        s.loop = GameSounds::isLoop(clip);
        s.bus = bus;
        s.play();
    }
    ef::NullAudioBackend* audio = nullptr;
    ef::Scene& room = emptyScene();
};

TEST_F(AudioMixTest, CoincidingSoundsNeverReachFullScale) {
    room.createObject("ears").addComponent<ef::AudioListener>();
    for (auto name :
         {GameSounds::kShot, GameSounds::kBolt, GameSounds::kHit, GameSounds::kDragonDie,
          GameSounds::kPlayerCry, GameSounds::kPlayerBurning, GameSounds::kGameOver, GameSounds::kClick})
        start(name);
    for (int i = 0; i < 3; ++i) {
        start(GameSounds::kRoar);
        start(GameSounds::kBreath);
        start(GameSounds::kFireCrackle);
    }
    start(GameSounds::kWind, ef::AudioBus::Music);
    start(GameSounds::kMatchWave, ef::AudioBus::Music);
    start(GameSounds::kWaveCue);
    for (int i = 0; i < 3; ++i) start(GameSounds::kWingBeat);
    // By now 23 sources are playing: 8 from the first list, 9 from the first loop, wind, wave and
    // cue, and 3 wing beats.
    stepFrames(1);
    const std::vector<float> heard = audio->mixAhead(2.0f, GameSounds::kSampleRate);
    ASSERT_FALSE(heard.empty());
    EXPECT_GT(peak(heard), 0.2f);  // it is a loud moment
    const auto clipped =
        std::count_if(heard.begin(), heard.end(), [](float s) { return std::fabs(s) >= 1.0f; });
    EXPECT_EQ(clipped, 0);
    EXPECT_LE(peak(heard), ef::AudioMixer::kLimiterCeiling + 1e-6f);
}

TEST_F(AudioMixTest, ASingleLoudSoundPassesTheMasterBusUntouched) {
    room.createObject("ears").addComponent<ef::AudioListener>();
    start(GameSounds::kShot);
    stepFrames(1);
    // One sound at full volume fits in the headroom: the limiter leaves it as it is.
    EXPECT_EQ(audio->mixAhead(0.5f, GameSounds::kSampleRate, true),
              audio->mixAhead(0.5f, GameSounds::kSampleRate, false));
    // The clip plays at full volume, so even a sample at 1.0 may only come out at kHeadroom.
    EXPECT_LE(peak(audio->mixAhead(0.5f, GameSounds::kSampleRate)), ef::AudioMixer::kHeadroom + 1e-6f);
}

}  // namespace
