// A deferred clip is made when its samples are first asked for, or by the background builder
// once a sound device is installed; without a device a length alone is counted and let go.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audio/AudioBackend.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/ClipBuilder.hpp"
#include "platform/audio/NullAudioBackend.hpp"

namespace ef {
namespace {

// Counts its builds; each takes a little while so two askers meet.
AudioClipPtr countedClip(std::atomic<int>& builds, std::size_t samples = 4410) {
    return AudioClip::deferred("counted", 22050, [&builds, samples] {
        ++builds;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return std::vector<float>(samples, 0.25f);
    });
}

TEST(AudioClipDeferred, WithoutADeviceItsLengthIsCountedOnceAndItsSamplesMadeWhenAsked) {
    if (ClipBuilder::deviceThere()) GTEST_SKIP() << "a device was installed earlier in this run";
    std::atomic<int> builds{0};
    const AudioClipPtr clip = countedClip(builds);
    EXPECT_EQ(clip->name(), "counted");
    EXPECT_EQ(clip->sampleRate(), 22050);
    EXPECT_EQ(builds.load(), 0);

    // Four threads ask for the length at once: one count, all get it.
    std::vector<std::thread> askers;
    std::atomic<int> rightLength{0};
    for (int i = 0; i < 4; ++i)
        askers.emplace_back([&] {
            if (clip->length() == 0.2f && !clip->empty()) ++rightLength;
        });
    for (auto& t : askers) t.join();
    EXPECT_EQ(builds.load(), 1);
    EXPECT_EQ(rightLength.load(), 4);
    EXPECT_FALSE(clip->built());  // only counted: the samples were let go

    // Whoever wants the samples gets them, the same number, made once more and kept.
    EXPECT_EQ(clip->samples().size(), 4410u);
    EXPECT_EQ(clip->samples()[100], 0.25f);
    EXPECT_TRUE(clip->built());
    EXPECT_EQ(clip->length(), 0.2f);
    EXPECT_EQ(builds.load(), 2);
}

// A backend that says it has a device, as the desktop player's does.
class DeviceBackend : public NullAudioBackend {
  public:
    bool hasDevice() const override { return true; }
};

TEST(AudioClipDeferred, MadeInTheBackgroundOnlyOnceADeviceIsThere) {
    std::atomic<int> builds{0};
    const AudioClipPtr before = countedClip(builds);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(before->built());  // no device: nothing is made ahead

    AudioBackend::setCurrent(std::make_unique<DeviceBackend>());
    const AudioClipPtr after = countedClip(builds);
    for (int i = 0; i < 500 && !(before->built() && after->built()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    AudioBackend::setCurrent(nullptr);
    EXPECT_TRUE(before->built());
    EXPECT_TRUE(after->built());
    EXPECT_EQ(builds.load(), 2);
    // With a device a clip is kept whole: its length comes from the samples made.
    std::atomic<int> more{0};
    const AudioClipPtr third = countedClip(more);
    EXPECT_EQ(third->length(), 0.2f);
    EXPECT_TRUE(third->built());
    EXPECT_EQ(more.load(), 1);
}

}  // namespace
}  // namespace ef
