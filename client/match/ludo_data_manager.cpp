// The match state store: process-wide match values, the self-first reorder and the fan-out.
#include "client/match/ludo_data_manager.h"

#include <algorithm>
#include <utility>

#include "client/socket/listener_list.h"
#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Kelmir::Ludo::Data {

using Engine::Log;

namespace {

// One set of values for the whole process. BeginDiceRecord resets only `dice`; the room, the ids
// and the seat stay until a later snapshot replaces them.
struct MatchValues {
    Networking::Utilities::ListenerList<ILudoData> dataListeners{"LudoDataManager"};
    // Null until the first accepted snapshot. The room is const and replaced whole, never edited
    // in place, so a holder of an older pointer keeps a consistent picture.
    std::shared_ptr<const GameRoom> room;
    User selfUser;
    std::string userId;
    std::string roomId = "0";
    std::string gameId = "0";
    std::string battleId = "0";
    std::string tournamentId = "0";
    // -1 until a starting or started snapshot lists the signed-in user; the dice check reads -1 as
    // "seat not known".
    int selfPlayerId = -1;
    FairDiceRecorder dice;
};

MatchValues& Values() {
    static MatchValues values;
    return values;
}

// The name of the listener's scene object, for the log.
std::string ListenerName(ILudoData* listener) {
    // A cross-cast from the listener interface to the engine's component type. A null pointer and
    // a listener that is no component both fail it and end as "null".
    if (auto* component = dynamic_cast<Engine::Component*>(listener)) {
        if (Engine::GameObject* owner = component->gameObject()) return owner->name;
        return std::string(component->TypeName());
    }
    return "null";
}

// The states in which a snapshot may set the seat. A COMPLETED one leaves it alone, so the seat
// found earlier is still there for the game over.
bool IsStartingOrStarted(RoomState state) {
    return state == RoomState::STARTING || state == RoomState::STARTED;
}

}  // namespace

// Needed before the first SetRoomData, which looks for this id among users and players. Setting it
// later does not reorder a room already stored.
void LudoDataManager::SetSelfUserId(const std::string& userId) {
    Values().userId = userId;
}

// Call it before the new match's first snapshot. After a game over the recorder ignores rooms and
// inputs until it is reset here, and a reset in mid-match would drop the commitment and the dice
// seen so far.
void LudoDataManager::BeginDiceRecord(const std::string& clientSeed) {
    Values().dice.Begin(clientSeed);
}

// Uses the same clock as SetRoomData, so the two times can be compared: a commitment at 12.0 and a
// seed at 12.4 are 0.4 s apart.
void LudoDataManager::DiceSeedSent() {
    Values().dice.OnSeedSent(Engine::Time::UnscaledTime());
}

const FairDiceRecorder& LudoDataManager::DiceRecord() {
    return Values().dice;
}

void LudoDataManager::AddDataListener(ILudoData* listener) {
    Log::Error("LudoDataManager AddDataListener : " + ListenerName(listener));
    Values().dataListeners.Add(listener);
}

void LudoDataManager::RemoveListener(ILudoData* listener) {
    Values().dataListeners.Remove(listener);
}

void LudoDataManager::ClearAllListeners() {
    Log::Error("LudoDataManager ClearAllListeners:" + std::to_string(Values().dataListeners.Count()));
    Values().dataListeners.Clear();
}

std::size_t LudoDataManager::ListenerCount() {
    return Values().dataListeners.Count();
}

void LudoDataManager::SetUserVerified(const UserVerified& userVerified) {
    Values().dataListeners.ForEach([&](ILudoData& listener) { listener.OnUserVerified(userVerified); });
}

