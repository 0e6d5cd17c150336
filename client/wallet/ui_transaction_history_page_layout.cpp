// Layout of the transaction history page: the header with the filter button, the bar of type
// chips, the pooled list with its empty-state message, and the filter popup on top.
#include "client/wallet/ui_transaction_history_page_layout.h"

#include "client/style/lobby_style.h"
#include "client/wallet/ui_transaction_filter_popup_layout.h"
#include "client/wallet/ui_transaction_item_layout.h"
#include "engine/ui/button.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI {

using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;
namespace Metrics = Style::Metrics;
namespace TextSize = Style::TextSize;

namespace {

// The quick type filters; each chip is named after the type it sends.
constexpr struct {
    const char* value;
    const char* label;
} BarTypes[] = {{"ALL", "All"},         {"DEPOSIT", "Deposit"},   {"WITHDRAWAL", "Withdraw"},
                {"ENTRY_FEE", "Entry"}, {"WINNINGS", "Winnings"}, {"BONUS", "Bonus"}};
constexpr float BarTop = Metrics::HeaderHeight + Metrics::Gap;
// The list starts 64 plus a gap below the bar's top, while the bar is 56 high, so 8 more than Gap
// separates the two.
constexpr float ListTop = BarTop + 64 + Metrics::Gap;

}  // namespace

// Builds the page's tree and hands the page its references on the way. The order of creation
// matters for what is on top: the empty message comes after the list and the popup last. Nothing
// is requested here; loading begins with the page's Show.
UITransactionHistoryPage* BuildUITransactionHistoryPage(Engine::GameObject* parent) {
    using Page = UITransactionHistoryPage;
    auto* root = PageRoot(parent, "TransactionHistoryPage");
    auto* page = root->AddComponent<Page>();
    auto* header = Header(root, "Transactions", Metrics::HeaderHeight);
    auto* back = UiFactory::CreateButton(header, "BackButton", "<", Palette::PrimaryDeep);
    UiFactory::Rect(back->gameObject())->Place({0, 1}, {24, -24}, {72, 72});
    Engine::BindClick(*back, page, &Page::OnBackButton, "UITransactionHistoryPage.OnBackButton");
    auto* filter =
        ButtonAt(header, "FilterButton", "Filter", {1, 1}, {-24, -24}, {150, 72}, Palette::PrimaryDeep, Card);
    Engine::BindClick(*filter, page, &Page::OnFilterButton, "UITransactionHistoryPage.OnFilterButton");

    auto* bar = UiFactory::CreateObject(root, "TypeBar");
    UiFactory::Rect(bar)->Place({0.5f, 1}, {0, -BarTop}, {672, 56});
    auto* row = bar->AddComponent<Engine::HorizontalLayoutGroup>();
    row->spacing = 8;
    auto* group = bar->AddComponent<Engine::ToggleGroup>();
    // OnToggleChange asks this group for its active toggle; without it each tap on the bar would
    // be ignored.
    page->toggleGroup = group;
    Engine::Ref<Page> self(page);
    for (const auto& type : BarTypes) {
        // Six chips of 105 with five gaps of 8 take 630 + 40 = 670 of the bar's 672, so another
        // chip needs narrower ones.
        auto* chip = Chip(bar, type.value, type.label, {105, 56}, group);
        std::string value = type.value;
        // The listener drops the on/off argument, as OnToggleChange finds the active chip through
        // the group.
        chip->onValueChanged.AddListener(
            [self, value](bool) {
                if (self) self->OnToggleChange(value);
            },
            "UITransactionHistoryPage.OnToggleChange");
        // Select, OnToggleChange and OnApplyButton find a chip by walking this vector and
        // comparing object names, so a chip missing here could not be preselected or applied from
        // the popup.
        page->toggleButtons.push_back(chip);
    }

    auto* listArea = UiFactory::CreateObject(root, "TransactionList");
    UiFactory::Rect(listArea)->Stretch(Metrics::Margin, 0, Metrics::Margin, ListTop);
    auto* list = Utilities::PooledScrollView::Create(listArea, "Transactions");
    list->PaddingLeft = list->PaddingRight = 0;
    list->PaddingTop = 0;
    // This row is only the template and stays hidden; SetData switches a row on once it has data.
    // Its width of 672 equals the bar's.
    auto* item = BuildUITransactionItem(list->gameObject(), 672);
    item->gameObject()->SetActive(false);
    list->rowTemplate = item->gameObject();
    page->pooledScrollView = list;

    // A child of the page rather than of the list, so clearing the list does not touch it. It sits
    // 120 below the list's top.
    auto* empty = Label(root, "EmptyMessage", "No transactions yet", {0.5f, 1}, {0, -ListTop - 120},
                        {600, 80}, TextSize::Body, Muted);
    empty->alignment = Engine::TextAnchor::MiddleCenter;
    empty->gameObject()->SetActive(false);
    page->emptyMessage = empty;

    // The popup needs the finished page for its apply button, and it comes back already hidden.
    page->filterPopup = BuildUITransactionFilterPopup(root, page);
    return page;
}

}  // namespace Kelmir::UI
