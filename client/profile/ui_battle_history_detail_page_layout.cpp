// Layout of the battle history detail page: the two players side by side, the battle's facts,
// and the dice check.
#include "client/profile/ui_battle_history_detail_page_layout.h"

#include "client/style/computer_badge.h"
#include "client/style/lobby_style.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI {

using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;
namespace Metrics = Style::Metrics;
namespace TextSize = Style::TextSize;

namespace {

constexpr const char* Rupee = "\xE2\x82\xB9";

// Points at the page's own fields, so that one function can fill either side's set. It is needed
// only during the PlayerColumn call.
struct PlayerRefs {
    Engine::Ref<Engine::Image>* picture;
    Engine::Ref<Engine::Text>* name;
    Engine::Ref<Engine::Text>* score;
    Engine::Ref<Engine::Text>* winnings;
    std::vector<Engine::Ref<Engine::GameObject>>* won;
};

// One player's column centred at `x` of the players card.
void PlayerColumn(Engine::GameObject* card, const std::string& side, float x, const PlayerRefs& refs) {
    // `top` is measured downwards from the card's upper edge, hence the minus sign. The side is
    // appended to the object name, giving "UsernameSelf" and "UsernameOpponent".
    auto centred = [&](const std::string& name, const std::string& text, float top, float height, float size,
                       Engine::Gfx::Color color) {
        auto* label = Label(card, name + side, text, {0.5f, 1}, {x, -top}, {300, height}, size, color);
        label->alignment = Engine::TextAnchor::MiddleCenter;
        return label;
    };
    auto* crown = centred("WonBadge", "WINNER", 20, 28, TextSize::Caption, Palette::GoldDeep);
    crown->bold = true;
    auto* picture = UiFactory::CreateImage(card, "ProfileImage" + side, Palette::PicturePlaceholder);
    picture->type = Engine::ImageType::Rounded;
    // Half of the 112 side, which turns the square picture into a circle.
    picture->cornerRadius = 56;
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    // The picture spans 56 to 168 from the top of the card, leaving 12 before the name at 180.
    picture->rectTransform()->Place({0.5f, 1}, {x, -56}, {112, 112});
    *refs.picture = picture;
    *refs.name = centred("Username", "", 180, 40, TextSize::Body, Ink);
    (*refs.name)->bold = true;
    *refs.score = centred("Score", "", 222, 36, TextSize::Small, Ink);
    *refs.winnings = centred("WinningAmount", "", 262, 40, TextSize::Body, Palette::Success);
    (*refs.winnings)->bold = true;
    centred("WinningCaption", std::string("Won ") + Rupee, 300, 28, TextSize::Caption, Muted);
    // The badge joins the list that SetData switches by rank, so any further winner mark needs
    // only to be added here.
    refs.won->push_back(crown->gameObject());
}

}  // namespace

UIBattleHistoryDetailPage* BuildUIBattleHistoryDetailPage(Engine::GameObject* parent) {
    using Page = UIBattleHistoryDetailPage;
    auto* root = PageRoot(parent, "BattleHistoryDetailPage");
    // The component is added before the widgets because PlayerColumn and the code below write
    // straight into its fields.
    auto* page = root->AddComponent<Page>();
    auto* header = Header(root, "Battle details", Metrics::HeaderHeight);
    auto* back = UiFactory::CreateButton(header, "BackButton", "<", Palette::PrimaryDeep);
    UiFactory::Rect(back->gameObject())->Place({0, 1}, {24, -24}, {72, 72});
    Engine::BindClick(*back, page, &Page::OnBackButton, "UIBattleHistoryDetailPage.OnBackButton");

    // Running distance from the top of the page: each card is placed at `top`, which then grows by
    // that card's height and a gap.
    float top = Metrics::HeaderHeight + Metrics::Gap;
    auto* players = CardPanel(root, "PlayersCard", top, 344);
    // The columns are 300 wide and centred at -168 and 168, so they span -318 to -18 and 18 to 318
    // and never overlap.
    PlayerColumn(players, "Self", -168,
                 {&page->profileImageSelf, &page->usernameSelf, &page->scoreSelf, &page->winningAmountSelf,
                  &page->wonObjectsSelf});
    PlayerColumn(players, "Opponent", 168,
                 {&page->profileImageOpponent, &page->usernameOpponent, &page->scoreOpponent,
                  &page->winningAmountOpponent, &page->wonObjectsOpponent});
    // Uses the opponent column's centre. It spans 148 to 178, across the picture's lower edge at
    // 168 and just clear of the name at 180.
    page->computerBadgeOpponent = Style::ComputerBadge(players, {0.5f, 1}, {168, -148}, {124, 30});
    // Sits at the same offset and height as the score labels, between the two columns. SetData
    // hides this object when the battle shows no scores.
    auto* scoreCaption =
        Label(players, "ScoreObject", "Score", {0.5f, 1}, {0, -222}, {120, 36}, TextSize::Caption, Muted);
    scoreCaption->alignment = Engine::TextAnchor::MiddleCenter;
    page->scoreObject = scoreCaption->gameObject();
    Label(players, "Versus", "vs", {0.5f, 1}, {0, -96}, {80, 40}, TextSize::Heading, Muted)->alignment =
        Engine::TextAnchor::MiddleCenter;
    // Repeats the height given to the players card; the two must change together.
    top += 344 + Metrics::Gap;

    // Five rows of 56 plus 16 above and below make 312. A row added to the table needs the 5
    // raised here and where `top` moves on.
    auto* facts = CardPanel(root, "FactsCard", top, 5 * 56 + 32);
    const struct {
        const char* caption;
        // A pointer to member lets one loop store each value label in a different field of the
        // page.
        Engine::Ref<Engine::Text> Page::*field;
    } rows[] = {{"Game", &Page::gameName},
                {"Room", &Page::roomCode},
                {"Entry fee", &Page::entryAmount},
                {"Battle", &Page::battleId},
                {"Played on", &Page::date}};
    float rowTop = 16;
    // The caption also names the two objects of its row, for example "GameCaption" and
    // "GameValue", so captions should stay distinct.
    for (const auto& row : rows) {
        Label(facts, std::string(row.caption) + "Caption", row.caption, {0, 1}, {Metrics::Margin, -rowTop},
              {240, 48}, TextSize::Small, Muted);
        // Anchored to the right edge, so the negative margin moves the label inwards; the caption
        // is anchored to the left with a positive one.
        auto* value = Label(facts, std::string(row.caption) + "Value", "", {1, 1},
                            {-Metrics::Margin, -rowTop}, {380, 48}, TextSize::Small, Ink);
        value->alignment = Engine::TextAnchor::MiddleRight;
        page->*row.field = value;
        rowTop += 56;
    }
    top += 5 * 56 + 32 + Metrics::Gap;

    auto* fairness = CardPanel(root, "DiceCard", top, 120);
    Label(fairness, "DiceCaption", "Fair dice", {0, 1}, {Metrics::Margin, -16}, {400, 40}, TextSize::Small,
          Muted);
    // The text stays empty and the colour provisional until SetData writes the verdict and picks
    // the colour for it.
    page->diceCheck = Label(fairness, "DiceCheck", "", {0, 1}, {Metrics::Margin, -60}, {620, 44},
                            TextSize::Body, Palette::Success);
    page->diceCheck->bold = true;
    return page;
}

}  // namespace Kelmir::UI
