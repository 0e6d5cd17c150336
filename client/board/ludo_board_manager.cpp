// Board geometry, pawn placement, choices and moves.
#include "client/board/ludo_board_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "client/board/token_positioner.h"
#include "client/match/ludo_data_manager.h"
#include "client/match_controller/base_game_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/ui/sprite_renderer.h"

namespace Kelmir::Ludo::Gameplay {

using Data::LudoDataManager;
using Data::Pawn;
using Data::Player;
using Engine::Log;
using Engine::Gfx::Vec2;

namespace {

// Cells walked from the yard per seat, and where each seat leaves the track for its column.
constexpr int StartCell[4] = {1, 14, 27, 40};
// Each seat turns off two cells before its start, so the cell just behind the start is never
// walked: seat 1 starts on 14, leaves from 12 and skips 13.
constexpr int LastTrackCell[4] = {51, 12, 25, 38};

// Home columns follow the 52 track cells in blocks of five: seat 2 owns 62 to 66.
int ColumnStart(int seat) {
    return 52 + 5 * seat;
}

// Straight-line distance in world units, used for both the drag threshold and the tap reach.
float Distance(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

std::string FormatVec(Vec2 v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, 0.00)", v.x, v.y);
    return buffer;
}

// Pawns of one seat; a snapshot naming others is bent and they are not created.
constexpr int PawnsPerSeat = 4;

// Whether a pawn of `seat` can stand on the cell: its yard, its goal, its own home column, or a
// track cell of its path (every one but the cell just behind its start).
bool IsOnPath(int seat, int cell) {
    // Checked first, because the seat indexes StartCell below and may come from a bent record.
    if (seat < 0 || seat > 3) return false;
    if (cell == LudoBoardManager::homeIndex || cell == LudoBoardManager::goalIndex) return true;
    if (cell >= ColumnStart(seat) && cell <= ColumnStart(seat) + 4) return true;
    // Adding 51 modulo 52 steps one cell back without going negative: seat 0 gives 52 % 52 = 0 and
    // seat 1 gives 65 % 52 = 13.
    return cell >= 0 && cell <= 51 && cell != (StartCell[seat] + 51) % 52;
}

std::string Describe(const Pawn& pawn) {
    return "seat " + std::to_string(pawn.playerId) + " pawn " + std::to_string(pawn.pawnId) + " from " +
           std::to_string(pawn.currentIndex) + " to " + std::to_string(pawn.targetIndex);
}

// An index outside the table, or a table not read yet, gives (0, 0) without a log line.
Vec2 PlaceOrOrigin(const std::vector<Vec2>& places, int index) {
    if (index < 0 || index >= static_cast<int>(places.size())) return {};
    return places[static_cast<size_t>(index)];
}

}  // namespace

// One step forward along a seat's path. Seat 2 goes from the yard to 27, round through 51 and 0 to
// 25, then 62 to 66 and into the goal, where it stays. The special cells are tested before the
// plain increment, so their order matters.
int LudoBoardManager::GetNextIndex(int seat, int i) {
    if (i == goalIndex) return goalIndex;
    if (seat < 0 || seat > 3) return 0;
    if (i == homeIndex) return StartCell[seat];
    if (i == ColumnStart(seat) + 4) return goalIndex;
    // Seat 0 needs no jump, since its last track cell 51 is followed by its column at 52.
    if (seat != 0 && i == LastTrackCell[seat]) return ColumnStart(seat);
    const int next = i + 1;
    // Seat 0's column follows cell 51 directly; every other seat wraps round to cell 0.
    if (seat != 0 && next >= 52 && next < ColumnStart(seat)) return 0;
    return next;
}

// One step back, with the start cell leading into the yard. Repeated for seat 1 from cell 2 it
// gives 1, 0, 51 and so on down to 14, then -1.
int LudoBoardManager::GetPrevIndex(int seat, int i) {
    if (i == goalIndex) return goalIndex;
    if (seat < 0 || seat > 3) return 0;
    if (i == StartCell[seat]) return homeIndex;
    if (seat != 0 && i == 0) return 51;
    return i - 1;
}

// Yard and goal are refused because their place depends on the seat, which a cell number alone
// does not tell. The size check also covers calls made before UpdateStaticParams has filled the
// table.
Vec2 LudoBoardManager::GetTilePosition(int cellIndex) {
    if (cellIndex == homeIndex || cellIndex == goalIndex || cellIndex < 0 ||
        cellIndex >= static_cast<int>(tilesPositions.size())) {
        Log::Error("GetTilePosition for cellIndex: " + std::to_string(cellIndex) + " is not valid");
        return {};
    }
    return tilesPositions[static_cast<size_t>(cellIndex)];
}

Vec2 LudoBoardManager::GetTilePositionForGoal(int playerIndex, int cellIndex) {
    if (cellIndex == goalIndex && playerIndex >= 0 &&
        playerIndex < static_cast<int>(goalTilesPositions.size()))
        return goalTilesPositions[static_cast<size_t>(playerIndex)];
    Log::Error("GetTilePositionForHomeOrGoal for playerIndex: " + std::to_string(playerIndex) +
               " | cellIndex: " + std::to_string(cellIndex) + " is not valid");
    return {};
}

namespace {

// Quarter turns that bring the own seat's yard to the bottom-left corner: the yards run
// clockwise from there (seat 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right), so seat s
// comes down by s quarters anticlockwise. A seat not known yet leaves the board upright.
int QuarterTurns() {
    const int self = LudoDataManager::SelfPlayerId();
    return self >= 0 && self < 4 ? self : 0;
}

}  // namespace

void LudoBoardManager::SetPlayerView() {
    const int self = LudoDataManager::SelfPlayerId();
    if (tilesContainer) tilesContainer->localRotation = 90.0f * static_cast<float>(QuarterTurns());
    for (size_t s = 0; s < boards.size(); ++s)
        if (auto* board = boards[s].get()) board->SetActive(static_cast<int>(s) == self);
    UpdateStaticParams();
}

int LudoBoardManager::SeatShownAt(int corner) {
    return ((corner + QuarterTurns()) % 4 + 4) % 4;
}

int LudoBoardManager::CornerOfSeat(int seat) {
    return ((seat - QuarterTurns()) % 4 + 4) % 4;
}

const std::vector<Vec2>& LudoBoardManager::HomeTilesPositions(int playerIndex) {
    switch (playerIndex) {
        case 0:
            return player0HomeTilesPositions;
        case 1:
            return player1HomeTilesPositions;
        case 3:
            return player3HomeTilesPositions;
        default:
            return player2HomeTilesPositions;
    }
}

// Rebuilds all position tables from the tiles. They are static, so pawns can look up places
// without a pointer to the board, but they go stale if the tiles move without another call.
void LudoBoardManager::UpdateStaticParams() {
    auto read = [](const std::vector<Engine::Ref<Tile>>& from, std::vector<Vec2>& into) {
        into.clear();
        into.reserve(from.size());
        // A missing tile still takes an entry, as (0, 0), so the indices after it keep matching
        // their cells.
        for (const auto& tile : from) into.push_back(tile ? tile->GetPosition() : Vec2{});
    };
    read(tiles, tilesPositions);
    read(player_0_Home_Tiles, player0HomeTilesPositions);
    read(player_1_Home_Tiles, player1HomeTilesPositions);
    read(player_2_Home_Tiles, player2HomeTilesPositions);
    read(player_3_Home_Tiles, player3HomeTilesPositions);
    read(goal_Tiles, goalTilesPositions);
}

// The store gets this object's pointer, so OnDisable has to take it back.
void LudoBoardManager::OnEnable() {
    LudoDataManager::AddDataListener(this);
}

void LudoBoardManager::OnDisable() {
    LudoDataManager::RemoveListener(this);
}

void LudoBoardManager::OnRoomUpdated(const Data::GameRoom& room) {
    if (room.roomState != Data::RoomState::STARTED || room.players.size() < 2) return;
    SetPlayerView();
    // Another match on this board starts from its own pawns only: none of the last one's stay.
    if (!tokens.empty() && (room.roomId.str() != tokensRoomId || !HoldsSeatsOf(room.players))) RemoveTokens();
    if (tokens.empty()) {
        CreateTokens(room.players);
        tokensRoomId = room.roomId.str();
    } else {
        UpdateTokens(room.players);
    }
    SettleTokens(room.players);
}

bool LudoBoardManager::HoldsSeatsOf(const std::vector<Player>& players) const {
    // The seats CreateTokens would make pawns for, against the seats the pawns have: a seat listed
    // without a pawn the board can make is no reason to start again.
    std::set<int> listed, held;
    for (const Player& player : players) {
        const int seat = player.playerId;
        if (seat < 0 || seat >= static_cast<int>(tokenTemplates.size()) ||
            !tokenTemplates[static_cast<size_t>(seat)])
            continue;
        for (const Pawn& pawn : player.pawns)
            if (pawn.playerId == seat && pawn.pawnId >= 0 && pawn.pawnId < PawnsPerSeat) listed.insert(seat);
    }
    for (const auto& ref : tokens)
        if (auto* token = ref.get()) held.insert(token->TokenInfo().playerId);
    return listed == held;
}

void LudoBoardManager::RemoveTokens() {
    Log::Info("RemoveTokens : a new match on the board; the " + std::to_string(tokens.size()) +
              " pawns of room " + tokensRoomId + " go");
    activeTokens.clear();
    for (const auto& ref : tokens)
        if (auto* token = ref.get(); token && token->gameObject()) {
            // Out of sight at once; the object itself goes at the end of the frame.
            token->gameObject()->SetActive(false);
            Engine::Destroy(token->gameObject());
        }
    tokens.clear();
    tokensRoomId.clear();
}

void LudoBoardManager::OnPlayerTurn(const Data::PlayerTurn& turn) {
    // A new turn closes any choice still open (one the clock ran past): a tap now would send a
    // move the server refuses.
    DeactivateAllTokens();
    UpdateTokens(turn.players);
    SettleTokens(turn.players);
}

void LudoBoardManager::CreateTokens(const std::vector<Player>& players) {
    for (const Player& player : players) {
        const int seat = player.playerId;
        LudoToken* templ = seat >= 0 && seat < static_cast<int>(tokenTemplates.size())
                               ? tokenTemplates[static_cast<size_t>(seat)].get()
                               : nullptr;
        if (!templ) {
            Log::Error("CreateTokens : no pawn template for seat " + std::to_string(seat));
            continue;
        }
        for (const Pawn& pawn : player.pawns) {
            // FindToken catches a repeated pawn because each new token gets its record and joins
            // the list before the next record is checked. The id limit keeps it within the four
            // yard places of its seat.
            if (pawn.playerId != seat || pawn.pawnId < 0 || pawn.pawnId >= PawnsPerSeat ||
                FindToken(seat, pawn.pawnId)) {
                Log::Error("CreateTokens : seat " + std::to_string(seat) + " pawn " +
                           std::to_string(pawn.pawnId) +
                           " is out of range, under another seat or listed twice; not created");
                continue;
            }
            // The copy hangs under the root and not under the tile container, so pawns stay
            // upright when the container is turned.
            LudoToken* token = Engine::Instantiate(*templ, gameObject());
            if (!token) continue;
            token->SetTokenData(pawn);
            token->gameObject()->name =
                "Token_P_" + std::to_string(seat) + "_T_" + std::to_string(pawn.pawnId);
            token->UpdatePosition();
            // Set after UpdatePosition, so a pawn starting in the yard gets its place from the
            // SettleTokens call that follows in OnRoomUpdated.
            token->SetInitPos(PlaceOrOrigin(HomeTilesPositions(seat), pawn.pawnId));
            tokens.emplace_back(token);
        }
    }
}

// Matches against the record a token holds now, not its object name, so a token's identity changes
// with the record it is given. Returns null when no pawn matches.
LudoToken* LudoBoardManager::FindToken(int playerId, int pawnId) const {
    for (const auto& ref : tokens)
        if (auto* token = ref.get(); token && token->TokenInfo().Equals(Pawn(playerId, pawnId))) return token;
    return nullptr;
}

void LudoBoardManager::UpdateTokens(const std::vector<Player>& players) {
    for (const Player& player : players)
        for (const Pawn& pawn : player.pawns) {
            // Matched by the player's seat: a pawn record names its pawn within that seat.
            // A record that names another seat or a cell off its path would change which pawn the
            // token is, or put it where it can never stand; it is skipped.
            if (pawn.playerId != player.playerId || !IsOnPath(pawn.playerId, pawn.currentIndex) ||
                !IsOnPath(pawn.playerId, pawn.targetIndex)) {
                Log::Error("UpdateTokens : " + Describe(pawn) + " listed under seat " +
                           std::to_string(player.playerId) + " is not on its path; skipped");
                continue;
            }
            LudoToken* token = FindToken(player.playerId, pawn.pawnId);
            if (!token) continue;
            // The record goes in before UpdatePosition, which reads its cell and stops a move
            // still being played.
            token->SetTokenData(pawn);
            token->UpdatePosition();
        }
}

// Counted from the tokens and not from a snapshot, so every token SettleTokens finds in the goal
// has an entry here. Seats with none in the goal are absent.
std::map<int, int> LudoBoardManager::GetGoalTokenCountByPlayerId() const {
    std::map<int, int> counts;
    for (const auto& ref : tokens)
        if (auto* token = ref.get(); token && token->TokenInfo().currentIndex == goalIndex)
            ++counts[token->TokenInfo().playerId];
    return counts;
}

std::vector<std::pair<int, int>> LudoBoardManager::GetUniqueIndicesWithTokenCount(
    const std::vector<Player>& players) {
    std::vector<std::pair<int, int>> counts;
    for (const Player& player : players)
        for (const Pawn& pawn : player.pawns) {
            // Yard and goal pawns are arranged per seat elsewhere. Pawns on 5, 9, 5 and -1 give
            // (5, 2) and (9, 1), whatever their seats.
            if (pawn.currentIndex < 0) continue;
            auto it = std::find_if(counts.begin(), counts.end(),
                                   [&](const auto& entry) { return entry.first == pawn.currentIndex; });
            if (it == counts.end())
                counts.emplace_back(pawn.currentIndex, 1);
            else
                ++it->second;
        }
    return counts;
}

// Final placement after every update. The first pass handles yard and goal, which depend on the
// seat; the second handles numbered cells, where pawns of different seats can share a place. Pawns
// alone on a place get full size, sharing ones are spread out and shrunk.
void LudoBoardManager::SettleTokens(const std::vector<Player>& players) {
    const std::map<int, int> goalCounts = GetGoalTokenCountByPlayerId();
    std::map<int, std::vector<Vec2>> goalGrids;
    std::map<int, size_t> goalPlacesUsed;
    for (const auto& ref : tokens) {
        LudoToken* token = ref.get();
        if (!token) continue;
        const Pawn& info = token->TokenInfo();
        if (info.currentIndex == homeIndex) {
            token->SetPosition(PlaceOrOrigin(HomeTilesPositions(info.playerId), info.pawnId), 1);
        } else if (info.currentIndex == goalIndex) {
            const int inGoal = goalCounts.at(info.playerId);
            const Vec2 goal = GetTilePositionForGoal(info.playerId, goalIndex);
            if (inGoal == 1) {
                token->SetPosition(goal, 1);
                continue;
            }
            auto& grid = goalGrids[info.playerId];
            // The grid is worked out once per seat, at its first goal pawn, and the counter hands
            // out the places: with three pawns in the goal they take entries 0, 1 and 2 in
            // creation order.
            if (grid.empty()) grid = TokenPositioner::CalculateTokenPositions(goal, inGoal, 2);
            size_t& used = goalPlacesUsed[info.playerId];
            if (used < grid.size()) token->SetPosition(grid[used++], 0.7f);
        }
    }

    for (const auto& [cell, count] : GetUniqueIndicesWithTokenCount(players)) {
        std::vector<LudoToken*> onCell;
        for (const auto& ref : tokens)
            if (auto* token = ref.get(); token && token->TokenInfo().currentIndex == cell)
                onCell.push_back(token);
        // The cells come from the snapshot, so one can be listed without a token standing on it,
        // for instance when its pawn was not created.
        if (onCell.empty()) continue;
        const Vec2 centre = GetTilePosition(cell);
        if (count == 1) {
            onCell.front()->SetPosition(centre, 1);
            continue;
        }
        Log::Info("tiles[keyValue.Key].GetPosition() : " + FormatVec(centre));
        const auto places = TokenPositioner::CalculateTokenPositions(centre, count, 2);
        // Places follow the snapshot's count while onCell holds real tokens; the two can differ in
        // length, so both limit the loop.
        for (size_t i = 0; i < onCell.size() && i < places.size(); ++i)
            onCell[i]->SetPosition(places[i], 0.6f);
    }
}

// Resets every pawn's clip, not just the listed ones, so no glow remains from an earlier choice.
void LudoBoardManager::DeactivateAllTokens() {
    activeTokens.clear();
    for (const auto& ref : tokens)
        if (auto* token = ref.get()) token->SetActiveForInput(false);
}

void LudoBoardManager::OnPlayerInput(const Data::PlayerInput& input) {
    // Old choices are cleared before the seat check, so a request to another player also ends the
    // own selection.
    DeactivateAllTokens();
    const int self = LudoDataManager::SelfPlayerId();
    if (input.currentPlayerId != self) return;
    // Pawns are matched by cell and not by id: if the request names one own pawn on cell 20 and
    // two stand there, both light up. Likewise one yard pawn makes all own yard pawns selectable.
    std::vector<int> cells;
    for (const Pawn& pawn : input.pawns)
        if (std::find(cells.begin(), cells.end(), pawn.currentIndex) == cells.end())
            cells.push_back(pawn.currentIndex);
    for (const auto& ref : tokens) {
        LudoToken* token = ref.get();
        if (!token || token->TokenInfo().playerId != self) continue;
        if (std::find(cells.begin(), cells.end(), token->TokenInfo().currentIndex) == cells.end()) continue;
        token->SetActiveForInput(true);
        activeTokens.emplace_back(token);
    }
}

void LudoBoardManager::OnBoardPress(Vec2 worldPoint) {
    initialClickPosition = worldPoint;
    isDragging = false;
}

void LudoBoardManager::OnBoardDrag(Vec2 worldPoint) {
    // Once set, the flag lasts until the next press: moving 0.6 away and back to the start still
    // counts as a drag, and the release chooses nothing.
    if (Distance(worldPoint, initialClickPosition) > dragThreshold) isDragging = true;
}

void LudoBoardManager::OnBoardRelease(Vec2 worldPoint) {
    if (isDragging) return;
    Log::Info((gameObject() ? gameObject()->name : std::string()) + " was clicked within drag threshold.");
    ChooseTokenAt(worldPoint);
}

void LudoBoardManager::ChooseTokenAt(Vec2 worldPoint) {
    Log::Warning("Performing action for " + FormatVec(worldPoint));
    LudoToken* chosen = nullptr;
    float best = 100;
    for (const auto& ref : activeTokens) {
        LudoToken* token = ref.get();
        if (!token) continue;
        const Pawn& info = token->TokenInfo();
        Vec2 reference;
        if (info.currentIndex == homeIndex)
            reference = token->InitPos();
        else if (info.currentIndex == goalIndex)
            continue;
        else
            reference = GetTilePosition(info.currentIndex);
        const float distance = Distance(worldPoint, reference);
        if (distance <= 0.75f && distance < best) {
            best = distance;
            chosen = token;
            Log::Warning("Performing action for tile pawnId " + std::to_string(info.pawnId));
        }
    }
    if (!chosen) return;
    // Unselectable before the move goes out, so that nothing the controller does on sending it
    // (an answer, a refusal) meets pawns still offered for this choice.
    const int pawnId = chosen->TokenInfo().pawnId;
    DeactivateAllTokens();
    if (Controller::BaseGameController::Instance)
        Controller::BaseGameController::Instance->OnPawnSelected(pawnId);
}

void LudoBoardManager::OnPawnMove(const Data::PawnMove& move) {
    // Any move ends the choice, also one this board refuses to play.
    DeactivateAllTokens();
    // A move that names a pawn this board does not have, or cells off its path, is not played: a
    // default record would otherwise walk seat 0's first pawn somewhere it can never be.
    if (!IsOnPath(move.pawn.playerId, move.pawn.currentIndex) ||
        !IsOnPath(move.pawn.playerId, move.pawn.targetIndex)) {
        Log::Error("OnPawnMove : " + Describe(move.pawn) + " is not on its path; the move is ignored");
        return;
    }
    LudoToken* mover = FindToken(move.pawn.playerId, move.pawn.pawnId);
    if (!mover) {
        Log::Error("OnPawnMove : no " + Describe(move.pawn) + " on the board; the move is ignored");
        return;
    }
    LudoToken* victim = nullptr;
    if (move.killed) {
        const Pawn& killedPawn = *move.killed;
        if (IsOnPath(killedPawn.playerId, killedPawn.currentIndex) &&
            IsOnPath(killedPawn.playerId, killedPawn.targetIndex))
            victim = FindToken(killedPawn.playerId, killedPawn.pawnId);
        if (victim == mover) victim = nullptr;
        if (!victim)
            Log::Error("OnPawnMove : captured " + Describe(killedPawn) + " is not on the board; ignored");
    }
    mover->SetTokenData(move.pawn);
    if (victim) victim->SetTokenData(*move.killed);
    Engine::Ref<LudoToken> victimRef(victim);
    std::optional<Pawn> killed = move.killed;
    mover->MoveToken([victimRef, killed] {
        Log::Error("MoveToken Callback");
        if (auto* target = victimRef.get(); target && killed) {
            // The victim waits where it was hit until the mover arrives, then walks home.
            target->SetTokenData(*killed);
            target->MoveReverse();
        }
    });
}

// Cells and drag threshold are in world units, so canvas points are converted first. Without a
// main camera the point passes through unchanged.
Vec2 LudoBoardManager::ToWorld(Vec2 canvasPoint) {
    if (auto* camera = Engine::Camera::Main()) return camera->ScreenToWorldPoint(canvasPoint);
    return canvasPoint;
}

void LudoBoardManager::OnPointerDown(Engine::PointerEventData& data) {
    OnBoardPress(ToWorld(data.position));
}

void LudoBoardManager::OnDrag(Engine::PointerEventData& data) {
    OnBoardDrag(ToWorld(data.position));
}

void LudoBoardManager::OnPointerUp(Engine::PointerEventData& data) {
    OnBoardRelease(ToWorld(data.position));
}

}  // namespace Kelmir::Ludo::Gameplay
