// Layout of the wallet page.
#include "client/wallet/ui_wallet_page_layout.h"

#include "client/style/lobby_style.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace Kelmir::UI {

using Engine::GameObject;
using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;
namespace Metrics = Style::Metrics;
namespace TextSize = Style::TextSize;

namespace {

// Builds the wallet page from top to bottom: header, total card, balances card and links card. The
// page component is added first, because the amount labels and the add-money button are stored in
// its fields and the clicks are bound to its methods. Amount labels start empty and are filled by
// the page's WalletDataUpdated. The cards are placed by offsets from the top, so changing the
// height of one means moving what lies below it.
constexpr const char* Rupee = "\xE2\x82\xB9";
// The balance rows, their dividers, the balances card and the top of the links card derive from
// this height. The offsets inside BalanceRow are fixed and must fit in it: the hint ends at 56 +
// 32 = 88 of 96.
constexpr float RowHeight = 96;

// A balance row: caption and hint on the left, the amount on the right; returns the amount label.
Engine::Text* BalanceRow(GameObject* card, const std::string& name, const char* caption, const char* hint,
                         float top) {
    // Offsets down from the card's top are negative, so a row with top 112 puts its caption at
    // -126 and its hint at -168. The name is the prefix of the child objects, as in
    // DepositAmountCaption.
    Label(card, name + "Caption", caption, {0, 1}, {32, -top - 14}, {360, 40}, TextSize::Body, Ink)->bold =
        true;
    Label(card, name + "Hint", hint, {0, 1}, {32, -top - 56}, {400, 32}, TextSize::Small, Muted);
    auto* amount = Label(card, name, "", {1, 1}, {-32, -top - 24}, {150, 48}, TextSize::Body, Ink);
    amount->alignment = Engine::TextAnchor::MiddleRight;
    amount->bold = true;
    // The sign is a label of its own at a fixed place, so it does not move with the length of the
    // number: the amount takes 32 to 182 from the right edge and the sign starts at 184.
    auto* rupee =
        Label(card, name + "Rupee", Rupee, {1, 1}, {-184, -top - 24}, {28, 48}, TextSize::Body, Ink);
    rupee->alignment = Engine::TextAnchor::MiddleRight;
    return amount;
}

// A full-width row of the links card: caption left, a chevron right.
Engine::Button* LinkRow(GameObject* card, const std::string& name, const char* caption, float top) {
    auto* row = UiFactory::CreateButton(card, name, "", Palette::Card);
    UiFactory::Rect(row->gameObject())->Place({0.5f, 1}, {0, -top}, {640, Metrics::TouchTarget});
    Label(row->gameObject(), "Caption", caption, {0, 0.5f}, {24, 0}, {480, 48}, TextSize::Body, Ink);
    auto* chevron =
        Label(row->gameObject(), "Chevron", ">", {1, 0.5f}, {-24, 0}, {40, 48}, TextSize::Body, Purple);
    chevron->alignment = Engine::TextAnchor::MiddleRight;
    return row;
}

void Divider(GameObject* card, float top) {
    auto* line = UiFactory::CreateImage(card, "Divider", Palette::CardBorder);
    // The line is decoration and takes no pointer hits.
    line->raycastTarget = false;
    line->rectTransform()->Place({0.5f, 1}, {0, -top}, {608, 2});
}

}  // namespace

