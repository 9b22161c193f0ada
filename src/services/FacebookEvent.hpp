#pragma once
#include <string>

#include "platform/scene/Component.hpp"

// Reports app activations to the app-events reporter: at creation and every time the
// application comes back from the background. LogEvent is for a button of the scene.
class FacebookEvent : public ef::ComponentOf<FacebookEvent> {
  public:
    void awake() override;
    void onApplicationPause(bool pauseStatus) override;

    void LogEvent();
    void LogTestingAppEvent(const std::string& loggedIn, const std::string& time, double valToSum);

  private:
    void activate();
};
