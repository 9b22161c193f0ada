/*
 * Feeds the player's side of a run into the engine before each frame and, when a recording path is
 * set, notes script steps and autoplay's inputs with their frame numbers. create chooses the
 * sources: a replay stands alone, while a script and autoplay may run together. beforeFrame
 * expects rising frame numbers, because its two cursors only move forward, and finish writes the
 * notes out once the last frame has run.
 */
#include "app/RunInputs.hpp"

#include <algorithm>

#include "app/StateDump.hpp"
#include "platform/storage/FileAccess.hpp"

std::unique_ptr<RunInputs> RunInputs::create(CliOptions& o, std::string& error) {
    std::unique_ptr<RunInputs> in(new RunInputs());
    if (!o.replay.empty()) {
        auto text = ef::FileAccess::readText(o.replay);
        if (!text) {
            error = "cannot read recording " + o.replay;
            return nullptr;
        }
        std::string why;
        in->replay_ = RunRecording::parse(*text, why);
        if (!in->replay_) {
            error = o.replay + ": " + why;
            return nullptr;
        }
        o.seed = in->replay_->seed;
        o.scene = in->replay_->scene;
        o.frameSeconds = static_cast<float>(in->replay_->frameSeconds);
        // The recorded script steps play through a script player of their own, so drags and
        // taps unfold over the same frames as they did.
        std::vector<ScriptStep> steps;
        for (const auto& e : in->replay_->entries)
            if (e.isScript) steps.push_back(e.step);
        in->script_ = std::make_unique<ScriptPlayer>(std::move(steps));
    } else {
        if (!o.script.empty()) {
            auto steps = readScriptFile(o.script, error, isGameCondition);
            if (!steps) return nullptr;
            // Copied before the move below empties steps; beforeFrame and headlessSeconds both
            // read this copy.
            in->scriptSteps_ = *steps;
            in->script_ = std::make_unique<ScriptPlayer>(std::move(*steps));
        }
        if (o.autoplay) {
            AutoplayStyle style;
            style.leaveMatches = o.soakSeconds > 0;
            style.carelessMatches = o.soakSeconds > 0 ? 0.6 : 0;
            in->autoplay_ = std::make_unique<Autoplay>(o.seed, style);
        }
    }
    // Read after the replay branch has changed the options, so the header holds the values this
    // run uses. An unset scene is stored as 0 because parse demands a number.
    in->recordPath_ = o.record;
    in->record_.seed = o.seed;
    in->record_.scene = o.scene.value_or(0);
    in->record_.frameSeconds = o.frameSeconds;
    return in;
}

double RunInputs::headlessSeconds() const {
    double last = 0;
    for (const ScriptStep& s : scriptSteps_) {
        if (s.kind == ScriptStep::Kind::Quit) return 1e9;  // the quit step ends it
        last = std::max(last, s.at);
    }
    // A last step at 20 gives max(60, 30) = 60 seconds, one at 55 gives 65.
    return std::max(kDefaultSeconds, scriptSteps_.empty() ? 0 : last + kAfterLastStep);
}

bool RunInputs::beforeFrame(ef::Engine& engine, long long frame, double runTime, double dt) {
    // A recording of 3 frames plays frames 0, 1 and 2 and stops at 3.
    if (replay_ && frame >= replay_->frames) return false;
    bool go = true;
    if (script_) {
        // The 1e-9 keeps a step from slipping to the next frame through rounding in runTime.
        if (!recordPath_.empty()) {
            // The same due rule the script player uses, so each step is stamped with its frame.
            while (nextStep_ < scriptSteps_.size() && scriptSteps_[nextStep_].at <= runTime + 1e-9) {
                RunRecording::Entry e;
                e.frame = frame;
                e.isScript = true;
                e.step = scriptSteps_[nextStep_++];
                record_.entries.push_back(std::move(e));
            }
        }
        go = script_->beforeFrame(engine, runTime);
    }
    if (replay_) {
        // Several entries may share a frame, so the cursor takes them all in file order.
        for (; nextEntry_ < replay_->entries.size() && replay_->entries[nextEntry_].frame <= frame;
             ++nextEntry_) {
            const auto& e = replay_->entries[nextEntry_];
            // Script entries are passed over: script_ already holds them, and they have no action.
            if (!e.isScript) e.action.apply(engine);
        }
    }
    // Autoplay acts after the script, the order a replay repeats, and is not asked on the frame
    // that quits.
    if (autoplay_ && go) {
        for (const InputAction& a : autoplay_->decide(engine, dt)) {
            a.apply(engine);
            if (!recordPath_.empty()) {
                RunRecording::Entry e;
                e.frame = frame;
                e.action = a;
                record_.entries.push_back(std::move(e));
            }
        }
    }
    return go;
}

bool RunInputs::finish(long long framesRun, std::string& error) {
    if (recordPath_.empty()) return true;
    // parse refuses a recording that lacks this count.
    record_.frames = framesRun;
    if (!ef::FileAccess::writeFileAtomic(recordPath_, record_.toText())) {
        error = "cannot write recording " + recordPath_;
        return false;
    }
    return true;
}
