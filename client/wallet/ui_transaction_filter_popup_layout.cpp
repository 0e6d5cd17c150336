// Layout of the transaction filter popup: a sheet over a scrim, the two tabs, a panel of chips
// for each, and the apply button.
#include "client/wallet/ui_transaction_filter_popup_layout.h"

#include "client/style/lobby_style.h"
#include "client/wallet/ui_transaction_history_page.h"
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

// Builds the popup's object tree and connects it: chips report to the popup, the apply button to
// the page. Each table row becomes one chip whose object name is the row's value, and Select and
// IsFirstActive later match on that name. ChoicePanel serves both tabs, taking the vector, group
// reference and handler to use. The tree is returned hidden, with the type tab selected and no
// chip chosen yet; the page's OnFilterButton sets the chips when it opens the popup.
struct Choice {
    const char* value;
    const char* label;
};

// The values the service knows; "ALL" stands for no filter.
constexpr Choice Types[] = {{"ALL", "All"},
                            {"DEPOSIT", "Deposits"},
                            {"WITHDRAWAL", "Withdrawals"},
                            {"ENTRY_FEE", "Entry fees"},
                            {"WINNINGS", "Winnings"},
                            {"BONUS", "Bonus"}};
// These values become toggle names too. "ALL" has to stay among them, since the page selects it by
// that name when its dateType is empty.
constexpr Choice Times[] = {{"ALL", "All time"},
                            {"TODAY", "Today"},
                            {"LAST_7_DAYS", "Last 7 days"},
                            {"LAST_30_DAYS", "Last 30 days"},
                            {"LAST_90_DAYS", "Last 90 days"}};

// A panel of chips, two a row; each reports its own value.
template <size_t N>
Engine::GameObject* ChoicePanel(Engine::GameObject* sheet, const char* name, const Choice (&choices)[N],
                                UITransactionFilterPopup* popup,
                                std::vector<Engine::Ref<Engine::Toggle>>& toggles,
                                Engine::Ref<Engine::ToggleGroup>& groupRef,
                                void (UITransactionFilterPopup::*handler)(const std::string&),
                                const std::string& handlerName) {
    auto* panel = UiFactory::CreateObject(sheet, name);
    // The insets of 140 and 200 leave 420 of the sheet's 760 in height. Six type chips of 56 with
    // five gaps of 12 need 336 + 60 = 396, so one more chip would not fit without changing these
    // numbers.
    UiFactory::Rect(panel)->Stretch(Metrics::Margin, 140, Metrics::Margin, 200);
    auto* grid = panel->AddComponent<Engine::VerticalLayoutGroup>();
    grid->spacing = 12;
    grid->childControlWidth = true;
    auto* group = panel->AddComponent<Engine::ToggleGroup>();
    // The popup has to know its group, because IsFirstActive returns false for a null one and each
    // chip's report would then be dropped.
    groupRef = group;
    // The listeners hold this reference rather than the raw pointer and test it before each call,
    // so a report that comes after the popup is gone does nothing.
    Engine::Ref<UITransactionFilterPopup> self(popup);
    for (const auto& choice : choices) {
        auto* toggle = Chip(panel, choice.value, choice.label, {624, 56}, group);
        // The closure keeps its own string, which also gives the handler the std::string it
        // expects without building one at each report.
        std::string value = choice.value;
        // The on/off argument is ignored: the handler asks the group which toggle is active, so
        // the report of a chip going off is filtered out there.
        toggle->onValueChanged.AddListener(
            [self, handler, value](bool) {
                if (self) (self.get()->*handler)(value);
            },
            handlerName);
        toggles.push_back(toggle);
    }
    return panel;
}

}  // namespace

