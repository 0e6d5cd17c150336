// Layout of the tournament detail: the summary card under the purple header, the two tab
// buttons, the details (dates, prize table, fee split) or the leaderboard, and Confirm & Play.
#include "client/lobby/ui_tournament_detail_page_layout.h"

#include "client/lobby/ui_tournament_leaderboard_list_layout.h"
#include "client/lobby/ui_tournament_winning_item_layout.h"
#include "client/style/lobby_style.h"
#include "client/ui_toolkit/height_adjuster.h"
#include "engine/gfx/canvas_transform.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"

namespace Kelmir::UI {

using Engine::GameObject;
using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;
namespace Metrics = Style::Metrics;
namespace TextSize = Style::TextSize;

namespace {

// Builds the whole tournament detail page in code and returns its component with the widget
// references filled in. The page component is added to the root first, because the helpers for the
// summary card and the details tab store the labels they create straight into its fields. Labels
// for tournament values start empty, while fixed captions get their words here. Vertical positions
// are chained through the constants below, so a taller summary card pushes the tabs and both tab
// contents down together. Clicks are bound to the page's own handlers, and the play and result
// buttons share one place at the bottom.
constexpr const char* Rupee = "\xE2\x82\xB9";
// Distances from the top of the page are kept positive here and negated where they become anchored
// offsets, because y grows upwards.
constexpr float SummaryTop = 144;
constexpr float SummaryHeight = 250;
// The card ends at 144 + 250 = 394, so the tabs begin one gap below that.
constexpr float TabsTop = SummaryTop + SummaryHeight + Metrics::Gap;
// The 72 is the height given to the tab buttons in BuildUITournamentDetailPage; the two have to
// change together. The result is 466 plus two gaps.
constexpr float ContentTop = TabsTop + 72 + Metrics::Gap;
// Room kept free under the scrolling content for the bottom button, which sits at 32 and is 100
// high: it reaches 132, leaving 18 above it.
constexpr float ConfirmSpace = 150;
// Half the content column: the reference width less a margin on each side.
constexpr float ContentHalfWidth = Engine::Gfx::CanvasTransform::CanvasWidth / 2 - Metrics::Margin;

// Stacks a fixed caption over an empty value label and returns only the value, which the page
// fills later. The caption takes the object name with "Caption" appended, so the two siblings stay
// distinct: "StartDate" gives "StartDateCaption".
Engine::Text* DateColumn(GameObject* card, const char* name, const char* caption, float x) {
    Label(card, std::string(name) + "Caption", caption, {0, 1}, {x, -20}, {200, 32}, TextSize::Caption,
          Muted);
    return Label(card, name, "", {0, 1}, {x, -56}, {200, 80}, TextSize::Small, Ink);
}

// Needs a live `page`, since each label that will change is stored in one of its fields; the fixed
// captions are created and not kept.
void SummaryCard(GameObject* root, UITournamentDetailPage* page) {
    auto* card = CardPanel(root, "SummaryCard", SummaryTop, SummaryHeight);
    auto* tag = UiFactory::CreateImage(card, "Tag", Palette::Primary);
    tag->type = Engine::ImageType::Rounded;
    tag->cornerRadius = 18;
    tag->raycastTarget = false;
    tag->rectTransform()->Place({0, 1}, {24, -20}, {150, 40});
    page->tagObject = tag->gameObject();
    page->tagText =
        UiFactory::CreateText(tag->gameObject(), "TagText", "", TextSize::Caption, Palette::TextOnPrimary);
    page->tagText->alignment = Engine::TextAnchor::MiddleCenter;
    page->tagText->bold = true;
    // The text fills the badge, so centring it in its own box centres it in the badge as well.
    page->tagText->rectTransform()->Stretch();
    auto* ends =
        Label(card, "EndsCaption", "Ends in", {1, 1}, {-240, -20}, {100, 40}, TextSize::Caption, Muted);
    ends->alignment = Engine::TextAnchor::MiddleRight;
    // The object is stored rather than the text, because the words never change and the caption
    // can only be shown or hidden.
    page->endsCaption = ends->gameObject();
    // The value box covers 234 to 24 from the right edge, and the caption before it ends at 240,
    // which leaves 6 between them. Widening one means moving the other.
    page->endDateTime = Label(card, "EndDateTime", "", {1, 1}, {-24, -20}, {210, 40}, TextSize::Small, Gold);
    page->endDateTime->alignment = Engine::TextAnchor::MiddleRight;
    page->endDateTime->bold = true;
    Label(card, "PrizeCaption", "Prize Pool", {0, 1}, {24, -74}, {300, 32}, TextSize::Caption, Muted);
    // The sign is a label of its own, so whoever fills `prizePool` writes the amount without it.
    Label(card, "PrizeRupee", Rupee, {0, 1}, {24, -108}, {30, 56}, TextSize::Heading, Palette::GoldDeep)
        ->bold = true;
    page->prizePool =
        Label(card, "PrizePool", "", {0, 1}, {44, -108}, {300, 56}, TextSize::Title, Palette::GoldDeep);
    page->prizePool->bold = true;
    Label(card, "FeeCaption", "Entry", {1, 1}, {-24, -74}, {190, 32}, TextSize::Caption, Muted)->alignment =
        Engine::TextAnchor::MiddleRight;
    page->entryFee = Label(card, "EntryFee", "", {1, 1}, {-24, -108}, {150, 56}, TextSize::Heading, Ink);
    page->entryFee->alignment = Engine::TextAnchor::MiddleRight;
    page->entryFee->bold = true;
    // The slider serves as a fill gauge: it takes no input and its handle is hidden, leaving just
    // the bar.
    auto* slider = UiFactory::CreateSlider(card, "EntriesSlider");
    slider->interactable = false;
    UiFactory::Rect(slider->gameObject())->Place({0.5f, 1}, {0, -176}, {624, 14});
    // The handle is optional on a slider, hence the test before it is hidden.
    if (auto* handle = slider->handleRect.get()) handle->gameObject()->SetActive(false);
    page->entriesSlider = slider;
    page->filledText = Label(card, "FilledText", "", {0, 0}, {24, 12}, {220, 40}, TextSize::Small, Ink);
    page->totalWinners =
        Label(card, "TotalWinners", "", {0.5f, 0}, {-20, 12}, {200, 40}, TextSize::Small, Ink);
    page->allowedEntries =
        Label(card, "AllowedEntries", "", {1, 0}, {-24, 12}, {180, 40}, TextSize::Small, Purple);
    page->allowedEntries->alignment = Engine::TextAnchor::MiddleRight;
}

// Returns the scroll view's object, so that switching this tab on or off takes all three cards
// with it. The labels inside go into the fields of `page`.
GameObject* DetailsTab(GameObject* root, UITournamentDetailPage* page) {
    auto* scroll = UiFactory::CreateScrollView(root, "DetailsTab");
    auto* rect = UiFactory::Rect(scroll->gameObject());
    // The rectangle stretches with the page and is then inset: a margin on each side, ConfirmSpace
    // at the bottom and ContentTop at the top. The leaderboard area repeats these values so that
    // both tabs cover the same place.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->SetOffsetMin({Metrics::Margin, ConfirmSpace});
    rect->SetOffsetMax({-Metrics::Margin, -ContentTop});
    auto* content = scroll->content->gameObject();
    // The content object must already carry a vertical layout group from CreateScrollView, as the
    // result is used without a test.
    content->GetComponent<Engine::VerticalLayoutGroup>()->spacing = Metrics::Gap;

    // The cards in this tab all pass 0 as their top, because the layout group stacks them in the
    // order of creation: dates, prizes, fees.
    auto* dates = CardPanel(content, "DatesCard", 0, 150);
    // Columns are 200 wide and start 216 apart (24, 240, 456), which leaves 16 between neighbours.
    page->startDate = DateColumn(dates, "StartDate", "Starts", 24);
    page->endDate = DateColumn(dates, "EndDate", "Ends", 240);
    page->resultDate = DateColumn(dates, "ResultDate", "Result", 456);

    auto* prizes = CardPanel(content, "PrizesCard", 0, 200);
    auto* caption =
        Label(prizes, "PrizesCaption", "Prizes", {0, 1}, {24, -20}, {300, 40}, TextSize::Body, Purple);
    caption->bold = true;
    page->totalWinnersH =
        Label(prizes, "TotalWinnersH", "", {1, 1}, {-24, -20}, {260, 40}, TextSize::Small, Muted);
    page->totalWinnersH->alignment = Engine::TextAnchor::MiddleRight;
    // The holder starts with no height and is fitted to its rows, so the prize table can have a
    // varying number of places.
    auto* holder = UiFactory::CreateObject(prizes, "WinningHolder");
    auto* holderRect = UiFactory::Rect(holder);
    holderRect->Place({0.5f, 1}, {0, -72}, {624, 0});
    auto* rows = holder->AddComponent<Engine::VerticalLayoutGroup>();
    rows->spacing = 8;
    holder->AddComponent<Engine::ContentSizeFitter>()->verticalFit =
        Engine::ContentSizeFitter::FitMode::PreferredSize;
    page->winningHolder = holder;
    // The template row is built inside the holder, so that it lies under the same layout group as
    // the prize rows.
    page->winningTemplate = BuildUITournamentWinningItem(holder);
    auto* adjuster = prizes->AddComponent<Utilities::HeightAdjuster>();
    // The card's height has to follow the holder, so the adjuster is given the caption and the
    // holder to measure. The 200 passed to CardPanel is only the starting height.
    adjuster->rectTransforms = {Engine::Ref<Engine::RectTransform>(caption->rectTransform()),
                                Engine::Ref<Engine::RectTransform>(holderRect)};
    adjuster->extraMargin = 40;
    adjuster->minHeight = 120;

    auto* fees = CardPanel(content, "FeeCard", 0, 360);
    Label(fees, "FeeCaption", "Entry fee is taken from", {0, 1}, {24, -20}, {600, 40}, TextSize::Body, Purple)
        ->bold = true;
    // Each line pairs its caption with the address of the page field that receives the value
    // label, so one loop can build the rows and fill five different fields.
    const std::pair<const char*, Engine::Ref<Engine::Text>*> split[] = {{"Main balance", &page->fromMainBal},
                                                                        {"Winnings", &page->fromWinBal},
                                                                        {"Bonus", &page->fromBonusBal},
                                                                        {"Cashback", &page->fromCashbackBal},
                                                                        {"Total", &page->totalFee}};
    // Rows go down in steps of 50 from -72: the lines lie at -72, -122, -172, -222 and the total
    // at -272. A sixth at -322 would end at -362, past the card's 360.
    float y = -72;
    int index = 0;
    for (const auto& [name, field] : split) {
        // The total is recognised by its position, index 4. Adding or removing a line above it
        // means changing this number, or the wrong row turns bold.
        const bool total = index++ == 4;
        Label(fees, std::string(name) + "Caption", name, {0, 1}, {24, y}, {300, 40}, TextSize::Body,
              total ? Ink : Muted)
            ->bold = total;
        Label(fees, std::string(name) + "Rupee", Rupee, {1, 1}, {-180, y}, {24, 40}, TextSize::Body, Ink);
        *field = Label(fees, name, "", {1, 1}, {-24, y}, {150, 40}, TextSize::Body, Ink);
        (*field)->alignment = Engine::TextAnchor::MiddleRight;
        (*field)->bold = total;
        y -= 50;
    }
    page->cantPlayMessage =
        Label(fees, "CantPlayMessage", "", {0.5f, 0}, {0, 16}, {624, 40}, TextSize::Small, Palette::Error);
    page->cantPlayMessage->alignment = Engine::TextAnchor::MiddleCenter;
    // Hidden from the start, so that an empty error line is not active until there is a reason to
    // show it.
    page->cantPlayMessage->gameObject()->SetActive(false);
    return scroll->gameObject();
}

}  // namespace

UITournamentDetailPage* BuildUITournamentDetailPage(GameObject* parent) {
    auto* root = PageRoot(parent, "TournamentDetailPage");
    auto* page = root->AddComponent<UITournamentDetailPage>();
    // The same pair of colours that the tournament row uses for its countdown, so the list and
    // this page match.
    page->redColor = Palette::Error;
    page->defaultColor = Palette::GoldDeep;
    auto* header = Header(root, "Tournament", Metrics::HeaderHeight);
    auto* back = UiFactory::CreateButton(header, "BackButton", "<", Palette::PrimaryDeep);
    UiFactory::Rect(back->gameObject())->Place({0, 1}, {24, -24}, {72, 72});
    // The string repeats the handler's name by hand; nothing ties it to the member pointer, so
    // rename both together.
    Engine::BindClick(*back, page, &UITournamentDetailPage::OnBackButton,
                      "UITournamentDetailPage.OnBackButton");
    // Help covers 120 to 24 from the right edge and History ends at 128, which leaves 8 between
    // them.
    auto* history = ButtonAt(header, "HistoryButton", "History", {1, 1}, {-128, -28}, {150, 64},
                             Palette::PrimaryDeep, Palette::TextOnPrimary);
    Engine::BindClick(*history, page, &UITournamentDetailPage::OnHistoryButton,
                      "UITournamentDetailPage.OnHistoryButton");
    auto* help = ButtonAt(header, "SupportButton", "Help", {1, 1}, {-24, -28}, {96, 64}, Palette::PrimaryDeep,
                          Palette::TextOnPrimary);
    Engine::BindClick(*help, page, &UITournamentDetailPage::OnSupportButton,
                      "UITournamentDetailPage.OnSupportButton");

    SummaryCard(root, page);
    // The two tabs halve the content column, from its middle: on a wider screen they stay with it.
    constexpr float TabWidth = 328;
    // A button's centre lies half its width inside the column's edge, so its outer edge falls on
    // TabCentre + 164 = ContentHalfWidth, flush with the column.
    constexpr float TabCentre = ContentHalfWidth - TabWidth / 2;
    auto* details = ButtonAt(root, "DetailsTabButton", "Details", {0.5f, 1}, {-TabCentre, -TabsTop},
                             {TabWidth, 72}, Palette::Primary, Palette::TextOnPrimary);
    Engine::BindClick(*details, page, &UITournamentDetailPage::OnDetailsTabButton,
                      "UITournamentDetailPage.OnDetailsTabButton");
    auto* board = ButtonAt(root, "LeaderboardTabButton", "Leaderboard", {0.5f, 1}, {TabCentre, -TabsTop},
                           {TabWidth, 72}, Palette::Card, Purple);
    Engine::BindClick(*board, page, &UITournamentDetailPage::OnLeaderboardTabButton,
                      "UITournamentDetailPage.OnLeaderboardTabButton");

    page->detailsTabButton = details;
    page->leaderboardTabButton = board;
    // These match the backgrounds the two buttons were just built with, so the page opens with
    // Details drawn as the selected tab. Changing a button's colour above means changing it here
    // too.
    page->selectedTabColor = Palette::Primary;
    page->tabColor = Palette::Card;
    page->detailsTab = DetailsTab(root, page);
    // A plain object carries the placement, and the list is built inside it, so the list's own
    // layout needs to know nothing of this page's header or bottom button.
    auto* boardArea = UiFactory::CreateObject(root, "LeaderboardArea");
    auto* boardRect = UiFactory::Rect(boardArea);
    boardRect->anchorMin = {0, 0};
    boardRect->anchorMax = {1, 1};
    boardRect->SetOffsetMin({Metrics::Margin, ConfirmSpace});
    boardRect->SetOffsetMax({-Metrics::Margin, -ContentTop});
    page->leadeboardTab = BuildUITournamentLeaderboardList(boardArea);

    auto* confirm = ButtonAt(root, "ConfirmAndPlayButton", "", {0.5f, 0}, {0, 32}, {672, 100});
    // Starts disabled, so a tap cannot reach OnPlayButton until something enables the button.
    confirm->interactable = false;
    Label(confirm->gameObject(), "Caption", std::string("Confirm & Play  ") + Rupee, {0.5f, 0.5f}, {-40, 0},
          {300, 60}, TextSize::Button, Ink)
        ->bold = true;
    // The fee is a separate label beside the fixed caption, so it can change without rebuilding
    // the caption and its rupee sign.
    page->entryFeeBtn = Label(confirm->gameObject(), "EntryFeeBtn", "", {0.5f, 0.5f}, {150, 0}, {120, 60},
                              TextSize::Button, Ink);
    page->entryFeeBtn->bold = true;
    page->confirmAndPlayButton = confirm;
    Engine::BindClick(*confirm, page, &UITournamentDetailPage::OnPlayButton,
                      "UITournamentDetailPage.OnPlayButton");
    // In Confirm & Play's place once the tournament is over.
    auto* result = ButtonAt(root, "ResultButton", "Tournament ended \xC2\xB7 View Result", {0.5f, 0}, {0, 32},
                            {672, 100}, Purple, Palette::TextOnPrimary);
    // Hidden at first because it has the same position and size as Confirm & Play; only one of the
    // two should be active at a time.
    result->gameObject()->SetActive(false);
    page->resultButton = result;
    Engine::BindClick(*result, page, &UITournamentDetailPage::OnResultButton,
                      "UITournamentDetailPage.OnResultButton");
    return page;
}

}  // namespace Kelmir::UI
