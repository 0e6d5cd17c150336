// Layout of the tax page.
#include "client/wallet/ui_tds_detail_page_layout.h"

#include <string>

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

// Spelled as UTF-8 bytes, so that the sign does not depend on the encoding the source is read in.
constexpr const char* Rupee = "\xE2\x82\xB9";
// The row positions, the card's height and the place of everything below the card are worked out
// from this, so a change here moves them together.
constexpr float RowHeight = 88;

// One amount of the year: caption left, ₹ and the amount right; returns the amount label.
Engine::Text* TaxRow(GameObject* card, const std::string& name, const char* caption, float top) {
    // The top is a positive distance down from the card's edge and is negated for the anchor. The
    // extra 20 centres a label of 48 in a row of 88: (88 - 48) / 2.
    Label(card, name + "Caption", caption, {0, 1}, {32, -top - 20}, {420, 48}, TextSize::Body, Ink);
    // Left empty here; LoadData writes the figure when the page is shown.
    auto* amount = Label(card, name, "", {1, 1}, {-32, -top - 20}, {170, 48}, TextSize::Body, Ink);
    amount->alignment = Engine::TextAnchor::MiddleRight;
    amount->bold = true;
    // Has a fixed column, so the signs line up however long the amounts are. The amount reaches
    // from 32 to 202 off the right edge and the sign ends at 204, 2 further left.
    auto* rupee =
        Label(card, name + "Rupee", Rupee, {1, 1}, {-204, -top - 20}, {28, 48}, TextSize::Body, Ink);
    rupee->alignment = Engine::TextAnchor::MiddleRight;
    return amount;
}

}  // namespace

UITdsDetailPage* BuildUITdsDetailPage(GameObject* parent) {
    auto* root = PageRoot(parent, "TdsDetailPage");
    auto* page = root->AddComponent<UITdsDetailPage>();
    auto* header = Header(root, "TDS details", Metrics::HeaderHeight);
    auto* back = UiFactory::CreateButton(header, "BackButton", "<", Palette::PrimaryDeep);
    UiFactory::Rect(back->gameObject())->Place({0, 1}, {24, -24}, {72, 72});
    Engine::BindClick(*back, page, &UITdsDetailPage::OnBackButton, "UITdsDetailPage.OnBackButton");

    Label(root, "Period", "This financial year (from 1 April)", {0.5f, 1}, {0, -144}, {672, 40},
          TextSize::Small, Muted)
        ->alignment = Engine::TextAnchor::MiddleCenter;
    // Four rows of 88 and 8 of space above and below: 4 * 88 + 16 = 368. The rows start at 8, 96,
    // 184 and 272, and the last ends at 360.
    auto* card = CardPanel(root, "AmountsCard", 196, 4 * RowHeight + 16);
    page->depositAmount = TaxRow(card, "DepositAmount", "Deposits", 8);
    page->winningAmount = TaxRow(card, "WinningAmount", "Net winnings", 8 + RowHeight);
    page->deductedTdsAmount = TaxRow(card, "DeductedTdsAmount", "TDS deducted", 8 + 2 * RowHeight);
    page->pendingTdsAmount = TaxRow(card, "PendingTdsAmount", "TDS if you withdraw all", 8 + 3 * RowHeight);

    // Repeats the top and height of the amounts card, 196 + 368 = 564, and adds the margin. A
    // change to either number above has to be made here too.
    const float noteTop = 196 + 4 * RowHeight + 16 + Metrics::Margin;
    auto* note = CardPanel(root, "RuleCard", noteTop, 200);
    Label(note, "Title", "How TDS works", {0, 1}, {32, -20}, {600, 40}, TextSize::Body, Ink)->bold = true;
    auto* rule =
        Label(note, "Rule",
              "30% of your net winnings of the year (withdrawals less deposits and the balance the year "
              "began with) is deducted when you withdraw, less the TDS already deducted.",
              {0, 1}, {32, -68}, {608, 120}, TextSize::Small, Muted);
    // Keeps the first line right under the title, whatever number of lines the text wraps to.
    rule->alignment = Engine::TextAnchor::UpperLeft;

    // Starts 24 below the rule card, whose height of 200 is repeated here.
    auto* kyc = ButtonAt(root, "KycButton", "PAN verification (KYC)", {0.5f, 1}, {0, -(noteTop + 200 + 24)},
                         {672, Metrics::TouchTarget}, Palette::Card, Purple);
    Engine::BindClick(*kyc, page, &UITdsDetailPage::OnKycButton, "UITdsDetailPage.OnKycButton");
    return page;
}

}  // namespace Kelmir::UI
