#pragma once

// The revive the match offers when the lives run out, played by the rewarded-video service.
// The service publishes itself as `current` while it lives; with none, asking does nothing and
// no revive is ever earned.
class ReviveOffer {
  public:
    static inline ReviveOffer* current = nullptr;

    // The player took the offer: mark it taken and play the video.
    virtual void takeRevive() = 0;
    // The player turned the offer down.
    virtual void declineRevive() = 0;
    // A video was watched to its reward and the life not yet given back by a resume.
    virtual bool reviveEarned() const = 0;
    virtual void clearReviveEarned() = 0;

  protected:
    ~ReviveOffer() = default;
};
