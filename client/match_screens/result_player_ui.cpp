// The result panel.
#include "client/match_screens/result_player_ui.h"

#include <string>

#include "client/match_screens/number_text.h"
#include "client/ui_toolkit/int_extension.h"
#include "engine/core/game_object.h"

namespace Kelmir::Ludo::Gameplay::UI {

// Writes one player's outcome into the panel, skipping unset labels. SetResult switches the winner
// marks both ways, so a reused panel loses the marks of an earlier win.
void ResultPlayerUI::SetResult(float winAmount, int score, bool isWinner) {
    if (scoreText) scoreText->SetText(std::to_string(score));
    if (winAmountText)
        winAmountText->SetText("<size=36><voffset=10><sprite=0/></voffset></size> " +
                               FormatNumber(winAmount));
    for (auto& element : winElemetns)
        if (element) element->SetActive(isWinner);
}

// A place of 0 or below gives an empty text, which also wipes the place a reused row showed
// before.
void ResultPlayerUI::SetPlace(int winIndex, bool own) {
    if (placeText)
        placeText->SetText(winIndex > 0 ? Extensions::IntExtension::ConvertToOrdinal(winIndex) : "");
    if (ownMark) ownMark->SetActive(own);
}

}  // namespace Kelmir::Ludo::Gameplay::UI
