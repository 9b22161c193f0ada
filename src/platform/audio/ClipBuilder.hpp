#pragma once

#include <memory>

namespace ef {

class AudioClip;

// Makes deferred clips off the main thread once there is a sound device to play them: one
// background thread builds every deferred clip offered, in the order offered, and any made
// later as they come. Without a device nothing is built ahead: a clip is made when first
// played. A clip asked for while the thread works on it waits for that build.
class ClipBuilder {
  public:
    static void offer(const std::shared_ptr<const AudioClip>& clip);
    // Called when a sound device is installed (AudioBackend::setCurrent); later calls do nothing.
    static void startBackground();
    // Whether a sound device was installed: clips are then kept whole.
    static bool deviceThere();
};

}  // namespace ef
