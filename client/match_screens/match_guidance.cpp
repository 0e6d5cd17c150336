// The match's guidance: the own turn's prompt, the first match's tips and a lost life's reason.
#include "client/match_screens/match_guidance.h"

#include "client/backend/data_models/game_ids.h"
#include "client/backend/session_manager.h"
#include "client/match/ludo_data_manager.h"
#include "engine/core/game_object.h"

namespace Kelmir::Ludo::Gameplay::UI {

using Data::LudoDataManager;
using Networking::DataModels::GameIds;
using Networking::Session::SessionManager;

namespace {

// Turns match events into two independent texts: a prompt for the own turn and a tip card that
// stays for TipSeconds. Room updates record the own lives and start the first match's tips; turn
// updates compare lives and choose the prompt. Say shows the card and starts HideTipLater, which
// calls NextTip, so queued tips follow one another until the queue is empty and the card is
// hidden.
const Data::Player* Own(const std::vector<Data::Player>& players) {
    for (const auto& player : players)
        if (player.playerId == LudoDataManager::SelfPlayerId()) return &player;
    return nullptr;
}

}  // namespace

std::deque<std::string> MatchGuidance::FirstMatchTips(const std::string& mode) {
    std::deque<std::string> tips = {
        "You have 3 lives. A turn the timer runs out on costs one; losing the last puts you out.",
        "Each turn has 15 seconds to roll and 15 to move: the ring round your picture counts down."};
    if (mode == GameIds::ludo_move)
        tips.push_back("In this mode the dice roll by themselves as your turn starts: just tap a pawn.");
    return tips;
}

// With 2 left the text ends in "2 lives left.", with 1 in "1 life left."; at 0 or below no count
// is added.
std::string MatchGuidance::LifeLostText(int livesLeft) {
    std::string text = "You lost a life: the timer ran out before you played, so the game played for you.";
    if (livesLeft <= 0) return text;
    return text + (livesLeft == 1 ? " 1 life left." : " " + std::to_string(livesLeft) + " lives left.");
}

void MatchGuidance::OnEnable() {
    LudoDataManager::AddDataListener(this);
}

void MatchGuidance::OnDisable() {
    LudoDataManager::RemoveListener(this);
    if (tipTask) StopRoutine(tipTask);
}

bool MatchGuidance::On() const {
    return SessionManager::GetInstance().IsMatchTipsOn();
}

// Null hides the prompt, and so does any text while the tips setting is off.
void MatchGuidance::SetPrompt(const char* text) {
    const bool show = text && On();
    if (promptText && show) promptText->SetText(text);
    if (prompt) prompt->SetActive(show);
}

void MatchGuidance::Say(const std::string& text) {
    if (!On()) return;
    if (tipText) tipText->SetText(text);
    if (tip) tip->SetActive(true);
    // Restarts the wait so each text gets its full time: a text said 3 seconds into a tip would
    // otherwise vanish after 1 second, when the old routine ended.
    if (tipTask) StopRoutine(tipTask);
    tipTask = StartRoutine(HideTipLater());
}

void MatchGuidance::NextTip() {
    if (tips.empty()) {
        if (tip) tip->SetActive(false);
        return;
    }
    std::string next = std::move(tips.front());
    tips.pop_front();
    Say(next);
}

Engine::Routine MatchGuidance::HideTipLater() {
    co_await Engine::WaitForSeconds(TipSeconds);
    // Cleared before NextTip, because Say stops whatever tipTask holds, and that would be this
    // very routine.
    tipTask = {};
    NextTip();
}

void MatchGuidance::OnRoomUpdated(const Data::GameRoom& room) {
    if (room.roomState != Data::RoomState::STARTED) {
        if (room.roomState == Data::RoomState::WAITING || room.roomState == Data::RoomState::STARTING) {
            ownLives = -1;
            SetPrompt(nullptr);
        }
        return;
    }
    // Taken only while unknown (-1). Overwriting it on later updates could absorb a lost life
    // before OnPlayerTurn compares it.
    if (const auto* own = Own(room.players); own && ownLives < 0) ownLives = own->lives;
    // The first match a player starts explains itself once, while it is played.
    auto& session = SessionManager::GetInstance();
    // With the setting off nothing is marked as shown, so a later STARTED update can still begin
    // the tips.
    if (tipsQueued || !On() || session.FirstMatchTipsShown()) return;
    tipsQueued = true;
    session.SetFirstMatchTipsShown();
    tips = FirstMatchTips(LudoDataManager::GameId());
    NextTip();
}

void MatchGuidance::OnPlayerTurn(const Data::PlayerTurn& turn) {
    if (const auto* own = Own(turn.players)) {
        // Going from 3 to 2 announces a loss; an equal or higher count, or no earlier count, says
        // nothing.
        if (ownLives >= 0 && own->lives < ownLives) {
            // Said at once, ahead of any tip still waiting.
            tips.clear();
            Say(LifeLostText(own->lives));
        }
        ownLives = own->lives;
    }
    if (turn.currentPlayerId != LudoDataManager::SelfPlayerId()) return SetPrompt(nullptr);
    SetPrompt(LudoDataManager::GameId() == GameIds::ludo_move ? MovePrompt : RollPrompt);
}

void MatchGuidance::OnPlayerInput(const Data::PlayerInput& input) {
    // The own input with no pawns to choose from hides the prompt instead of asking for a tap.
    SetPrompt(input.currentPlayerId == LudoDataManager::SelfPlayerId() && !input.pawns.empty() ? MovePrompt
                                                                                               : nullptr);
}

void MatchGuidance::OnPawnMove(const Data::PawnMove& move) {
    (void)move;
    SetPrompt(nullptr);
}

void MatchGuidance::OnGameover(const Data::Gameover& gameover) {
    (void)gameover;
    SetPrompt(nullptr);
    ownLives = -1;
    // Emptied so that a HideTipLater still waiting finds no further tip to show after the match.
    tips.clear();
    if (tip) tip->SetActive(false);
}

}  // namespace Kelmir::Ludo::Gameplay::UI
