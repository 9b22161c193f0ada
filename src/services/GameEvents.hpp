#pragma once
#include "platform/outside/PushClient.hpp"
#include "platform/scene/Component.hpp"

// Makes sure the push-messaging and analytics client can run, switches analytics on, and
// writes push registrations and messages to the log. The first one of a run stays for the run.
class GameEvents : public ef::ComponentOf<GameEvents> {
  public:
    static GameEvents* instance;

    void awake() override;
    void onDestroy() override;

    // The client calls these from its own threads; they only write to the log, so they hold
    // nothing of a component that could die meanwhile.
    static void OnTokenReceived(ef::PushClient& sender, const ef::PushClient::TokenReceivedEventArgs& token);
    static void OnMessageReceived(ef::PushClient& sender, const ef::PushClient::MessageReceivedEventArgs& e);
};