void LudoDataManager::SetRoomData(GameRoom room) {
    MatchValues& values = Values();
    // Logged before the swap below, so the text shows the users in the order they arrived.
    if (Log::IsEnabled()) Log::Warning("SetRoomData : " + room.ToJsonPretty());
    // Everything downstream reads users[0] as self: a snapshot without users is refused whole,
    // and the previous snapshot stays in place.
    if (room.users.empty()) {
        Log::Error("SetRoomData : room " + room.roomId.str() + " lists no users; the snapshot is ignored");
        // Leaving here also keeps the snapshot from the dice recorder and the listeners.
        return;
    }

    const std::string& selfId = values.userId;
    auto self = std::find_if(room.users.begin(), room.users.end(),
                             [&](const User& user) { return user.userId == selfId; });
    // A swap, not a rotation: [A, B, self] becomes [self, B, A].
    if (self != room.users.end() && self != room.users.begin()) std::iter_swap(room.users.begin(), self);

    // Seats come from `players`, which is not reordered: the seat is the player's own playerId,
    // not an index into either list.
    if (IsStartingOrStarted(room.roomState) && !room.players.empty()) {
        auto seat = std::find_if(room.players.begin(), room.players.end(),
                                 [&](const Player& player) { return player.userId == selfId; });
        if (seat != room.players.end()) {
            values.selfPlayerId = seat->playerId;
        } else {
            Log::Error("SetRoomData : the signed-in user " + selfId + " is not among the players of room " +
                       room.roomId.str() + "; keeping seat " + std::to_string(values.selfPlayerId));
        }
    }

    // Held here as well, so a listener that stores a newer room meanwhile cannot free this one.
    auto stored = std::make_shared<const GameRoom>(std::move(room));
    // Stored before the fan-out, so a listener that calls Room(), Users() or RoomId() gets this
    // snapshot.
    values.room = stored;
    values.roomId = stored->roomId.str();
    values.gameId = stored->gameId.str();
    values.selfUser = stored->users.front();
    // The recorder goes ahead of the listeners: one that asks MaySendSeed() during OnRoomUpdated
    // already has this snapshot's commitment counted.
    values.dice.OnRoom(*stored, Engine::Time::UnscaledTime());

    values.dataListeners.ForEachByPosition([&](ILudoData& listener) { listener.OnRoomUpdated(*stored); });

    // Set after the fan-out: inside OnRoomUpdated, BattleId() and TournamentId() still give the
    // earlier values, and the new ones are in the room passed in.
    values.battleId = stored->battleId.str();
    values.tournamentId = stored->tournamentId.str();
}

void LudoDataManager::SetTurnData(const PlayerTurn& turn) {
    if (Log::IsEnabled())
        Log::Warning("SetTurnData : " + turn.ToJsonPretty() + ":" + std::to_string(Users().size()));
    turnData = turn;
    Values().dataListeners.ForEach([&](ILudoData& listener) { listener.OnPlayerTurn(turn); });
}

void LudoDataManager::SetInputData(const PlayerInput& input) {
    if (Log::IsEnabled()) Log::Warning("SetInputData : " + input.ToJsonPretty());
    inputData = input;
    // Until the game over, each call adds one roll to the dice this client witnessed, which the
    // final check receives.
    Values().dice.OnInput(input);
    Values().dataListeners.ForEach([&](ILudoData& listener) { listener.OnPlayerInput(input); });
}

void LudoDataManager::SetPawnMoveData(const PawnMove& move) {
    if (Log::IsEnabled()) Log::Warning("SetPawnMoveData : " + move.ToJsonPretty());
    pawnMoveData = move;
    Values().dataListeners.ForEach([&](ILudoData& listener) { listener.OnPawnMove(move); });
}

// A repeated game over is stored and passed on again, but the dice are checked only once per
// BeginDiceRecord, so the first verdict stands.
void LudoDataManager::SetGameoverData(const Gameover& gameover) {
    if (Log::IsEnabled()) Log::Warning("SetGameoverData : " + gameover.ToJsonPretty());
    gameoverData = gameover;
    // Checked before anyone shows the result, so every screen reads the verdict.
    Values().dice.OnGameover(gameover, Values().selfPlayerId);
    Values().dataListeners.ForEachByPosition([&](ILudoData& listener) { listener.OnGameover(gameover); });
}

// Chat is passed on without being kept, so a listener added later does not get earlier messages.
void LudoDataManager::SetChatData(const Chat& chat) {
    Values().dataListeners.ForEachByPosition([&](ILudoData& listener) { listener.OnChat(chat); });
}

// Returns a shared pointer, so the caller's snapshot outlives the next SetRoomData. Null before
// the first one.
std::shared_ptr<const GameRoom> LudoDataManager::Room() {
    return Values().room;
}

// The reference points into the stored room; hold Room() as well to keep it past the next
// snapshot. The static empty list gives the reference something to point to when there is no room.
const std::vector<User>& LudoDataManager::Users() {
    static const std::vector<User> none;
    const auto& room = Values().room;
    return room ? room->users : none;
}

const User& LudoDataManager::SelfUser() {
    return Values().selfUser;
}

const std::string& LudoDataManager::SelfUserId() {
    return Values().userId;
}

const std::string& LudoDataManager::RoomId() {
    return Values().roomId;
}

int LudoDataManager::RoomSize() {
    const auto& room = Values().room;
    return room ? room->roomSize : 0;
}

const std::string& LudoDataManager::GameId() {
    return Values().gameId;
}

const std::string& LudoDataManager::BattleId() {
    return Values().battleId;
}

const std::string& LudoDataManager::TournamentId() {
    return Values().tournamentId;
}

int LudoDataManager::SelfPlayerId() {
    return Values().selfPlayerId;
}

int LudoDataManager::RoomUpdateId() {
    const auto& room = Values().room;
    return room ? room->updateId : 0;
}

// WAITING is also the answer when no room is stored; a null Room() tells the two apart.
RoomState LudoDataManager::roomState() {
    const auto& room = Values().room;
    return room ? room->roomState : RoomState::WAITING;
}

}  // namespace Kelmir::Ludo::Data
