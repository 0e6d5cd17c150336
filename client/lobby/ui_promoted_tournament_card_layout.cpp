// Layout of the promoted tournament card: tag and countdown on top, the prize pool below on the
// left, the fee and "See all" on the right.
#include "client/lobby/ui_promoted_tournament_card_layout.h"

#include "client/lobby/home_page.h"
#include "client/style/lobby_style.h"
#include "engine/ui/image.h"

namespace Kelmir::UI {

using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;
namespace TextSize = Style::TextSize;

namespace {
// Spelled as UTF-8 bytes, so the sign does not depend on the encoding the source file is read in.
// It gets labels of its own because `SetData` writes only a space and the amount.
constexpr const char* Rupee = "\xE2\x82\xB9";
constexpr float Width = 672;
constexpr float Height = 140;
}  // namespace

// `top` is a positive distance downwards and is negated for the anchor at the parent's top centre.
// `page` is used only as the target of "See all".
UIPromotedTournamentCard* BuildUIPromotedTournamentCard(Engine::GameObject* parent, HomePage* page,
                                                        float top) {
    auto* card = UiFactory::CreateImage(parent, "PromotedTournament", Purple);
    card->type = Engine::ImageType::Rounded;
    card->cornerRadius = 28;
    card->rectTransform()->Place({0.5f, 1}, {0, -top}, {Width, Height});
    auto* root = card->gameObject();
    auto* item = root->AddComponent<UIPromotedTournamentCard>();
    item->button = root->AddComponent<Engine::Button>();
    // Replaces the component's built-in countdown colours with those of the lobby style.
    item->redColor = Palette::Error;
    item->defaultColor = Gold;

    auto* tag = UiFactory::CreateImage(root, "Tag", Gold);
    tag->type = Engine::ImageType::Rounded;
    tag->cornerRadius = 18;
    // The tag is decoration: it must not catch taps meant for the card's button beneath it. The
    // fee tag is set the same way.
    tag->raycastTarget = false;
    tag->rectTransform()->Place({0, 1}, {24, -16}, {170, 36});
    item->tagText =
        Label(tag->gameObject(), "TagText", "", {0.5f, 0.5f}, {0, 0}, {160, 36}, TextSize::Caption, Ink);
    item->tagText->alignment = Engine::TextAnchor::MiddleCenter;
    item->tagText->bold = true;
    // Measured from the right edge, the countdown covers 24 to 224, so the caption ending at 234
    // leaves a gap of 10. Widening the countdown means moving the caption too.
    auto* ends = Label(root, "EndsCaption", "Ends in", {1, 1}, {-234, -18}, {110, 36}, TextSize::Caption,
                       Palette::TextOnPrimary);
    ends->alignment = Engine::TextAnchor::MiddleRight;
    // Stores the object, not the text, because the card hides the whole caption once the
    // tournament is over.
    item->endsCaption = ends->gameObject();
    item->endDateTime = Label(root, "EndDateTime", "", {1, 1}, {-24, -18}, {200, 36}, TextSize::Small, Gold);
    item->endDateTime->alignment = Engine::TextAnchor::MiddleRight;
    item->endDateTime->bold = true;

    Label(root, "PrizeCaption", "Prize Pool", {0, 1}, {24, -58}, {200, 28}, TextSize::Caption,
          Palette::TextOnPrimary);
    Label(root, "PrizeRupee", Rupee, {0, 0}, {24, 10}, {30, 50}, TextSize::Heading, Gold)->bold = true;
    item->prizePool = Label(root, "PrizePool", "", {0, 0}, {44, 10}, {220, 50}, TextSize::Heading, Gold);
    item->prizePool->bold = true;

    auto* fee = UiFactory::CreateImage(root, "EntryFeeTag", Gold);
    fee->type = Engine::ImageType::Rounded;
    fee->cornerRadius = 28;
    fee->raycastTarget = false;
    fee->rectTransform()->Place({1, 0}, {-24, 16}, {150, 56});
    Label(fee->gameObject(), "EntryRupee", Rupee, {0, 0.5f}, {24, 0}, {30, 50}, TextSize::Body, Ink)->bold =
        true;
    item->entryFee =
        Label(fee->gameObject(), "EntryFee", "", {0, 0.5f}, {46, 0}, {96, 50}, TextSize::Body, Ink);
    item->entryFee->bold = true;
    // The fee tag covers 24 to 174 from the right edge, so ending at 190 leaves a gap of 16. This
    // button has its own click target, the tournament list, while the rest of the card opens the
    // one tournament.
    auto* all = ButtonAt(root, "SeeAllButton", "See all", {1, 0}, {-190, 16}, {130, 56}, Palette::PrimaryDeep,
                         Palette::TextOnPrimary);
    Engine::BindClick(*all, page, &HomePage::LoadTournaments, "HomePage.LoadTournaments");
    Engine::BindClick(*item->button, item, &UIPromotedTournamentCard::OnClicked,
                      "UIPromotedTournamentCard.OnClicked");
    // Stays hidden until `SetData` finds a tournament to show.
    root->SetActive(false);
    return item;
}

}  // namespace Kelmir::UI
