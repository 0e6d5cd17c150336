// LoginPage: takes the ten-digit mobile number and the user's two consents, and asks the service
// to send a one-time code. Thread safety: main thread only.
#pragma once

#include <optional>
#include <string>

#include "client/shell/ui_page_base.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace Kelmir::UI {

class LoginPage : public UIPageBase {
    ENGINE_REFS_EXTENDS(LoginPage, UIPageBase, termsOfServiceText, mobileNumber, acceptToggle, tncToggle)

public:
    Engine::Ref<Engine::Text> termsOfServiceText;
    Engine::Ref<Engine::InputField> mobileNumber;
    Engine::Ref<Engine::Toggle> acceptToggle;
    Engine::Ref<Engine::Toggle> tncToggle;

    void Show() override;
    void HandleLinkClick(const std::string& link);
    void OnOTPSignInButtonClick();

    // The first failed check's message, in order: the number's length in UTF-16 units, the age
    // and residence consent, the terms.
    static std::optional<std::string> CheckRequest(const std::string& mobile, bool accepted,
                                                   bool tncAccepted);

    static LoginPage* Create(Engine::GameObject* parent);

protected:
    void Start() override;

private:
    bool linkHandlerAttached = false;
};

// Length of a UTF-8 text in UTF-16 code units.
size_t Utf16Length(const std::string& utf8);

}  // namespace Kelmir::UI
