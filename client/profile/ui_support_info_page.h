// UISupportInfoPage: the ways to reach support outside the app — the web site, a WhatsApp chat
// and e-mail, each opened by the system with its message ready.
// Thread safety: main thread only.
#pragma once

#include <string>

#include "client/shell/ui_page_base.h"

namespace Kelmir::UI {

class UISupportInfoPage : public UIPageBase {
    ENGINE_REFS_EXTENDS(UISupportInfoPage, UIPageBase)

public:
    // Addresses of this build (settings).
    inline static std::string websiteUrl = "https://ludovelmora.example";
    inline static std::string whatsAppUrl = "https://wa.me/";
    inline static std::string supportPhone = "919000000000";
    inline static std::string supportEmail = "support@ludovelmora.example";

    void OnBackButton() override;
    void OnWebsiteButton();
    void OnWhatsAppButton();
    void OnEmailButton();
    // URL escaping with every space as %20 (never "+").
    static std::string MyEscapeURL(const std::string& text);
    // The addresses the buttons open.
    static std::string WhatsAppAddress();
    static std::string EmailAddress();
};

}  // namespace Kelmir::UI
