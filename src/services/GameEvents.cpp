#include "services/GameEvents.hpp"

#include <string>

#include "platform/core/Log.hpp"
#include "platform/scene/SceneManager.hpp"

GameEvents* GameEvents::instance = nullptr;

void GameEvents::awake() {
    if (instance != nullptr && instance != this) {
        ef::destroy(object());
        return;
    }
    instance = this;
    ef::SceneManager::dontDestroyOnLoad(object());
    // The continuation runs on the client's worker thread: it touches only the client and the log.
    ef::PushClient::shared().checkAndFixDependenciesAsync([](ef::PushClient::DependencyStatus status) {
        ef::PushClient& client = ef::PushClient::shared();
        if (status == ef::PushClient::DependencyStatus::Available) {
            client.setAnalyticsCollectionEnabled(true);
            client.tokenReceived.subscribe(&GameEvents::OnTokenReceived);
            client.messageReceived.subscribe(&GameEvents::OnMessageReceived);
            return;
        }
        ef::Log::write("Could not resolve all " + std::string(ef::PushClient::kName) +
                       " dependencies: " + std::string(ef::PushClient::statusName(status)));
    });
}

void GameEvents::onDestroy() {
    if (instance == this) instance = nullptr;
}

void GameEvents::OnTokenReceived(ef::PushClient& /*sender*/,
                                 const ef::PushClient::TokenReceivedEventArgs& /*token*/) {
    // The token identifies this device to the push service: it is never written out.
    ef::Log::write("Received Registration Token: ");
}

void GameEvents::OnMessageReceived(ef::PushClient& /*sender*/,
                                   const ef::PushClient::MessageReceivedEventArgs& e) {
    const ef::PushClient::Message& m = e.message;
    ef::Log::write("Received a new message from: " + m.from);
    if (!m.from.empty()) ef::Log::write("from: " + m.from);
    if (m.data.empty()) return;
    ef::Log::write("data:");
    // NOLINTNEXTLINE(performance-inefficient-string-concatenation): each + appends to one temporary
    for (const auto& [key, value] : m.data) ef::Log::write("  " + key + ": " + value);
}
