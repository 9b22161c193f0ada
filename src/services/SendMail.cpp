/*
 * Turns the device's details into an encoded mailto link and hands it, or a store link, to the URL
 * opener. The link builder reads the device, lays the values out as plain text and encodes the
 * finished text in one go, so nothing is escaped twice. Mail and rating both set the same
 * preference to 1 before the link is opened. Package name and mailbox are read from the settings
 * once, at construction.
 */
#include "services/SendMail.hpp"

#include <vector>

#include "match/PrefKeys.hpp"
#include "platform/device/Device.hpp"
#include "platform/net/UrlOpener.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/settings/Settings.hpp"
#include "platform/storage/Prefs.hpp"

namespace {

// Returns at least one part, even for empty text, so callers may read index 0 unchecked.
// Neighbouring separators give empty parts: "a--b" split at '-' is "a", "", "b".
std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t to = text.find(at, from);
        parts.push_back(text.substr(from, to == std::string::npos ? std::string::npos : to - from));
        if (to == std::string::npos) return parts;
        from = to + 1;
    }
}

}  // namespace

SendMail::SendMail()
    : PackageName(ef::Settings::current().ratePackage), email(ef::Settings::current().feedbackMailbox) {}

std::string SendMail::MyEscapeURL(std::string_view url) {
    // Percent-encoding of the UTF-8 bytes for a query, with spaces as "+"; then every "+" (only
    // ever a space by now, since a literal "+" was encoded) becomes "%20".
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    // The bytes are taken as unsigned so that the shift below stays within kHex: 0xC3 gives index
    // 12 and then 3, written as "%C3".
    for (unsigned char c : url) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            escaped += static_cast<char>(c);
        } else if (c == ' ') {
            escaped += '+';
        } else {
            escaped += '%';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 0x0f];
        }
    }
    std::string out;
    for (char c : escaped) out += c == '+' ? std::string("%20") : std::string(1, c);
    return out;
}

std::string SendMail::feedbackBody(const std::string& productName, const std::string& deviceModel,
                                   const std::string& operatingSystem, const std::string& gameVersion) {
    // Only the text before the first slash is shown in the mail; without a slash that is the whole
    // string.
    const std::vector<std::string> os = split(operatingSystem, '/');
    const std::vector<std::string> model = split(deviceModel, ' ');
    // A one-word model names the maker only: no model word to show.
    const std::string& brand = model[0];
    const std::string modelName = model.size() > 1 ? model[1] : std::string();
    return "Please Enter your message here\n\n\n\n Game Name: " + productName +
           "\n\n\nDevice details:\n\nBrand: " + brand + "\n\nModel: " + modelName +
           "\n\nAndroid Version: " + os[0] + "\n\nGame Version: " + gameVersion +
           "\n\n________________________________\n\n";
}

std::string SendMail::feedbackLink() const {
    const std::string subject = MyEscapeURL(kProductTitle);
    const std::string body = MyEscapeURL(feedbackBody(ef::Device::productName(), ef::Device::model(),
                                                      ef::Device::operatingSystem(), ef::Device::version()));
    return "mailto:" + email + "?subject=" + subject + "&body=" + body;
}

void SendMail::EmailUs() {
    ef::Prefs::setInt(PrefKeys::RateUsRingsSet, 1);
    ef::UrlOpener::open(feedbackLink());
}

void SendMail::GiveStar() {
    ef::Prefs::setInt(PrefKeys::RateUsRingsSet, 1);
    ef::UrlOpener::open("market://details?id=" + PackageName);
}

void SendMail::HidePanel() { object().setActive(false); }
