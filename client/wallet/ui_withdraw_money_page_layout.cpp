// Layout of the withdrawal page.
#include "client/wallet/ui_withdraw_money_page_layout.h"

#include <string>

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

namespace {

// Builds the withdrawal page as a column of cards, from the winnings through the amount, the
// accounts and the summary down to the submit button. The page component is added before them,
// since labels, toggles and buttons are stored in its fields and their events are bound to its
// methods. The winnings and account titles start empty and the summary starts at zero; the page
// fills them once it is shown. Tops and heights are numbers that must be changed together.
constexpr const char* Rupee = "\xE2\x82\xB9";
constexpr float SummaryRow = 40;

// A payout account's row: the choice toggle, the title and a detail line, and the add button.
struct AccountRow {
    // The struct only carries the pointers from AccountRowAt to the page's fields; it does not own
    // the widgets.
    Engine::Toggle* toggle = nullptr;
    Engine::Text* title = nullptr;
    Engine::Text* detail = nullptr;
    Engine::Button* add = nullptr;
};

AccountRow AccountRowAt(GameObject* card, const std::string& name, float top) {
    AccountRow row;
    // The toggle starts off and has no label of its own, as the title beside it names the account.
    // Nothing here ties the two rows' toggles together: the page's OnBankToggle and OnUPIToggle
    // switch each other's off.
    row.toggle = UiFactory::CreateToggle(card, name + "Toggle", "", false);
    UiFactory::Rect(row.toggle->gameObject())->Place({0, 1}, {32, -top}, {64, 64});
    if (auto* box = row.toggle->gameObject()->Find("Background"))
        box->GetComponent<Engine::Image>()->color = Palette::Field;
    if (row.toggle->graphic) row.toggle->graphic->color = Purple;
    row.title = Label(card, name + "Title", "", {0, 1}, {112, -top + 4}, {400, 40}, TextSize::Body, Ink);
    row.title->bold = true;
    // With top 72 the title starts at 68 and is 40 high, so it ends at 108, just where this line
    // begins.
    row.detail =
        Label(card, name + "Detail", "", {0, 1}, {112, -top - 36}, {520, 32}, TextSize::Small, Muted);
    row.add =
        ButtonAt(card, name + "AddButton", "+ Add", {1, 1}, {-32, -top}, {140, 64}, Palette::Field, Purple);
    if (auto* text = row.add->gameObject()->Find("Text"))
        text->GetComponent<Engine::Text>()->fontSize = TextSize::Small;
    return row;
}

Engine::Text* SummaryLine(GameObject* card, const std::string& name, const char* caption, float top,
                          bool strong = false) {
    auto* left = Label(card, name + "Caption", caption, {0, 1}, {32, -top}, {400, SummaryRow},
                       strong ? TextSize::Body : TextSize::Small, strong ? Ink : Muted);
    left->bold = strong;
    // The starting text equals FormatAmount(0), so a line reads the same before the first summary
    // as after a refused one.
    auto* value = Label(card, name, std::string(Rupee) + "00.00", {1, 1}, {-32, -top}, {240, SummaryRow},
                        strong ? TextSize::Body : TextSize::Small, strong ? Purple : Ink);
    value->alignment = Engine::TextAnchor::MiddleRight;
    value->bold = strong;
    return value;
}

}  // namespace

