// Layout of the transaction detail page: a summary card (icon, name, amount, date), a card of the
// service's detail rows that grows with them, and the invoice and support buttons.
#include "client/wallet/ui_transaction_detail_page_layout.h"

#include "client/style/lobby_style.h"
#include "client/wallet/ui_transaction_detail_item_layout.h"
#include "engine/ui/button.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI {

using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;
namespace Metrics = Style::Metrics;
namespace TextSize = Style::TextSize;

// Builds the page's object tree and hands each widget to the page's fields, which SetData later
// fills. The summary card and the details card hang below the header at computed offsets, while
// the buttons are anchored to the bottom. Texts start empty, and the failure label, the tracker
// and the row template start hidden, because what they show depends on the transaction. The
// details card holds the tracker first and the row template after it, and the page adds its copies
// of the template to that same card.
UITransactionDetailPage* BuildUITransactionDetailPage(Engine::GameObject* parent) {
    using Page = UITransactionDetailPage;
    auto* root = PageRoot(parent, "TransactionDetailPage");
    auto* page = root->AddComponent<Page>();
    page->greenColor = Palette::Success;
    page->redColor = Palette::Alert;
    page->pendingColor = Palette::GoldDeep;
    auto* header = Header(root, "Transaction details", Metrics::HeaderHeight);
    auto* back = UiFactory::CreateButton(header, "BackButton", "<", Palette::PrimaryDeep);
    UiFactory::Rect(back->gameObject())->Place({0, 1}, {24, -24}, {72, 72});
    Engine::BindClick(*back, page, &Page::OnBackButton, "UITransactionDetailPage.OnBackButton");

    auto* summary = CardPanel(root, "SummaryCard", Metrics::HeaderHeight + Metrics::Gap, 300);
    auto* disc = UiFactory::CreateImage(summary, "IconDisc", Palette::Field);
    disc->type = Engine::ImageType::Rounded;
    // Half of the 96 side, which makes the rounded square a circle.
    disc->cornerRadius = 48;
    disc->raycastTarget = false;
    disc->rectTransform()->Place({0.5f, 1}, {0, -24}, {96, 96});
    auto* icon = UiFactory::CreateImage(disc->gameObject(), "Icon", Card);
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    icon->rectTransform()->Stretch(18, 18, 18, 18);
    page->icon = icon;
    // Offsets count down from the card's top. Each line starts at or below the end of the one
    // before: the amount ends at 128 + 56 = 184, the title runs from 186 to 226, the subtitle to
    // 258 and the date to 288, inside the card's 300.
    auto centred = [&](const char* name, float top, float height, float size, Engine::Gfx::Color color) {
        auto* text = Label(summary, name, "", {0.5f, 1}, {0, -top}, {620, height}, size, color);
        text->alignment = Engine::TextAnchor::MiddleCenter;
        return text;
    };
    page->amount = centred("Amount", 128, 56, TextSize::Amount, Ink);
    page->amount->bold = true;
    page->title = centred("Title", 186, 40, TextSize::Body, Ink);
    page->subtitle = centred("Subtitle", 226, 32, TextSize::Small, Muted);
    page->date = centred("Date", 258, 30, TextSize::Caption, Muted);
    auto* failed = Label(summary, "FailureIndicator", "", {1, 1}, {-24, -24}, {200, 32}, TextSize::Caption,
                         Palette::Alert);
    failed->alignment = Engine::TextAnchor::MiddleRight;
    failed->gameObject()->SetActive(false);
    // The label's own object serves as the indicator, since UITransactionItem::Bind looks for the
    // Text on the very object it switches on and off.
    page->failureIndicator = failed->gameObject();

    // The detail rows stack in a card that grows with them.
    const float detailTop = Metrics::HeaderHeight + Metrics::Gap + 300 + Metrics::Gap;
    // detailTop contains the summary card's height of 300 as a literal, so the two must change
    // together. The 80 is only a starting height; the fitter below sets the real one from the
    // content.
    auto* details = CardPanel(root, "DetailsCard", detailTop, 80);
    auto* stack = details->AddComponent<Engine::VerticalLayoutGroup>();
    stack->padding = {Metrics::Margin, Metrics::Margin, 16, 16};
    stack->spacing = 4;
    auto* fit = details->AddComponent<Engine::ContentSizeFitter>();
    fit->verticalFit = Engine::ContentSizeFitter::FitMode::PreferredSize;
    // The withdrawal tracker heads the rows: one line a step.
    auto* tracker = UiFactory::CreateObject(details, "WithdrawalTracker");
    UiFactory::Rect(tracker)->sizeDelta = {672 - 2 * Metrics::Margin, 150};
    // The tracker has no layout of its own to report a height, so it states its 150 to the stack
    // here.
    tracker->AddComponent<Engine::LayoutElement>()->preferredHeight = 150;
    // Three lines of 44 at 4, 52 and 100 leave 4 between them; the last ends at 144, within the
    // tracker's 150.
    auto step = [&](const char* name, float top) {
        auto* text = Label(tracker, name, "", {0, 1}, {0, -top}, {672 - 2 * Metrics::Margin, 44},
                           TextSize::Small, Muted);
        text->alignment = Engine::TextAnchor::MiddleLeft;
        return text;
    };
    page->requestedStep = step("RequestedStep", 4);
    page->reviewStep = step("ReviewStep", 52);
    page->outcomeStep = step("OutcomeStep", 100);
    tracker->SetActive(false);
    page->withdrawalTracker = tracker;
    page->waitingColor = Muted;
    // ClearAndUpdateDetailItems finds the card through this template's parent, so the template
    // must stay a direct child of it.
    auto* row = BuildUITransactionDetailItem(details, 672 - 2 * Metrics::Margin);
    row->gameObject()->SetActive(false);
    page->detailItemTemplate = row;

    auto* buttons = UiFactory::CreateObject(root, "Buttons");
    // The height is two buttons and one gap. The invoice button hangs from the top and the support
    // button stands on the bottom, so each keeps its place when the other is hidden.
    UiFactory::Rect(buttons)->Place({0.5f, 0}, {0, Metrics::Margin},
                                    {672, 2 * Metrics::TouchTarget + Metrics::Gap});
    auto* invoice = ButtonAt(buttons, "InvoiceButton", "View invoice", {0.5f, 1}, {0, 0},
                             {672, Metrics::TouchTarget}, Card, Palette::Primary);
    Engine::BindClick(*invoice, page, &Page::OnInvoiceButton, "UITransactionDetailPage.OnInvoiceButton");
    page->invoiceBtn = invoice->gameObject();
    auto* support = ButtonAt(buttons, "SupportButton", "Need help with this?", {0.5f, 0}, {0, 0},
                             {672, Metrics::TouchTarget});
    Engine::BindClick(*support, page, &Page::OnSupportButton, "UITransactionDetailPage.OnSupportButton");
    page->supportBtn = support->gameObject();
    return page;
}

}  // namespace Kelmir::UI
