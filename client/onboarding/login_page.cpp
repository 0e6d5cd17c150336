// LoginPage: the code request and the terms links.
#include "client/onboarding/login_page.h"

#include "client/backend/api_manager.h"
#include "client/backend/data_models/root_response.h"
#include "client/backend/session_manager.h"
#include "client/host/host_channel.h"
#include "client/shell/auth_view_controller.h"
#include "client/shell/page_text_entry.h"
#include "client/shell/ui_loading_screen.h"
#include "client/shell/ui_toast.h"
#include "client/style/onboarding_style.h"
#include "client/ui_toolkit/input_field_extra_ui.h"
#include "client/ui_toolkit/kelmir_input_field.h"
#include "client/ui_toolkit/status_bar_manager.h"
#include "engine/core/log.h"
#include "engine/ui/event_system.h"

namespace Kelmir::UI {

using Engine::Log;
using Networking::APIManager;
using Networking::Session::SessionManager;
namespace Models = Networking::DataModels;

namespace {

// Opens the link under the pointer of a rich text.
class LinkClickHandler : public Engine::Component, public Engine::PointerHandler {
    ENGINE_REFS(LinkClickHandler, label)

public:
    Engine::Ref<Engine::Text> label;
    std::function<void(const std::string&)> onLink;

    // Claims the press, so that the click on the text is handled by this component.
    bool HandlesPress() const override { return true; }
    void OnPointerClick(Engine::PointerEventData& e) override {
        if (!label || !onLink) return;
        // A click on plain text between the links yields no link and is ignored. Otherwise the id
        // from the link tag is passed on, not a URL.
        if (auto link = label->LinkAt(e.position)) onLink(*link);
    }
};

}  // namespace

// Walks the text one character at a time, reading the byte length from the lead byte. Characters
// of one to three bytes count as one unit, and four-byte ones as two, because UTF-16 stores them
// as a surrogate pair. For example, the bytes C3 A9 add 1, and a sequence starting with F0 adds 2.
size_t Utf16Length(const std::string& utf8) {
    size_t units = 0;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The last alternative covers bytes that cannot start a character, such as a stray
        // continuation byte: they count as one unit and advance by one, so the loop always moves
        // forward.
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return units;
}

std::optional<std::string> LoginPage::CheckRequest(const std::string& mobile, bool accepted,
                                                   bool tncAccepted) {
    // Only the length is tested here; the restriction to digits comes from the content type that
    // Create gives the field.
    if (Utf16Length(mobile) != 10) return "Please enter a valid mobile number";
    if (!accepted) return "Please confirm your age and residance";
    if (!tncAccepted) return "Please accept terms and conditions";
    return std::nullopt;
}

void LoginPage::Show() {
    UIPageBase::Show();
    StatusBarManager::ToggleStatusBar(false);
}

void LoginPage::Start() {
    UIPageBase::Start();
    // The flag keeps a second handler from being added to the same text, which would open each
    // link twice. It is set only once the text exists.
    if (linkHandlerAttached || !termsOfServiceText) return;
    linkHandlerAttached = true;
    auto* handler = termsOfServiceText->gameObject()->AddComponent<LinkClickHandler>();
    handler->label = termsOfServiceText;
    Engine::Ref<LoginPage> self(this);
    handler->onLink = [self](const std::string& link) {
        if (self) self->HandleLinkClick(link);
    };
}

// Maps the link ids used in the markup built by Create, "tnc" and "pp", to the addresses delivered
// with the session's init data. Without that data, or for another id, nothing opens. A new link
// needs both a tag there and a branch here.
void LoginPage::HandleLinkClick(const std::string& link) {
    const auto& init = SessionManager::GetInstance().InitData();
    if (!init) return;
    std::string url;
    if (link == "tnc")
        url = init->cms.tnc;
    else if (link == "pp")
        url = init->cms.privacy_policy;
    else
        return;
    if (auto* host = Native::HostChannel::Current()) host->OpenURL(url);
}

void LoginPage::OnOTPSignInButtonClick() {
    std::string mobile = mobileNumber ? mobileNumber->text() : std::string();
    if (auto problem =
            CheckRequest(mobile, acceptToggle && acceptToggle->isOn(), tncToggle && tncToggle->isOn())) {
        UIToast::ShowError(*problem);
        return;
    }
    if (!APIManager::Instance) return;
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Show();
    // Shared ownership lets the session keep the request beyond this call. It is stored before
    // sending, so the number is already in the session when the code page opens.
    auto request = std::make_shared<Models::OTPLogin>();
    request->mobile = mobile;
    SessionManager::GetInstance().SetPreOTPData(request);
    // The callbacks capture nothing from the page and reach the loading screen and the page
    // controller through their instances, testing each for null.
    APIManager::Instance->OTPLogin(
        *request,
        [](const std::string& text) {
            // Hidden before the reply is examined, because both outcomes stay among the sign-in
            // pages: either the code page opens or the user remains here with an error.
            if (UILoadingScreen::Instance) UILoadingScreen::Instance->Hide();
            auto response = Models::RootResponse<>::FromJson(text);
            if (response && response->success) {
                if (AuthViewController::Instance)
                    AuthViewController::Instance->ShowPage(UIPageType::VERIFYOTP);
                return;
            }
            std::string msg = response ? response->msg : std::string();
            UIToast::ShowError(msg);
            Log::Error("Success: status = " + std::string(response && response->success ? "True" : "False") +
                       " err =" + (response ? response->err_code : std::string()) + "  message = " + msg);
        },
        [](const std::string& message) {
            if (UILoadingScreen::Instance) UILoadingScreen::Instance->Hide();
            Log::Error(message);
            UIToast::ShowError(message);
        });
}

LoginPage* LoginPage::Create(Engine::GameObject* parent) {
    using namespace OnboardingStyle;
    using Engine::UiFactory;
    auto* root = PageRoot(parent, "LoginPage");
    Title(root, 150, "Sign in to play real-money Ludo");

    auto* card = CardPanel(root, "LoginCard", 400, 720);
    auto* heading = Label(card, "Heading", "Enter your mobile number", 48, 38, Ink);
    heading->bold = true;
    Label(card, "Hint", "We will send you a 4 digit code to verify it", 100, 26);

    auto* prefix = UiFactory::CreateText(card, "CountryCode", "+91", 34, Ink);
    prefix->alignment = Engine::TextAnchor::MiddleCenter;
    prefix->rectTransform()->Place({0, 1}, {32, -160}, {100, 96});
    auto* mobile = Input<Utilities::KelmirInputField>(card, "MobileNumber", "Mobile number", 160);
    UiFactory::Rect(mobile->gameObject())->Place({1, 1}, {-32, -160}, {496, 96});
    mobile->contentType = Engine::InputField::ContentType::IntegerNumber;
    mobile->keyboardType = Engine::KeyboardType::PhonePad;
    // Matches the length CheckRequest demands. The "+91" beside the field is a separate text and
    // is not part of the number that is sent.
    mobile->characterLimit = 10;
    auto* decoration = mobile->gameObject()->AddComponent<Utilities::InputFieldExtraUI>();
    (void)decoration;

    // Builds a 64-unit box with its caption as a separate text. The caption starts at 112, which
    // is 16 past the box's right edge (32 + 64). It takes no pointer hits, so only the box itself
    // switches the toggle.
    auto toggle = [&](const std::string& name, const std::string& text, float y) {
        auto* t = UiFactory::CreateToggle(card, name, "", false);
        UiFactory::Rect(t->gameObject())->Place({0, 1}, {32, -y}, {64, 64});
        auto* label = UiFactory::CreateText(card, name + "Label", text, 26, Ink);
        label->alignment = Engine::TextAnchor::MiddleLeft;
        label->raycastTarget = false;
        label->rectTransform()->Place({0, 1}, {112, -y}, {528, 64});
        return t;
    };
    auto* accept = toggle("AcceptToggle", "I am 18+ and not a resident of a restricted state", 300);
    auto* tnc = toggle("TncToggle", "I accept the terms and the privacy policy", 384);

    // The ids in the link tags must stay equal to the strings compared in HandleLinkClick, or a
    // tap on the link does nothing.
    auto* terms =
        UiFactory::CreateText(card, "TermsOfServiceText",
                              "By continuing you agree to our <link=\"tnc\"><color=#4624A1><b>Terms & "
                              "Conditions</b></color></link> and <link=\"pp\"><color=#4624A1><b>Privacy "
                              "Policy</b></color></link>.",
                              24, Muted);
    terms->alignment = Engine::TextAnchor::MiddleCenter;
    terms->rectTransform()->Place({0.5f, 1}, {0, -476}, {608, 80});

    // The button is 96 tall and so ends at 680, leaving 40 units free at the bottom of the
    // 720-unit card.
    auto* send = PrimaryButton(card, "OTPSignInButton", "Get OTP", 584);

    auto* page = root->AddComponent<LoginPage>();
    page->termsOfServiceText = terms;
    page->mobileNumber = mobile;
    page->acceptToggle = accept;
    page->tncToggle = tnc;
    Engine::BindClick(*send, page, &LoginPage::OnOTPSignInButtonClick, "LoginPage.OnOTPSignInButtonClick");
    EquipTextEntry(page);
    return page;
}

}  // namespace Kelmir::UI
