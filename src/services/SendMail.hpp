#pragma once
#include <string>
#include <string_view>

#include "platform/scene/Component.hpp"

// On the rate-us panel: writes a feedback mail with the device's details, opens the game's
// store page to rate it, and closes the panel.
class SendMail : public ef::ComponentOf<SendMail> {
  public:
    static constexpr const char* kProductTitle = "Emberfall";

    std::string PackageName;  // store page opened by GiveStar (setting ratePackage)
    std::string email;        // feedback mailbox (setting feedbackMailbox)

    SendMail();

    void EmailUs();
    void GiveStar();
    void HidePanel();

    // The mailto link EmailUs hands over, for the device as it reports itself now.
    std::string feedbackLink() const;
    // The mail's body for these device details.
    static std::string feedbackBody(const std::string& productName, const std::string& deviceModel,
                                    const std::string& operatingSystem, const std::string& gameVersion);

  private:
    static std::string MyEscapeURL(std::string_view url);
};