UITransactionFilterPopup* BuildUITransactionFilterPopup(Engine::GameObject* parent,
                                                        UITransactionHistoryPage* page) {
    auto* scrim = UiFactory::CreateImage(parent, "TransactionFilterPopup", Palette::Scrim);
    scrim->rectTransform()->Stretch();
    // The popup component sits on the scrim's object, the root of everything below, so switching
    // off popup->gameObject() hides scrim and sheet together.
    auto* root = scrim->gameObject();
    auto* popup = root->AddComponent<UITransactionFilterPopup>();
    auto* sheet = UiFactory::CreateImage(root, "Sheet", Card);
    sheet->type = Engine::ImageType::Rounded;
    sheet->cornerRadius = Metrics::CardRadius;
    sheet->rectTransform()->Place({0.5f, 0}, {0, 0}, {720, 760});
    auto* title = Label(sheet->gameObject(), "Title", "Filter transactions", {0, 1}, {Metrics::Margin, -24},
                        {480, 48}, TextSize::Heading, Ink);
    title->bold = true;
    auto* close = ButtonAt(sheet->gameObject(), "CloseButton", "X", {1, 1}, {-Metrics::Margin, -20}, {64, 64},
                           Palette::Field, Ink);
    Engine::BindClick(*close, popup, &UITransactionFilterPopup::OnCloseButton,
                      "UITransactionFilterPopup.OnCloseButton");

    // The two tabs.
    auto* tabs = UiFactory::CreateObject(sheet->gameObject(), "Tabs");
    UiFactory::Rect(tabs)->Place({0.5f, 1}, {0, -96}, {672, 64});
    auto* tabGroup = tabs->AddComponent<Engine::ToggleGroup>();
    auto* typeTab = Chip(tabs, "TypeTab", "Type", {328, 64}, tabGroup);
    // The tab row has no layout group, so each tab is placed by hand at its own end. Two tabs of
    // 328 in a row of 672 leave a gap of 16 between them.
    UiFactory::Rect(typeTab->gameObject())->Place({0, 0.5f}, {0, 0}, {328, 64});
    auto* timeTab = Chip(tabs, "TimeTab", "Time", {328, 64}, tabGroup);
    UiFactory::Rect(timeTab->gameObject())->Place({1, 0.5f}, {0, 0}, {328, 64});
    Engine::Ref<UITransactionFilterPopup> self(popup);
    typeTab->onValueChanged.AddListener(
        [self](bool on) {
            if (self) self->OnTypeFilterBtn(on);
        },
        "UITransactionFilterPopup.OnTypeFilterBtn");
    timeTab->onValueChanged.AddListener(
        [self](bool on) {
            if (self) self->OnTimeFilterBtn(on);
        },
        "UITransactionFilterPopup.OnTimeFilterBtn");
    popup->typeTab = typeTab;
    popup->timeTab = timeTab;

    // The popup's own vector and group are passed by reference, so ChoicePanel fills them
    // directly. Vector, group and handler must belong to the same filter, or a tap would be
    // checked against the wrong group.
    popup->typePanel = ChoicePanel(sheet->gameObject(), "TypePanel", Types, popup, popup->typeToggleButtons,
                                   popup->typeToggleGroup, &UITransactionFilterPopup::OnTypeToggleChange,
                                   "UITransactionFilterPopup.OnTypeToggleChange");
    popup->timePanel = ChoicePanel(sheet->gameObject(), "TimePanel", Times, popup, popup->timeToggleButtons,
                                   popup->timeToggleGroup, &UITransactionFilterPopup::OnTimeToggleChange,
                                   "UITransactionFilterPopup.OnTimeToggleChange");
    // Set without notice because the panels are put in the matching state by hand: the type panel
    // stays as created and the time panel is hidden next.
    typeTab->SetIsOnWithoutNotify(true);
    popup->timePanel->SetActive(false);

    auto* apply = ButtonAt(sheet->gameObject(), "ApplyButton", "Apply", {0.5f, 0}, {0, 40},
                           {672, Metrics::TouchTarget});
    // Bound to the page, not the popup, since the page owns the filters in force and the request.
    // Naming this method needs the page's full class, which the header only declares forward.
    Engine::BindClick(*apply, page, &UITransactionHistoryPage::OnApplyButton,
                      "UITransactionHistoryPage.OnApplyButton");
    // OnFilterButton switches the object on again once the page is in use.
    root->SetActive(false);
    return popup;
}

}  // namespace Kelmir::UI
