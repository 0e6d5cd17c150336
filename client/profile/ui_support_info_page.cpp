// The support contacts: web site, WhatsApp and e-mail.
#include "client/profile/ui_support_info_page.h"

#include <cctype>
#include <cstdio>

#include "client/host/host_channel.h"
#include "client/shell/main_view_controller.h"

namespace Kelmir::UI {

namespace {

// Builds the support addresses and hands them to the host to open. The WhatsApp and e-mail
// addresses are put together afresh on each tap from the static settings, with their message text
// passed through MyEscapeURL; the web site address goes out as it stands. Without a host a tap
// does nothing.
void Open(const std::string& url) {
    if (auto* host = Native::HostChannel::Current()) host->OpenURL(url);
}

}  // namespace

std::string UISupportInfoPage::MyEscapeURL(const std::string& text) {
    // Standard form escaping writes a space as "+"; a mail or chat app shows that "+" literally.
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += "%20";
        } else {
            char hex[4];
            // Works byte by byte, so a comma becomes %2C and a two-byte UTF-8 letter becomes two
            // groups. The buffer holds exactly three characters and the terminator.
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string UISupportInfoPage::WhatsAppAddress() {
    // Only the message is escaped: "Hi, I" turns into "Hi%2C%20I".
    return whatsAppUrl + supportPhone + "?text=" + MyEscapeURL("Hi, I need help with Ludo Velmora.");
}

std::string UISupportInfoPage::EmailAddress() {
    return "mailto:" + supportEmail + "?subject=" + MyEscapeURL("Ludo Velmora Query") +
           "&body=" + MyEscapeURL("Please write your message here...");
}

void UISupportInfoPage::OnBackButton() {
    if (auto* controller = MainViewController::Instance) controller->HideTopPage();
}

void UISupportInfoPage::OnWebsiteButton() {
    Open(websiteUrl);
}

void UISupportInfoPage::OnWhatsAppButton() {
    Open(WhatsAppAddress());
}

void UISupportInfoPage::OnEmailButton() {
    Open(EmailAddress());
}

}  // namespace Kelmir::UI
