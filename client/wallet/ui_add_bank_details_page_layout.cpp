// Layout of the payout-account page.
#include "client/wallet/ui_add_bank_details_page_layout.h"

#include <string>

#include "client/shell/page_text_entry.h"
#include "client/style/lobby_style.h"
#include "client/ui_toolkit/kelmir_input_field.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input.h"

namespace Kelmir::UI {

using Engine::GameObject;
using Engine::InputField;
using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;
namespace Metrics = Style::Metrics;
namespace TextSize = Style::TextSize;

namespace {

// Builds the payout-account page from the top down: header, bank panel, UPI panel, note and submit
// button. The page component is added first, because each input, panel and click is then tied to
// it. Both panels start 144 below the top and so occupy the same place, which works because the
// page shows one at a time. FieldAt lays out one captioned input, and FieldStep is the distance
// from one such field to the next.
constexpr float FieldStep = 144;

// A caption over a rounded input on the card; returns the input.
InputField* FieldAt(GameObject* card, const std::string& name, const char* caption, const char* placeholder,
                    float top, int limit, InputField::ContentType type) {
    // The caption takes 36 from top and the box starts at 44, leaving a gap of 8. The box ends at
    // top + 128, so a step of 144 leaves 16 before the next caption.
    Label(card, name + "Caption", caption, {0, 1}, {32, -top}, {600, 36}, TextSize::Small, Muted);
    auto* box = UiFactory::CreateImage(card, name + "Field", Palette::Field);
    box->type = Engine::ImageType::Rounded;
    box->cornerRadius = 20;
    box->rectTransform()->Place({0.5f, 1}, {0, -top - 44}, {608, 84});
    auto* input =
        UiFactory::CreateInputField<Utilities::KelmirInputField>(box->gameObject(), name, placeholder);
    // Leaves 20 on each side, equal to the corner radius, so the text keeps clear of the rounded
    // corners.
    UiFactory::Rect(input->gameObject())->Place({0.5f, 0.5f}, {0, 0}, {568, 76});
    // The input's own background takes the box's colour, so the two look like one field.
    if (auto* image = input->GetComponent<Engine::Image>()) image->color = Palette::Field;
    if (auto* text = input->textComponent.get()) {
        text->color = Ink;
        text->fontSize = TextSize::Body;
    }
    input->characterLimit = limit;
    input->contentType = type;
    input->caretColor = Purple;
    return input;
}

}  // namespace

UIAddBankDetailsPage* BuildUIAddBankDetailsPage(GameObject* parent) {
    auto* root = PageRoot(parent, "AddBankDetailsPage");
    auto* page = root->AddComponent<UIAddBankDetailsPage>();
    auto* header = Header(root, "Payout account", Metrics::HeaderHeight);
    auto* back = UiFactory::CreateButton(header, "BackButton", "<", Palette::PrimaryDeep);
    UiFactory::Rect(back->gameObject())->Place({0, 1}, {24, -24}, {72, 72});
    Engine::BindClick(*back, page, &UIAddBankDetailsPage::OnBackButton, "UIAddBankDetailsPage.OnBackButton");

    using Type = InputField::ContentType;
    // The height is 4 * 144 + 96 = 672. The last field starts at 76 + 432 = 508 and ends at 636,
    // leaving 36 below it. A fifth field needs a larger count here and in the note's and button's
    // offsets.
    auto* bank = CardPanel(root, "BankDetails", 144, 4 * FieldStep + 96);
    Label(bank, "Title", "Bank account", {0, 1}, {32, -20}, {600, 44}, TextSize::Body, Ink)->bold = true;
    page->holderName =
        FieldAt(bank, "HolderName", "Account holder's name", "As the bank has it", 76, 60, Type::Name);
    page->accountNo = FieldAt(bank, "AccountNo", "Account number", "9 to 18 digits", 76 + FieldStep, 18,
                              Type::IntegerNumber);
    page->accountNo->keyboardType = Engine::KeyboardType::NumberPad;
    page->confirmAccountNo = FieldAt(bank, "ConfirmAccountNo", "Account number again", "The same digits",
                                     76 + 2 * FieldStep, 18, Type::IntegerNumber);
    page->confirmAccountNo->keyboardType = Engine::KeyboardType::NumberPad;
    page->confirmAccountNo->contentType = Type::IntegerNumber;
    // An IFSC has exactly 11 characters, as the placeholder shows.
    page->ifscCode = FieldAt(bank, "IfscCode", "IFSC code", "Like SBIN0001234", 76 + 3 * FieldStep, 11,
                             Type::Alphanumeric);
    page->bankDetails = bank;

    // The height is 144 + 132 = 276: the field ends at 204 and the hint runs from 216 to 248.
    auto* upi = CardPanel(root, "UpiDetails", 144, FieldStep + 132);
    Label(upi, "Title", "UPI ID", {0, 1}, {32, -20}, {600, 44}, TextSize::Body, Ink)->bold = true;
    page->upiAddress = FieldAt(upi, "UpiAddress", "Your UPI ID", "name@bank", 76, 100, Type::EmailAddress);
    page->upiAddress->keyboardType = Engine::KeyboardType::EmailAddress;
    Label(upi, "Hint", "The account behind it must be in your name.", {0, 1}, {32, -216}, {600, 32},
          TextSize::Small, Muted);
    page->upiDetails = upi;

    // The bank panel, the taller of the two, ends at 144 + 672 = 816, so the note sits at 832 and
    // stays there in either mode.
    Label(root, "ReviewNote", "We check every account before the first payout to it.", {0.5f, 1},
          {0, -(144 + 4 * FieldStep + 96 + 16)}, {672, 40}, TextSize::Small, Muted)
        ->alignment = Engine::TextAnchor::MiddleCenter;
    // At 888, which is 16 below the end of the 40 high note.
    auto* submit = ButtonAt(root, "SubmitButton", "Submit", {0.5f, 1}, {0, -(144 + 4 * FieldStep + 96 + 72)},
                            {672, 100});
    Engine::BindClick(*submit, page, &UIAddBankDetailsPage::OnSubmitButtonClick,
                      "UIAddBankDetailsPage.OnSubmitButtonClick");
    EquipTextEntry(page);
    return page;
}

}  // namespace Kelmir::UI
