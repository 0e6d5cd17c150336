// The play-again popup: the entry fee, where it is taken from, Confirm & Play and Cancel.
#include "client/match_screens/ui_play_again_popup_layout.h"

#include <string>
#include <utility>

#include "client/match_screens/match_layout_parts.h"
#include "client/style/style.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::Ludo::Gameplay::UI {

using Engine::GameObject;
using Engine::TextAnchor;
using Engine::UiFactory;
namespace Palette = Style::Palette;
using namespace Layout;

namespace {

// Written as UTF-8 bytes, so the sign does not depend on the encoding this source is saved in.
constexpr const char* Rupee = "\xE2\x82\xB9";

// One line of the card: caption on the left, the rupee sign and the amount on the right.
Engine::Text* AmountRow(GameObject* card, const std::string& name, const std::string& caption, float y,
                        bool strong) {
    // A strong row, used for the entry fee and the total, is both larger and bold.
    const auto size = strong ? Style::TextSize::Heading : Style::TextSize::Body;
    auto* c =
        Label(card, name + "Caption", caption, size, Palette::TextOnCard, TextAnchor::MiddleLeft, strong);
    // `y` counts from the card's top edge and is negative downwards.
    c->rectTransform()->Place({0, 1}, {40, y}, {360, 48});
    auto* sign =
        Label(card, name + "Rupee", Rupee, size, Palette::TextOnCard, TextAnchor::MiddleRight, strong);
    // The amount is 160 wide and ends 40 from the right edge, so it begins at 200, exactly where
    // the box of the sign ends. The sign thus keeps its place however long the amount is.
    sign->rectTransform()->Place({1, 1}, {-200, y}, {30, 48});
    auto* amount = Label(card, name, "", size, Palette::TextOnCard, TextAnchor::MiddleRight, strong);
    amount->rectTransform()->Place({1, 1}, {-40, y}, {160, 48});
    // Just the amount is handed back, because SetData changes nothing else in the row.
    return amount;
}

}  // namespace

UIPlayAgainPopup* BuildUIPlayAgainPopup(GameObject* parent) {
    auto* scrim = UiFactory::CreateImage(parent, "PlayAgainPopup", Palette::Scrim);
    scrim->rectTransform()->Stretch();
    // The component sits on the scrim, so switching its object on or off in Open() and
    // OnCancelButton takes the scrim and the card along together.
    GameObject* root = scrim->gameObject();
    auto* card = Card(root, "Card", Palette::Card, 32);
    card->raycastTarget = true;
    card->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {640, 860});
    GameObject* body = card->gameObject();
    auto* title = Label(body, "Title", "Play Again", Style::TextSize::Title, Palette::Primary,
                        TextAnchor::MiddleCenter, true);
    title->rectTransform()->Place({0.5f, 1}, {0, -30}, {560, 64});

    auto* popup = root->AddComponent<UIPlayAgainPopup>();
    popup->entryFee = AmountRow(body, "EntryFee", "Entry fee", -120, true);
    auto* from = Label(body, "DeductionCaption", "Entry fee is taken from", Style::TextSize::Body,
                       Palette::Primary, TextAnchor::MiddleLeft, true);
    from->rectTransform()->Place({0, 1}, {40, -196}, {560, 48});
    // Each caption is paired with the address of the popup's field, so the loop stores every label
    // where SetData looks for it. The caption also serves as the object's name.
    const std::pair<const char*, Engine::Ref<Engine::Text>*> rows[] = {{"Main balance", &popup->fromMainBal},
                                                                       {"Winnings", &popup->fromWinBal},
                                                                       {"Bonus", &popup->fromBonusBal},
                                                                       {"Cashback", &popup->fromCashbackBal}};
    // The rows stand at -256, -312, -368 and -424. They are 48 tall with a step of 56, so 8 stays
    // free between them.
    float y = -256;
    for (const auto& [caption, field] : rows) {
        *field = AmountRow(body, caption, caption, y, false);
        y -= 56;
    }
    // After the loop `y` is -480, and the extra 8 puts the total at -488, slightly apart from the
    // parts above it.
    popup->totalFee = AmountRow(body, "Total", "Total", y - 8, true);

    // The pill's own text stays empty, because the fixed caption and the changing fee need a label
    // each.
    auto* confirm = PillButton(body, "ConfirmAndPlayButton", "", Palette::Gold, Palette::TextOnCard);
    UiFactory::Rect(confirm->gameObject())->Place({0.5f, 0}, {0, 130}, {560, 96});
    auto* caption = Label(confirm->gameObject(), "Caption", std::string("Confirm & Play  ") + Rupee,
                          Style::TextSize::Heading, Palette::TextOnCard, TextAnchor::MiddleRight, true);
    // The caption's box runs from -180 to 140 around the button's centre and the fee's from 140 to
    // 260. One is aligned right and the other left, so they meet and read as one line.
    caption->rectTransform()->Place({0.5f, 0.5f}, {-20, 0}, {320, 60});
    popup->entryFeeBtn = Label(confirm->gameObject(), "EntryFeeBtn", "", Style::TextSize::Heading,
                               Palette::TextOnCard, TextAnchor::MiddleLeft, true);
    popup->entryFeeBtn->rectTransform()->Place({0.5f, 0.5f}, {200, 0}, {120, 60});
    // The popup keeps the button so that it can be switched off after the first tap.
    popup->confirmAndPlayButton = confirm;
    Engine::BindClick(*confirm, popup, &UIPlayAgainPopup::OnConfirmAndPlayButton,
                      "UIPlayAgainPopup.OnConfirmAndPlayButton");
    auto* cancel = PillButton(body, "CancelButton", "Cancel", Palette::Primary);
    // Cancel reaches from 26 to 114 above the card's foot and Confirm starts at 130, which leaves
    // 16 between them.
    UiFactory::Rect(cancel->gameObject())->Place({0.5f, 0}, {0, 26}, {300, 88});
    Engine::BindClick(*cancel, popup, &UIPlayAgainPopup::OnCancelButton, "UIPlayAgainPopup.OnCancelButton");

    // Open() switches the popup on once the start data has arrived.
    root->SetActive(false);
    return popup;
}

}  // namespace Kelmir::Ludo::Gameplay::UI
