// The battle result screen.
#include "client/match_screens/result_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/amount_text.h"

#include "client/backend/data_models/game_ids.h"
#include "client/match/ludo_data_manager.h"
#include "client/match_screens/match_feedback.h"
#include "client/shell/app_scene_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Kelmir::Ludo::Gameplay::UI {

using Data::LudoDataManager;
using Networking::DataModels::GameIds;

// Turns a game-over record into the battle's outcome on screen. The component joins the match
// state store on its first enabling, so OnGameover reaches it while it is hidden; that method
// finds the own entry, fills either the two cards or the rows, and then settles on win, tie or
// loss and switches the matching elements. The static helpers work on the record's entry list and
// take names and the own seat from LudoDataManager. A room update for a starting match hides the
// screen again.
void ResultScreen::OnEnable() {
    // Once only: the screen hides and shows itself, and a second entry would hear everything twice.
    if (listening) return;
    listening = true;
    LudoDataManager::AddDataListener(this);
}

// A screen that was not enabled has not joined the store and has nothing to leave; clearing the
// flag makes a repeated call do nothing.
void ResultScreen::OnDestroy() {
    if (listening) LudoDataManager::RemoveListener(this);
    listening = false;
}

const Data::User* ResultScreen::FindUser(const std::string& userId) {
    for (const auto& user : LudoDataManager::Users())
        if (user.userId.str() == userId) return &user;
    return nullptr;
}

// Matches by playerId, not userId. The pointer leads into `winner`, so it holds only while that
// list exists unchanged.
const Data::Player* ResultScreen::OwnEntry(const std::vector<Data::Player>& winner) {
    for (const auto& entry : winner)
        if (entry.playerId == LudoDataManager::SelfPlayerId()) return &entry;
    return nullptr;
}

const Data::Player* ResultScreen::OpponentEntry(const std::vector<Data::Player>& winner) {
    for (const auto& entry : winner)
        if (entry.playerId != LudoDataManager::SelfPlayerId()) return &entry;
    return nullptr;
}

// Sorts its own copy, so pointers into the caller's list stay good. A winIndex of 0 or less counts
// as no place. Places 2, 0, 1, 1 come out as 1, 1, 2, 0, with the two firsts in the order they
// came in.
std::vector<Data::Player> ResultScreen::InFinishingOrder(std::vector<Data::Player> winner) {
    std::stable_sort(winner.begin(), winner.end(), [](const Data::Player& a, const Data::Player& b) {
        const bool aPlaced = a.winIndex > 0, bPlaced = b.winIndex > 0;
        if (aPlaced != bPlaced) return aPlaced;
        // Two unplaced entries compare as equal in both directions, which the sort needs for a
        // consistent order and which lets its stability keep them as they came.
        return aPlaced && a.winIndex < b.winIndex;
    });
    return winner;
}

// Only these two states hide the result; a room update in another state leaves it on screen.
void ResultScreen::OnRoomUpdated(const Data::GameRoom& room) {
    if (room.roomState == Data::RoomState::STARTING || room.roomState == Data::RoomState::STARTED)
        gameObject()->SetActive(false);
}

