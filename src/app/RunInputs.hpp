#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Autoplay.hpp"
#include "app/Cli.hpp"
#include "app/RunRecording.hpp"
#include "app/ScriptPlayer.hpp"

namespace ef {
class Engine;
}

// Everything that feeds the player's side of a run, frame by frame: the script, autoplay, or a
// recording played back; and, with --record, the recording of what was fed.
class RunInputs {
  public:
    // Reads the script or recording the options name. With --replay, `options` takes the
    // recorded seed, start scene and frame length (the replay must start where the run did).
    static std::unique_ptr<RunInputs> create(CliOptions& options, std::string& error);

    // Before each frame: `frame` counts from 0, `runTime` is the run's unscaled seconds so far,
    // `dt` the coming frame's real length. False once the run should stop (a quit step, or the
    // end of the recording being replayed).
    bool beforeFrame(ef::Engine& engine, long long frame, double runTime, double dt);
    // After the last frame: writes the recording (with --record). False when it cannot be written.
    bool finish(long long framesRun, std::string& error);

    // How long a headless run lasts when --seconds is not given: until the script's quit step,
    // otherwise kDefaultSeconds of run time, and at least kAfterLastStep past the script's last step.
    static constexpr double kDefaultSeconds = 60;
    static constexpr double kAfterLastStep = 10;
    double headlessSeconds() const;

    ScriptPlayer* script() { return script_.get(); }
    Autoplay* autoplay() { return autoplay_.get(); }
    bool replaying() const { return replay_.has_value(); }
    // Frames the replayed run lasted; 0 when not replaying.
    long long replayFrames() const { return replay_ ? replay_->frames : 0; }

  private:
    RunInputs() = default;

    std::unique_ptr<ScriptPlayer> script_;
    std::vector<ScriptStep> scriptSteps_;  // what the script player holds, to record them as they come due
    std::size_t nextStep_ = 0;
    std::unique_ptr<Autoplay> autoplay_;
    std::optional<RunRecording> replay_;
    std::size_t nextEntry_ = 0;
    std::string recordPath_;
    RunRecording record_;
};
