// Layout of the KYC page.
#include "client/wallet/ui_kyc_detail_page_layout.h"

#include "client/shell/page_text_entry.h"
#include "client/style/lobby_style.h"
#include "client/ui_toolkit/kelmir_input_field.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input.h"

namespace Kelmir::UI {

using Engine::GameObject;
using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;
namespace Metrics = Style::Metrics;
namespace TextSize = Style::TextSize;

// Builds the KYC page: the picture and a line of explanation, then two cards in the same place,
// and the support strip below. It fills the references and the two state colours that the page's
// setUserData later uses to write the PAN, name and status and to switch between the cards. The
// page component is created first because the click bindings need it as their target. Nothing here
// reads the session, so the texts for number and name start empty.
UIKycDetailPage* BuildUIKycDetailPage(GameObject* parent) {
    auto* root = PageRoot(parent, "KycDetailPage");
    auto* page = root->AddComponent<UIKycDetailPage>();
    auto* header = Header(root, "KYC details", Metrics::HeaderHeight);
    auto* back = UiFactory::CreateButton(header, "BackButton", "<", Palette::PrimaryDeep);
    UiFactory::Rect(back->gameObject())->Place({0, 1}, {24, -24}, {72, 72});
    Engine::BindClick(*back, page, &UIKycDetailPage::OnBackButton, "UIKycDetailPage.OnBackButton");

    // The placeholder colour stands in until the page has downloaded a profile picture and sets
    // the sprite.
    auto* picture = UiFactory::CreateImage(root, "ProfileImage", Palette::PicturePlaceholder);
    picture->type = Engine::ImageType::Rounded;
    // Half of the 160 side, which rounds the square into a circle.
    picture->cornerRadius = 80;
    picture->rectTransform()->Place({0.5f, 1}, {0, -160}, {160, 160});
    page->profileImage = picture;
    Label(root, "Why", "Winnings are paid out once your PAN is verified.", {0.5f, 1}, {0, -336}, {672, 40},
          TextSize::Small, Muted)
        ->alignment = Engine::TextAnchor::MiddleCenter;

    // Not verified yet: the PAN to send.
    // The hint fits one line at the caption size; the field and the button keep apart below it.
    auto* verify = CardPanel(root, "VerifyPANSection", 400, 360);
    Label(verify, "Title", "Verify your PAN", {0, 1}, {32, -24}, {600, 44}, TextSize::Body, Ink)->bold = true;
    // Ends at 72 + 60 = 132 from the card's top, 8 above the field at 140.
    Label(verify, "Hint", "The name on your PAN must be the full name of your profile.", {0, 1}, {32, -72},
          {608, 60}, TextSize::Caption, Muted);
    auto* field = UiFactory::CreateImage(verify, "PanField", Palette::Field);
    field->type = Engine::ImageType::Rounded;
    field->cornerRadius = 20;
    field->rectTransform()->Place({0.5f, 1}, {0, -140}, {608, 84});
    auto* input = UiFactory::CreateInputField<Utilities::KelmirInputField>(field->gameObject(),
                                                                           "PanNumberInput", "ABCDE1234F");
    // Centred in the 608 by 84 box, this leaves 20 at either side, equal to the corner radius, and
    // 4 above and below.
    UiFactory::Rect(input->gameObject())->Place({0.5f, 0.5f}, {0, 0}, {568, 76});
    if (auto* image = input->GetComponent<Engine::Image>()) image->color = Palette::Field;
    // The text component is styled only if the input has one; the reference is tested before use.
    if (auto* text = input->textComponent.get()) {
        text->color = Ink;
        text->fontSize = TextSize::Heading;
    }
    input->contentType = Engine::InputField::ContentType::Alphanumeric;
    input->characterLimit = 12;  // room for a blank either side, which is trimmed
    input->caretColor = Purple;
    page->panNumberInput = input;
    // Anchored to the card's bottom while the field hangs from its top, so the card's height sets
    // the space between them.
    auto* submit =
        ButtonAt(verify, "SubmitButton", "Verify PAN", {0.5f, 0}, {0, 24}, {608, Metrics::TouchTarget});
    // Bound to the handler that checks the length, not to RequestPANVerification, which would send
    // whatever the field holds.
    Engine::BindClick(*submit, page, &UIKycDetailPage::OnSubmitPANButtonClick,
                      "UIKycDetailPage.OnSubmitPANButtonClick");
    page->verifyPANSection = verify;

    // Verified: the PAN and the name on record.
    auto* verified = CardPanel(root, "VerifiedPANSection", 400, 220);
    // This text and colour are only the starting state: setUserData rewrites both when a PAN is on
    // file, to tell a verified one from one under review.
    auto* badge = Label(verified, "Badge", "PAN verified", {0, 1}, {32, -24}, {400, 44}, TextSize::Body,
                        Style::Palette::Success);
    badge->bold = true;
    page->panStatusText = badge;
    // The page takes its two state colours from here, so its own code needs no palette. Left
    // unset, the status would be drawn in whatever a default Color is.
    page->verifiedColor = Style::Palette::Success;
    page->reviewColor = Style::Palette::GoldDeep;
    Label(verified, "NumberCaption", "PAN", {0, 1}, {32, -84}, {200, 40}, TextSize::Small, Muted);
    // Right-aligned against the card's edge, opposite its caption; setUserData fills it with the
    // masked number.
    page->panNumber = Label(verified, "PanNumber", "", {1, 1}, {-32, -84}, {400, 40}, TextSize::Body, Ink);
    page->panNumber->alignment = Engine::TextAnchor::MiddleRight;
    page->panNumber->bold = true;
    Label(verified, "NameCaption", "Name", {0, 1}, {32, -140}, {200, 40}, TextSize::Small, Muted);
    page->panName = Label(verified, "PanName", "", {1, 1}, {-32, -140}, {440, 40}, TextSize::Body, Ink);
    page->panName->alignment = Engine::TextAnchor::MiddleRight;
    // Hidden from the start while the entry card stays active, so the page has one card showing
    // even before the first setUserData.
    verified->SetActive(false);
    page->verifiedPANSection = verified;

    // The button's own text is empty and its colour is the page's, so the label below is what the
    // player sees and the whole strip is the touch area.
    auto* help = UiFactory::CreateButton(root, "HelpButton", "", Palette::PageBackground);
    UiFactory::Rect(help->gameObject())->Place({0.5f, 1}, {0, -780}, {672, Metrics::TouchTarget});
    auto* helpText = Label(help->gameObject(), "Caption", "Trouble verifying? Chat with support",
                           {0.5f, 0.5f}, {0, 0}, {600, 48}, TextSize::Small, Purple);
    helpText->alignment = Engine::TextAnchor::MiddleCenter;
    Engine::BindClick(*help, page, &UIKycDetailPage::OnHelpButton, "UIKycDetailPage.OnHelpButton");
    EquipTextEntry(page);
    return page;
}

}  // namespace Kelmir::UI
