// Layout of the battle detail: the purple header with back and the mode's name, the prize card
// (pool, prizes by rank, entry fee, players waiting), the card that shows which balances pay the
// entry fee, and Confirm & Play.
#include "client/lobby/ui_battle_detail_page_layout.h"

#include <string>
#include <string_view>
#include <utility>

#include "client/backend/data_models/game_ids.h"
#include "client/lobby/lobby_header_parts.h"
#include "client/style/lobby_style.h"

namespace Kelmir::UI {

using Engine::GameObject;
using Engine::UiFactory;
using namespace LobbyStyle;
namespace Models = Networking::DataModels;
namespace Palette = Style::Palette;
namespace Metrics = Style::Metrics;
namespace TextSize = Style::TextSize;

namespace {

// Shared by the rows of both cards and by the mode titles, so captions and amounts keep one size.
constexpr float RowText = 28;

// The prize pool, the prizes of the first two ranks, the entry fee and the players waiting.
void PrizeCard(GameObject* root, UIBattleDetailPage* page) {
    // The card starts at 144 and is 410 high, so it ends at 554; the deduction card starts at 574,
    // which leaves a gap of 20. Changing this height means moving what lies below.
    auto* prize = CardPanel(root, "PrizeCard", 144, 410);
    Label(prize, "PrizeCaption", "Prize Pool", {0.5f, 1}, {0, -24}, {400, 40}, 26, Muted)->alignment =
        Engine::TextAnchor::MiddleCenter;
    // The labels kept in page fields start empty and are filled by the page's SetData.
    page->prizePool = Label(prize, "PrizePool", "", {0.5f, 1}, {0, -70}, {500, 80}, 64, Palette::GoldDeep);
    page->prizePool->alignment = Engine::TextAnchor::MiddleCenter;
    page->prizePool->bold = true;
    // The three rows are 50 apart (-170, -220, -270) with labels 40 high. The rupee sign is a
    // label of its own at a fixed place, so the signs line up whatever the length of the amounts.
    Label(prize, "Rank1Caption", "1st prize", {0, 1}, {32, -170}, {260, 40}, RowText, Ink);
    Label(prize, "Rank1Rupee", "\xE2\x82\xB9", {1, 1}, {-200, -170}, {24, 40}, RowText, Ink);
    page->WinAmountRank1 = Label(prize, "WinAmountRank1", "", {1, 1}, {-32, -170}, {170, 40}, RowText, Ink);
    Label(prize, "Rank2Caption", "2nd prize", {0, 1}, {32, -220}, {260, 40}, RowText, Ink);
    Label(prize, "Rank2Rupee", "\xE2\x82\xB9", {1, 1}, {-200, -220}, {24, 40}, RowText, Ink);
    page->WinAmountRank2 = Label(prize, "WinAmountRank2", "", {1, 1}, {-32, -220}, {170, 40}, RowText, Ink);
    Label(prize, "EntryCaption", "Entry fee", {0, 1}, {32, -270}, {260, 40}, RowText, Ink);
    Label(prize, "EntryRupee", "\xE2\x82\xB9", {1, 1}, {-200, -270}, {24, 40}, RowText, Ink);
    page->entryFee = Label(prize, "EntryFee", "", {1, 1}, {-32, -270}, {170, 40}, RowText, Ink);
    // The mode's rules, before paying.
    auto* rules =
        ButtonAt(prize, "HowToPlayButton", "Rules", {1, 1}, {-24, -24}, {120, 48}, Palette::Field, Purple);
    // The handler reads the page's battle at the time of the tap, so binding it before a battle is
    // known is fine.
    Engine::BindClick(*rules, page, &UIBattleDetailPage::OnHowToPlayButton,
                      "UIBattleDetailPage.OnHowToPlayButton");
    // FeeSplitText may return an empty text; the line then stays blank and nothing else moves.
    page->feeSplit = Label(prize, "FeeSplit", "", {0.5f, 1}, {0, -318}, {640, 36}, TextSize::Small, Muted);
    page->feeSplit->alignment = Engine::TextAnchor::MiddleCenter;
    // Anchored to the card's bottom edge, unlike the rows above, so it follows the edge when the
    // height changes.
    page->onlinePlayers =
        Label(prize, "OnlinePlayers", "", {0.5f, 0}, {0, 14}, {400, 36}, TextSize::Small, Muted);
    page->onlinePlayers->alignment = Engine::TextAnchor::MiddleCenter;
}

// Which balances pay the entry fee, and the total; hidden until the start data arrives.
void DeductionCard(GameObject* root, UIBattleDetailPage* page) {
    auto* deduction = CardPanel(root, "DeductionDetails", 574, 380);
    Label(deduction, "Caption", "Entry fee is taken from", {0, 1}, {32, -24}, {600, 40}, RowText, Purple)
        ->bold = true;
    // Pairs a caption with the address of the page field that shows its amount, so that the loop
    // can both build the row and fill the field.
    const std::pair<const char*, Engine::Ref<Engine::Text>*> rows[] = {{"Main balance", &page->fromMainBal},
                                                                       {"Winnings", &page->fromWinBal},
                                                                       {"Bonus", &page->fromBonusBal},
                                                                       {"Cashback", &page->fromCashbackBal},
                                                                       {"Total", &page->totalFee}};
    // The rows land at -80, -136, -192, -248 and -304. The last one ends at 344, inside the card's
    // height of 380.
    float y = -80;
    int index = 0;
    for (const auto& [caption, field] : rows) {
        // Index 4 is the Total row, which gets bold text and a darker caption. Adding or removing
        // a balance row changes this number.
        bool total = index == 4;
        auto* c = Label(deduction, std::string("Caption") + std::to_string(index), caption, {0, 1}, {32, y},
                        {300, 40}, RowText, total ? Ink : Muted);
        c->bold = total;
        Label(deduction, std::string("Rupee") + std::to_string(index), "\xE2\x82\xB9", {1, 1}, {-200, y},
              {24, 40}, RowText, Ink);
        *field = Label(deduction, caption, "", {1, 1}, {-32, y}, {170, 40}, RowText, Ink);
        (*field)->bold = total;
        y -= total ? 0 : 56;
        ++index;
    }
    deduction->SetActive(false);
    page->deductionDetails = deduction;
}

}  // namespace

UIBattleDetailPage* BuildUIBattleDetailPage(GameObject* parent) {
    auto* root = PageRoot(parent, "BattleDetailPage");
    // Added before any child is built, because the steps below store labels in its fields and bind
    // buttons to its methods.
    auto* page = root->AddComponent<UIBattleDetailPage>();
    auto* header = Header(root, "Battle Details", Metrics::HeaderHeight);
    auto* back = LobbyParts::BackButton(header);
    Engine::BindClick(*back, page, &UIBattleDetailPage::OnBackButton, "UIBattleDetailPage.OnBackButton");
    // The three titles share one position in the header. They are registered in gameElements under
    // their game id, and Show passes that list with the battle's game id to GameWiseAssets::Apply.
    // A mode without an entry here has no title.
    const std::pair<std::string_view, const char*> modes[] = {
        {Models::GameIds::ludo_classic, "Ludo Classic"},
        {Models::GameIds::ludo_classic_quick, "Ludo Quick"},
        {Models::GameIds::ludo_move, "Ludo Move"}};
    for (const auto& [id, name] : modes) {
        auto* title = Label(header, std::string("ModeTitle") + std::string(id), name, {1, 1},
                            {-Metrics::Margin, -Metrics::Margin}, {240, 72}, RowText, Gold);
        title->alignment = Engine::TextAnchor::MiddleRight;
        page->gameElements.push_back(
            GameWiseAssets{std::string(id), {Engine::Ref<GameObject>(title->gameObject())}});
    }

    PrizeCard(root, page);
    DeductionCard(root, page);
    // Placed on the root below the deduction card, which ends at 574 + 380 = 954, so it can be
    // read while that card is still hidden. Show writes the text and hides it for one-seat
    // battles.
    page->computerPlayers =
        Label(root, "ComputerPlayers", "", {0.5f, 1}, {0, -966}, {640, 100}, TextSize::Small, Muted);
    page->computerPlayers->alignment = Engine::TextAnchor::MiddleCenter;

    // The button's own caption is empty because two labels take its place: a fixed one, shifted
    // left and ending in the rupee sign, and the fee to its right, which SetData fills.
    auto* confirm = ButtonAt(root, "ConfirmAndPlayButton", "", {0.5f, 0}, {0, 40}, {672, 100});
    page->confirmAndPlayButton = confirm;
    // Stays disabled until SetData finds start data, so the first visit offers no play before the
    // service has answered.
    confirm->interactable = false;
    Label(confirm->gameObject(), "Caption", "Confirm & Play  \xE2\x82\xB9", {0.5f, 0.5f}, {-40, 0}, {300, 60},
          TextSize::Button, Ink)
        ->bold = true;
    page->entryFeeBtn = Label(confirm->gameObject(), "EntryFeeBtn", "", {0.5f, 0.5f}, {150, 0}, {120, 60},
                              TextSize::Button, Ink);
    page->entryFeeBtn->bold = true;
    Engine::BindClick(*confirm, page, &UIBattleDetailPage::OnPlayButton, "UIBattleDetailPage.OnPlayButton");
    return page;
}

}  // namespace Kelmir::UI
