#pragma once
#include <optional>
#include <string>

#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

class ShowCrossPromoGames;

// On the cross-promotion panel's loading indicator: the words it shows while the panel has no
// game buttons. While the games are on their way it says so; once a download has failed, or
// with no network, it says why, and a tap on it opens the panel again (which asks again).
class CrossPromoNotice : public ef::ComponentOf<CrossPromoNotice> {
  public:
    enum class Reason { loading, offline, failed };
    // "Loading..." stays up at least this long (real seconds), so a retry that fails at once
    // still shows the player that it tried.
    static constexpr double kLeastLoadingSeconds = 0.6;

    std::string loadingText = "Loading...";
    std::string offlineText = "Offline: connect to see more games";
    std::string failedText = "Could not load the games. Tap to try again.";
    ef::Ref<ShowCrossPromoGames> panel;  // what a retry opens again

    void say(Reason reason);
    // What it says now (a quick failure waits out the loading words first).
    Reason reason() const { return reason_; }
    const std::string& textFor(Reason reason) const;
    // A tap on the indicator: while nothing is on its way, open the panel again.
    void retry();
    void update() override;

  private:
    void show(Reason reason);

    Reason reason_ = Reason::loading;
    double loadingSince_ = -1;       // real time the loading words went up
    std::optional<Reason> pending_;  // what to say once they have been up long enough
};
