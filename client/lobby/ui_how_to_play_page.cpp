// The How to play page: one mode's rules, written for players.
#include "client/lobby/ui_how_to_play_page.h"

#include "client/shell/main_view_controller.h"

namespace Kelmir::UI {

namespace {

// What every mode shares: the board, turns, the timer and lives, captures.
constexpr const char* Turns =
    "Turns\n"
    "Players take turns. On your turn you roll the dice, then tap one of your pawns that can move. "
    "A 6 brings a pawn out of its yard onto your start square. You roll again after a 6, after "
    "capturing a pawn, or when a pawn reaches home. Three 6s in a row end your turn.\n\n"
    "The timer and your 3 lives\n"
    "You have 15 seconds to roll and 15 seconds to choose a pawn. If the time runs out we play for "
    "you (the lowest pawn that can move) and you lose one of your 3 lives. If your last life would "
    "go, you are out of the match.\n\n"
    "Captures and safe squares\n"
    "Land on a square with an opponent's pawn and it goes back to its yard. Eight squares are safe, "
    "every start square and the eighth square after each: nobody is captured there. "
    "Your own pawns may share a square; passing over pawns captures nothing.\n\n";

// Shared by Classic, Quick and Move, and placed last in each, so it ends without the blank line
// that closes `Turns`. The tournaments text has its own fee and prize section, so an edit here
// does not reach it.
constexpr const char* Money =
    "Entry fees and prizes\n"
    "Every player pays the battle's entry fee. The fees together make the pool: the prizes shown "
    "on the battle are paid from it and the rest is the platform fee. The battle page shows the "
    "split before you pay. Prizes go to your winnings, which you can withdraw.\n\n"
    "Leaving\n"
    "If you leave a match you forfeit it. When only one player is left, the match ends.";

}  // namespace

// Picks the text by exact comparison with "2", "3" and "4". Everything else, "1" and an empty id
// included, falls through to the Classic text at the end, so the result always has a title and a
// text.
UIHowToPlayPage::Rules UIHowToPlayPage::RulesFor(const std::string& id) {
    // The first literal is wrapped in `std::string` because two `const char*` values cannot be
    // added; from there each `+` appends to the string. How the match ends comes first, before the
    // parts shared with Classic.
    if (id == "2")
        return {"Ludo Quick", std::string("How a match ends\nThe first player to bring one pawn home wins. "
                                          "Quick matches use the same board and rules as Classic.\n\n") +
                                  Turns + Money};
    // `Turns` is left out because its roll instructions and roll timer do not apply when the dice
    // roll by themselves. Timer, lives and captures are therefore restated here, and a change to
    // those rules has to be made in both places. The scores fit together as 56 points for the
    // squares walked plus the bonus of 56, which gives the 112 in the text.
    if (id == "3")
        return {
            "Ludo Move",
            std::string(
                "Your dice roll by themselves\nIn Move the dice roll for you as your turn starts: you "
                "only choose which pawn moves. Each player gets the same 18 rolls.\n\n"
                "Scores\nA pawn scores 1 point for every square it walks. A pawn that reaches "
                "home scores a bonus of 56 (112 in all). A captured pawn loses all its points.\n\n"
                "How a match ends\nWhen everyone has played their 18 rolls, or the game clock "
                "runs out, the highest score wins. A tie shares the prize equally.\n\n"
                "The timer and your 3 lives\nYou have 15 seconds to choose a pawn. If the time "
                "runs out we move your lowest pawn and you lose one of your 3 lives; if your last "
                "life would go, you are out.\n\n"
                "Captures and safe squares\nLand on an opponent's pawn to send it back to its yard, "
                "except on the eight safe squares (each start square and the eighth square after it).\n\n") +
                Money};
    // One self-contained literal that uses neither `Turns` nor `Money`: an entry is played alone
    // with 24 dealt rolls, and prizes go by leaderboard rank instead of a match pool.
    if (id == "4")
        return {"Tournaments",
                "How a tournament works\nEvery entry is one match of your own, played against the clock "
                "with 24 rolls dealt to you. You tap Roll, then choose your pawn.\n\n"
                "Scores\nA pawn scores 1 point for every square it walks and a bonus of 56 when it reaches "
                "home. Capturing a waiting pawn adds its points; a captured pawn loses its own.\n\n"
                "How an entry ends\nWhen your 24 rolls are played or the clock runs out, your score goes "
                "on the tournament's leaderboard. The timer and 3 lives work as in every match.\n\n"
                "Entry fees and prizes\nEach entry pays the tournament's entry fee (some are free). When "
                "the tournament closes, prizes are paid by leaderboard rank to your winnings. There is no "
                "separate points mode: tournaments rank by score."};
    return {"Ludo Classic",
            std::string("How a match ends\nBring all four of your pawns home, exactly (a roll "
                        "that would overshoot home does not move the pawn). The first player "
                        "to do so wins; there are no ties.\n\n") +
                Turns + Money};
}

// Runs the base page's show first, then fills the labels from the intent. A null intent, or one
// that yields no string, counts as "1".
void UIHowToPlayPage::Show(std::shared_ptr<const UIIntentBase> data) {
    UIPageBase::Show(data);
    const std::string* id = data ? data->As<std::string>() : nullptr;
    // Keeps the id as it was received, even an unknown one: "9" stays "9" here while the page
    // shows the Classic rules.
    gameId = id ? *id : std::string("1");
    const Rules rules = RulesFor(gameId);
    if (modeTitle) modeTitle->text = rules.title;
    if (rulesText) rulesText->text = rules.text;
}

// Asks the controller to take the top page away instead of hiding this one directly; without a
// controller the tap does nothing.
void UIHowToPlayPage::OnBackButton() {
    if (auto* controller = MainViewController::Instance) controller->HideTopPage();
}

}  // namespace Kelmir::UI