UIWalletPage* BuildUIWalletPage(GameObject* parent) {
    auto* root = PageRoot(parent, "WalletPage");
    auto* page = root->AddComponent<UIWalletPage>();
    auto* header = Header(root, "My Wallet", Metrics::HeaderHeight);
    auto* back = UiFactory::CreateButton(header, "BackButton", "<", Palette::PrimaryDeep);
    UiFactory::Rect(back->gameObject())->Place({0, 1}, {24, -24}, {72, 72});
    Engine::BindClick(*back, page, &UIWalletPage::OnBackButton, "UIWalletPage.OnBackButton");

    // The total and the way to add to it.
    auto* total = CardPanel(root, "TotalCard", 144, 250);
    Label(total, "TotalCaption", "Total balance", {0.5f, 1}, {0, -24}, {400, 40}, TextSize::Small, Muted)
        ->alignment = Engine::TextAnchor::MiddleCenter;
    // The sign and a four-digit total sit as one group on the card's middle, clear of the button.
    auto* rupee = Label(total, "TotalRupee", Rupee, {0.5f, 1}, {-94, -60}, {60, 72}, TextSize::Title, Purple);
    rupee->alignment = Engine::TextAnchor::MiddleRight;
    rupee->bold = true;
    page->totalAmount = Label(total, "TotalAmount", "", {0.5f, 1}, {104, -60}, {320, 72}, 56, Purple);
    page->totalAmount->bold = true;
    auto* add =
        ButtonAt(total, "AddMoneyButton", "Add Money", {0.5f, 0}, {0, 24}, {608, Metrics::TouchTarget});
    page->addMoneyButton = add;
    Engine::BindClick(*add, page, &UIWalletPage::OnAddMoneyButton, "UIWalletPage.OnAddMoneyButton");

    // The four balances; winnings carry the way to withdraw them.
    auto* balances = CardPanel(root, "BalancesCard", 418, 4 * RowHeight + 32);
    // Rows start at 16 and step by 96: 16, 112, 208 and 304. The last ends at 400, which leaves 16
    // below it in a card of 4 * 96 + 32 = 416.
    page->depositAmount = BalanceRow(balances, "DepositAmount", "Deposit", "Money you added", 16);
    Divider(balances, 16 + RowHeight);
    page->winningAmount =
        BalanceRow(balances, "WinningAmount", "Winnings", "Can be withdrawn", 16 + RowHeight);
    // The button lies in the winnings row, 58 below its top: 16 + 96 + 58 = 170 down the card,
    // with the same right inset and width as the amount.
    auto* withdraw = ButtonAt(balances, "WithdrawButton", "Withdraw", {1, 1}, {-32, -16 - RowHeight - 58},
                              {150, 40}, Palette::Card, Purple);
    if (auto* text = withdraw->gameObject()->Find("Text"))
        text->GetComponent<Engine::Text>()->fontSize = TextSize::Small;
    Engine::BindClick(*withdraw, page, &UIWalletPage::OnWithdrawButton, "UIWalletPage.OnWithdrawButton");
    Divider(balances, 16 + 2 * RowHeight);
    page->cashbackAmount =
        BalanceRow(balances, "CashbackAmount", "Cashback", "Rewards on your games", 16 + 2 * RowHeight);
    Divider(balances, 16 + 3 * RowHeight);
    page->bonusAmount =
        BalanceRow(balances, "BonusAmount", "Bonus", "Part of an entry fee can use it", 16 + 3 * RowHeight);

    // Everything else about money.
    const float linksTop = 418 + 4 * RowHeight + 32 + Metrics::Margin;
    // The balances card runs from 418 to 418 + 416 = 834, so the links start one margin below
    // that. Three rows of touch-target height, with 8 above and 8 below, make up this card's
    // height.
    auto* links = CardPanel(root, "LinksCard", linksTop, 3 * Metrics::TouchTarget + 16);
    Engine::BindClick(*LinkRow(links, "TransactionsButton", "Transactions", 8), page,
                      &UIWalletPage::OnTransactionsButton, "UIWalletPage.OnTransactionsButton");
    Engine::BindClick(*LinkRow(links, "TDSDetailsButton", "TDS details", 8 + Metrics::TouchTarget), page,
                      &UIWalletPage::OnTDSDetailsButton, "UIWalletPage.OnTDSDetailsButton");
    Engine::BindClick(*LinkRow(links, "SupportButton", "Help & support", 8 + 2 * Metrics::TouchTarget), page,
                      &UIWalletPage::OnSupportButton, "UIWalletPage.OnSupportButton");
    return page;
}

}  // namespace Kelmir::UI