UIWithdrawMoneyPage* BuildUIWithdrawMoneyPage(GameObject* parent) {
    auto* root = PageRoot(parent, "WithdrawMoneyPage");
    auto* page = root->AddComponent<UIWithdrawMoneyPage>();
    auto* header = Header(root, "Withdraw", Metrics::HeaderHeight);
    auto* back = UiFactory::CreateButton(header, "BackButton", "<", Palette::PrimaryDeep);
    UiFactory::Rect(back->gameObject())->Place({0, 1}, {24, -24}, {72, 72});
    Engine::BindClick(*back, page, &UIWithdrawMoneyPage::OnBackButton, "UIWithdrawMoneyPage.OnBackButton");

    // The cards start at 144, 272, 496 and 796 with heights of 112, 200, 276 and 248, which leaves
    // gaps of 16, 24 and 24; the submit button follows at 1068, 24 below the last. A new height in
    // one card moves every start after it.
    auto* winnings = CardPanel(root, "WinningsCard", 144, 112);
    Label(winnings, "Caption", "Winnings", {0, 0.5f}, {32, 12}, {360, 40}, TextSize::Body, Ink)->bold = true;
    Label(winnings, "Hint", "What you can withdraw", {0, 0.5f}, {32, -24}, {360, 32}, TextSize::Small, Muted);
    page->winAmount =
        Label(winnings, "WinAmount", "", {1, 0.5f}, {-32, 0}, {260, 56}, TextSize::Amount, Purple);
    page->winAmount->alignment = Engine::TextAnchor::MiddleRight;
    page->winAmount->bold = true;

    auto* amount = CardPanel(root, "AmountCard", 272, 200);
    Label(amount, "Caption", "Amount to withdraw", {0, 1}, {32, -20}, {400, 40}, TextSize::Body, Ink)->bold =
        true;
    auto* field = UiFactory::CreateImage(amount, "AmountField", Palette::Field);
    field->type = Engine::ImageType::Rounded;
    field->cornerRadius = 20;
    field->rectTransform()->Place({0.5f, 1}, {0, -68}, {608, 88});
    Label(field->gameObject(), "Rupee", Rupee, {0, 0.5f}, {24, 0}, {40, 64}, TextSize::Heading, Ink)->bold =
        true;
    auto* input = UiFactory::CreateInputField<Utilities::KelmirInputField>(field->gameObject(),
                                                                           "WithdrawMoney", "Amount");
    // The input lies on the field image to the right of the sign, which ends at 24 + 40 = 64, and
    // takes the image's colour so that the two look like one box.
    UiFactory::Rect(input->gameObject())->Place({0, 0.5f}, {72, 0}, {520, 80});
    if (auto* box = input->GetComponent<Engine::Image>()) box->color = Palette::Field;
    if (auto* text = input->textComponent.get()) {
        text->color = Ink;
        text->fontSize = TextSize::Heading;
    }
    input->contentType = Engine::InputField::ContentType::DecimalNumber;
    input->keyboardType = Engine::KeyboardType::DecimalPad;
    // Nine characters hold the largest amount with its decimals, 25000.00, which takes eight.
    input->characterLimit = 9;
    input->caretColor = Purple;
    page->withdrawMoney = input;
    {
        // The listeners hold a Ref and test it, so a change reported after the page is gone is
        // ignored.
        Engine::Ref<UIWithdrawMoneyPage> self(page);
        input->onValueChanged.AddListener(
            [self](const std::string& text) {
                if (self) self->OnTextChanged(text);
            },
            "UIWithdrawMoneyPage.OnTextChanged");
        input->onEndEdit.AddListener(
            [self](const std::string& text) {
                if (self) self->OnTextChangeEnd(text);
            },
            "UIWithdrawMoneyPage.OnTextChangeEnd");
    }
    // The limits are written out here, so this text must follow MinimumAmount and MaximumAmount.
    Label(amount, "Limits", std::string("From ") + Rupee + "1 to " + Rupee + "25,000 at a time", {0, 1},
          {32, -164}, {600, 32}, TextSize::Small, Muted);

    auto* accounts = CardPanel(root, "AccountsCard", 496, 276);
    Label(accounts, "Caption", "Send to", {0, 1}, {32, -20}, {400, 40}, TextSize::Body, Ink)->bold = true;
    // Rows at 72 and 160 have toggles 64 high, which end at 136 and 224; the accounts caption at
    // 236 comes below both.
    AccountRow bank = AccountRowAt(accounts, "Bank", 72);
    AccountRow upi = AccountRowAt(accounts, "Upi", 160);
    page->bankToggle = bank.toggle;
    page->bankBtnTitle = bank.title;
    page->bankDetailsTitle = bank.detail;
    // The page keeps the button's object rather than the button, because it only shows and hides
    // it; the click is bound below.
    page->addBankBtn = bank.add->gameObject();
    page->upiToggle = upi.toggle;
    page->upiBtnTitle = upi.title;
    page->addUpiBtn = upi.add->gameObject();
    // The page has no field for a UPI detail line and shows the UPI ID in the title, so this label
    // stays hidden.
    upi.detail->gameObject()->SetActive(false);
    Engine::BindClick(*bank.add, page, &UIWithdrawMoneyPage::OnAddBankAccount,
                      "UIWithdrawMoneyPage.OnAddBankAccount");
    Engine::BindClick(*upi.add, page, &UIWithdrawMoneyPage::OnLinkUPI, "UIWithdrawMoneyPage.OnLinkUPI");
    {
        Engine::Ref<UIWithdrawMoneyPage> self(page);
        bank.toggle->onValueChanged.AddListener(
            [self](bool on) {
                if (self) self->OnBankToggle(on);
            },
            "UIWithdrawMoneyPage.OnBankToggle");
        upi.toggle->onValueChanged.AddListener(
            [self](bool on) {
                if (self) self->OnUPIToggle(on);
            },
            "UIWithdrawMoneyPage.OnUPIToggle");
    }
    page->accountsCaption =
        Label(accounts, "AccountsCaption", "", {0, 1}, {32, -236}, {608, 32}, TextSize::Caption, Muted);

    // Lines start at 24, 64, 104, 144 and 184; the last ends at 224, which leaves 24 below it in a
    // card of 248.
    auto* summary = CardPanel(root, "SummaryCard", 796, 5 * SummaryRow + 48);
    page->requestAmount = SummaryLine(summary, "RequestAmount", "Amount", 24);
    page->taxableAmount = SummaryLine(summary, "TaxableAmount", "Taxable amount", 24 + SummaryRow);
    page->tdsAmount = SummaryLine(summary, "TdsAmount", "TDS (tax deducted at source)", 24 + 2 * SummaryRow);
    page->chargesAmount = SummaryLine(summary, "ChargesAmount", "Charges", 24 + 3 * SummaryRow);
    page->netWithdrawalAmount =
        SummaryLine(summary, "NetWithdrawalAmount", "You receive", 24 + 4 * SummaryRow, true);

    auto* withdraw = ButtonAt(root, "WithdrawButton", "Withdraw", {0.5f, 1}, {0, -1068}, {672, 100});
    // Off from the start; UpdateWithdrawButtonInteractable turns it on once a visible toggle is
    // on.
    withdraw->interactable = false;
    page->withdrawBtn = withdraw;
    Engine::BindClick(*withdraw, page, &UIWithdrawMoneyPage::OnSubmitButtonClick,
                      "UIWithdrawMoneyPage.OnSubmitButtonClick");
    EquipTextEntry(page);
    return page;
}

}  // namespace Kelmir::UI