void ResultScreen::OnGameover(const Data::Gameover& gameover) {
    const std::string& mode = LudoDataManager::GameId();
    // Tournament entries have a result screen of their own, so this one steps aside before
    // touching the panels or playing a sound.
    if (mode == GameIds::ludo_tournament) {
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    const bool scores = mode == GameIds::ludo_move;
    for (auto& element : scoreElements)
        if (element) element->SetActive(scores);

    const Data::Player* own = OwnEntry(gameover.winner);
    // The room's size decides, not the number of entries: a room of 4 with 2 results still uses
    // rows. A screen built without rows falls back to the two cards.
    const bool rows = LudoDataManager::RoomSize() > 2 && !playerRows.empty();
    if (rows) {
        ShowRows(gameover.winner);
    } else {
        // The rows may still be showing from an earlier, bigger room; ShowRows hides the cards for
        // the same reason.
        for (auto& row : playerRows)
            if (row) row->gameObject()->SetActive(false);
        ShowTwoPanels(own, OpponentEntry(gameover.winner), gameover.winner);
    }
    if (!own) Engine::Log::Error("ResultScreen : no result for the own seat");
    // A shared first place is a tie, not a win: equal scores split the prize.
    const bool tied = own && own->winIndex == 1 && SharesPlace(*own, gameover.winner);
    // `won` and `tied` exclude each other, and neither means a loss. First place alone is a win,
    // first place shared is a tie, and second place in a room of four shows the lose elements even
    // if it carries a prize.
    const bool won = own && WonAlone(*own, gameover.winner);
    for (auto& element : winElements)
        if (element) element->SetActive(won);
    for (auto& element : loseElements)
        if (element) element->SetActive(!won && !tied);
    for (auto& element : tieElements)
        if (element) element->SetActive(tied);
    // `tied` can only be true when `own` is set, so the entry is not read through null here.
    // Without a tie the line is emptied, which clears the text of an earlier match.
    if (tieText) tieText->text = tied ? TieLine(*own, gameover.winner, scores) : std::string();
    if (animator) animator->SetBool("IsWinner", won);
    if (won) PlaySound(AudioClipType::GAMEOVER_WINNER, true);
}

// An entry without a place shares it with nobody, so two unplaced players are no tie. The playerId
// test matters besides the address test: ShowRows passes an entry from its sorted copy, whose
// address is not in `winner`, and a player listed twice must not tie with himself.
bool ResultScreen::SharesPlace(const Data::Player& entry, const std::vector<Data::Player>& winner) {
    if (entry.winIndex < 1) return false;
    return std::any_of(winner.begin(), winner.end(), [&](const Data::Player& other) {
        return &other != &entry && other.playerId != entry.playerId && other.winIndex == entry.winIndex;
    });
}

bool ResultScreen::WonAlone(const Data::Player& entry, const std::vector<Data::Player>& winner) {
    return entry.winIndex == 1 && !SharesPlace(entry, winner);
}

// Expects `own` to share its place, as OnGameover checks first; otherwise there would be no names
// to join.
std::string ResultScreen::TieLine(const Data::Player& own, const std::vector<Data::Player>& winner,
                                  bool scores) {
    auto amount = [](float rupees) {
        // Rounds to whole hundredths before formatting: 12.5 becomes 1250. Truncating instead
        // could lose one hundredth to float error.
        return "<sprite=0/>" + Amount::WireText(static_cast<int64_t>(std::lround(rupees * 100.0f)));
    };
    std::vector<const Data::Player*> others;
    for (const auto& entry : winner)
        if (entry.playerId != own.playerId && entry.winIndex == own.winIndex) others.push_back(&entry);
    std::string names;
    for (size_t i = 0; i < others.size(); ++i) {
        const auto* user = FindUser(others[i]->userId.str());
        const std::string name = user && !user->username.empty() ? user->username.str() : "your opponent";
        // Commas between the names and "and" before the last: three others read "A, B and C", two
        // read "A and B".
        names += (i == 0 ? "" : i + 1 == others.size() ? " and " : ", ") + name;
    }
    std::string line =
        "You and " + names + " tied" + (scores ? " on " + std::to_string(own.score) : "") + ". ";
    // Compares the printed amounts, not the floats, so shares that differ by less than the text
    // can show still count as equal. Unequal shares are listed one by one below.
    const bool even = std::all_of(others.begin(), others.end(), [&](const Data::Player* p) {
        return amount(p->winAmount) == amount(own.winAmount);
    });
    if (even) return line + "Each of you gets " + amount(own.winAmount) + ".";
    line += "You get " + amount(own.winAmount);
    for (const auto* other : others) {
        const auto* user = FindUser(other->userId.str());
        line += ", " +
                (user && !user->username.empty() ? user->username.str() : std::string("your opponent")) +
                " " + amount(other->winAmount);
    }
    return line + ".";
}

void ResultScreen::ShowTwoPanels(const Data::Player* own, const Data::Player* opponent,
                                 const std::vector<Data::Player>& winner) {
    const Data::Player* entries[] = {own, opponent};
    // Both arrays use the same index, 0 for the user and 1 for the opponent, and the loop also
    // ends early if fewer cards are set.
    for (size_t i = 0; i < 2 && i < playerUIs.size(); ++i) {
        if (!playerUIs[i]) continue;
        playerUIs[i]->gameObject()->SetActive(true);
        if (!entries[i]) continue;
        if (const auto* user = FindUser(entries[i]->userId.str())) playerUIs[i]->SetData(*user);
        playerUIs[i]->SetResult(entries[i]->winAmount, entries[i]->score, WonAlone(*entries[i], winner));
    }
}

void ResultScreen::ShowRows(const std::vector<Data::Player>& winner) {
    for (auto& panel : playerUIs)
        if (panel) panel->gameObject()->SetActive(false);
    const std::vector<Data::Player> order = InFinishingOrder(winner);
    // The own seat's first entry is the user's row, as OwnEntry decides for the two-seat cards.
    const Data::Player* own = OwnEntry(winner);
    bool ownMarked = false;
    for (size_t i = 0; i < playerRows.size(); ++i) {
        ResultPlayerUI* row = playerRows[i].get();
        if (!row) continue;
        // Rows past the last entry are hidden: with 3 results and 4 rows, row 3 disappears.
        row->gameObject()->SetActive(i < order.size());
        if (i >= order.size()) continue;
        const Data::Player& entry = order[i];
        if (const auto* user = FindUser(entry.userId.str())) row->SetData(*user);
        row->SetResult(entry.winAmount, entry.score, WonAlone(entry, winner));
        // Compared by playerId because `own` points into `winner` while `entry` lives in the
        // sorted copy. `ownMarked` keeps the mark to one row if the own seat is listed twice.
        const bool isOwn = !ownMarked && own && entry.playerId == own->playerId;
        ownMarked = ownMarked || isOwn;
        row->SetPlace(entry.winIndex, isOwn);
    }
    // Results beyond the last row are not shown. As the list is sorted, those left out are the
    // ones at its end.
    if (order.size() > playerRows.size())
        Engine::Log::Warning("ResultScreen : " + std::to_string(order.size()) + " results for " +
                             std::to_string(playerRows.size()) + " rows");
}

void ResultScreen::OnHomeButton() {
    SceneManagement::AppSceneManager::UnloadLudoGamePlayScene(true);
}

// With a battle to offer, the popup opens over the result and the gameplay scene stays loaded;
// only the fallback below unloads it.
void ResultScreen::OnReturnToBattleButton() {
    const int battle = UIPlayAgainPopup::PlayedBattleId();
    if (playAgainPopup && battle > 0) {
        playAgainPopup->Open(battle);
        return;
    }
    SceneManagement::AppSceneManager::UnloadLudoGamePlayScene(false);
}

}  // namespace Kelmir::Ludo::Gameplay::UI
