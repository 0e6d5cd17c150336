// Layout of a prize row: the rank badge (gold, silver, bronze medals for the first three), the
// rank text and the amount in gold.
#include "client/lobby/ui_tournament_winning_item_layout.h"

#include "client/style/lobby_style.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"

namespace Kelmir::UI {

using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;
namespace TextSize = Style::TextSize;

// Builds one prize row in code and wires its parts into the UITournamentWinningItem component that
// later fills them. The badge holder carries the medals and the rank number, while the rank text
// and the amount belong to the row itself. The texts start empty and the row inactive; SetData
// fills them and shows it.
UITournamentWinningItem* BuildUITournamentWinningItem(Engine::GameObject* parent) {
    auto* row = UiFactory::CreateObject(parent, "WinningItem");
    auto* rowRect = UiFactory::Rect(row);
    rowRect->sizeDelta = {624, 64};
    auto* item = row->AddComponent<UITournamentWinningItem>();
    auto* holder = UiFactory::CreateImage(row, "RankHolder", Palette::Field);
    holder->type = Engine::ImageType::Rounded;
    // Half the badge height of 48, so the ends are fully rounded: a circle at SingleRankWidth, a
    // pill once SetData widens the holder to RankRangeWidth.
    holder->cornerRadius = 24;
    holder->raycastTarget = false;
    holder->rectTransform()->Place({0, 0.5f}, {0, 0}, {48, 48});
    item->rankHolder = holder->rectTransform();
    const Engine::Gfx::Color medals[] = {Palette::Gold, Engine::Gfx::Color::Rgb(0xC0C4CC),
                                         Engine::Gfx::Color::Rgb(0xCD7F32)};
    int n = 0;
    // The order of the colours is the order of the ranks: gold lands at index 0 of rankBases,
    // which SetData matches with rank_from - 1.
    for (auto colour : medals) {
        auto* medal = UiFactory::CreateImage(holder->gameObject(), "Medal" + std::to_string(++n), colour);
        medal->type = Engine::ImageType::Rounded;
        medal->cornerRadius = 24;
        medal->raycastTarget = false;
        medal->rectTransform()->Stretch();
        medal->gameObject()->SetActive(false);
        item->rankBases.emplace_back(medal->gameObject());
    }
    item->rankNumber = UiFactory::CreateText(holder->gameObject(), "RankNumber", "", TextSize::Small, Ink);
    item->rankNumber->alignment = Engine::TextAnchor::MiddleCenter;
    item->rankNumber->bold = true;
    item->rankNumber->raycastTarget = false;
    item->rankNumber->rectTransform()->Stretch();
    item->rankText = Label(row, "RankText", "", {0, 0.5f}, {120, 0}, {300, 48}, TextSize::Body, Ink);
    // The currency sign has its own label, so SetData writes just the amount; its offset of -150
    // matches the amount's width of 150.
    auto* rupee = Label(row, "AmountRupee", "\xE2\x82\xB9", {1, 0.5f}, {-150, 0}, {30, 48}, TextSize::Body,
                        Palette::GoldDeep);
    rupee->alignment = Engine::TextAnchor::MiddleRight;
    item->amount = Label(row, "Amount", "", {1, 0.5f}, {0, 0}, {150, 48}, TextSize::Body, Palette::GoldDeep);
    item->amount->bold = true;
    row->SetActive(false);
    return item;
}

}  // namespace Kelmir::UI
