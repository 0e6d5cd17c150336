// Matchmaking rows of the instances on one database.
#include "server/store/room_directory.h"

#include <charconv>

#include "engine/core/log.h"

namespace Kelmir::Server {

using Engine::Log;

namespace {

// The seats an open entry speaks for: it sits there, or it was issued within the hold.
constexpr const char* SeatsSpokenFor =
    "(SELECT COUNT(*) FROM game_tokens t WHERE t.room_id = CAST(open_rooms.id AS TEXT) AND t.closed = 0 "
    "AND (t.redeemed = 1 OR t.created_at > ?2))";

// A room's key from its text id; empty for anything but a decimal id.
std::optional<int64_t> RoomKey(const std::string& roomId) {
    // from_chars takes no leading space or plus sign and stops at the first character that is no
    // digit, so the whole text has to be consumed: "12" gives 12, while "12x", "0", "-3" and a
    // number too large for 64 bits give nothing.
    int64_t key = 0;
    auto [end, error] = std::from_chars(roomId.data(), roomId.data() + roomId.size(), key);
    if (error != std::errc{} || end != roomId.data() + roomId.size() || key <= 0) return std::nullopt;
    return key;
}

}  // namespace

// The row lock lasts until the surrounding transaction ends, so the turn means nothing outside
// one. False also when the battle has no row. On SQLite the FOR UPDATE is dropped and the
// transaction's write lock does the same work.
bool RoomDirectory::TakeTurn(int battleId) {
    // The battle's row is the turn: two placements of one battle never both open a room.
    return db_.Query("SELECT id FROM battles WHERE id = ?1 FOR UPDATE", {int64_t{battleId}}).size() == 1;
}

std::optional<RoomPlace> RoomDirectory::Place(int64_t userId, int battleId, int seats,
                                              const std::string& tokenHash, int64_t nowMs) {
    Transaction tx(db_);
    if (!tx.Active() || !TakeTurn(battleId)) return std::nullopt;
    RoomPlace place;
    // This instance's rooms qualify without a heartbeat, and the LEFT JOIN keeps them even if it
    // has no row in `instances`. Others need a recent one: at nowMs 100,000 with 15,000 ms of
    // silence allowed, a heartbeat at 85,000 still counts. Several candidates are read so that a
    // room sealed meanwhile can be passed over.
    auto rooms = db_.Query(
        "SELECT r.id, r.instance_id, COALESCE(i.address, '') FROM open_rooms r "
        "LEFT JOIN instances i ON i.id = r.instance_id "
        "WHERE r.battle_id = ?1 AND r.sealed = 0 AND r.seats_taken < r.seats "
        "AND (r.instance_id = ?2 OR i.heartbeat_at >= ?3) "
        "AND NOT EXISTS (SELECT 1 FROM game_tokens t WHERE t.room_id = CAST(r.id AS TEXT) "
        "AND t.user_id = ?4 AND t.closed = 0) "
        "ORDER BY r.created_at, r.id LIMIT 4",
        {int64_t{battleId}, options_.instanceId, nowMs - options_.silenceMs, userId});
    for (const auto& room : rooms) {
        int changed = 0;
        // Seal does not take the battle's turn, so the room may have changed since the SELECT. The
        // WHERE tests it again, and the changed count tells whether the seat was won.
        if (!db_.Execute(
                "UPDATE open_rooms SET seats_taken = seats_taken + 1 WHERE id = ?1 AND sealed = 0 AND "
                "seats_taken < seats",
                {room.Int(0)}, &changed))
            return std::nullopt;
        if (changed != 1) continue;  // sealed by its instance meanwhile
        place.roomId = std::to_string(room.Int(0));
        place.instanceId = room.Text(1);
        place.address = place.instanceId == options_.instanceId ? options_.address : room.Text(2);
        break;
    }
    if (place.roomId.empty()) {
        if (!db_.Execute(
                "INSERT INTO open_rooms (battle_id, instance_id, seats, seats_taken, created_at) VALUES "
                "(?1, ?2, ?3, 1, ?4)",
                {int64_t{battleId}, options_.instanceId, int64_t{seats}, nowMs}))
            return std::nullopt;
        place.roomId = std::to_string(db_.LastInsertId());
        place.instanceId = options_.instanceId;
        place.address = options_.address;
    }
    // The entry must still be open and unredeemed. If it is not, returning without a commit also
    // gives up the seat or the new room taken above.
    int changed = 0;
    if (!db_.Execute("UPDATE game_tokens SET room_id = ?2, instance_id = ?3 WHERE token_hash = ?1 AND "
                     "redeemed = 0 AND closed = 0",
                     {tokenHash, place.roomId, place.instanceId}, &changed) ||
        changed != 1 || !tx.Commit())
        return std::nullopt;
    return place;
}

// Unlike Place this leaves the token row alone. The row starts with one seat taken, for the player
// the room is opened for.
std::optional<std::string> RoomDirectory::Open(int battleId, int seats, int64_t nowMs) {
    Transaction tx(db_);
    if (!tx.Active() || !TakeTurn(battleId)) return std::nullopt;
    if (!db_.Execute("INSERT INTO open_rooms (battle_id, instance_id, seats, seats_taken, created_at) VALUES "
                     "(?1, ?2, ?3, 1, ?4)",
                     {int64_t{battleId}, options_.instanceId, int64_t{seats}, nowMs}))
        return std::nullopt;
    std::string id = std::to_string(db_.LastInsertId());
    if (!tx.Commit()) return std::nullopt;
    return id;
}

bool RoomDirectory::Admits(const std::string& roomId) {
    auto key = RoomKey(roomId);
    return key && db_.QueryOne("SELECT 1 FROM open_rooms WHERE id = ?1 AND instance_id = ?2 AND sealed = 0",
                               {*key, options_.instanceId})
                      .has_value();
}

// True means that the statement ran, not that a row changed: sealing a room twice, or one of
// another instance, gives true and has no further effect. Close answers in the same way.
bool RoomDirectory::Seal(const std::string& roomId) {
    auto key = RoomKey(roomId);
    return key && db_.Execute("UPDATE open_rooms SET sealed = 1 WHERE id = ?1 AND instance_id = ?2",
                              {*key, options_.instanceId});
}

bool RoomDirectory::Close(const std::string& roomId) {
    auto key = RoomKey(roomId);
    return key && db_.Execute("DELETE FROM open_rooms WHERE id = ?1 AND instance_id = ?2",
                              {*key, options_.instanceId});
}

int RoomDirectory::Recount(int64_t nowMs) {
    auto battles =
        db_.Query("SELECT DISTINCT battle_id FROM open_rooms WHERE instance_id = ?1 AND sealed = 0",
                  {options_.instanceId});
    int rooms = 0;
    for (const auto& battle : battles) {
        // With one transaction per battle, counts already committed stay when a later battle
        // fails.
        Transaction tx(db_);
        if (!tx.Active() || !TakeTurn(static_cast<int>(battle.Int(0)))) return -1;
        int changed = 0;
        // The second parameter is the issue time at which a hold has just lapsed. At nowMs 100,000
        // with a hold of 20,000 it is 80,000: an unredeemed entry issued at 80,000 no longer
        // counts, one issued at 80,001 does, and a redeemed open one counts whatever its age.
        if (!db_.Execute(std::string("UPDATE open_rooms SET seats_taken = ") + SeatsSpokenFor +
                             " WHERE instance_id = ?1 AND battle_id = ?3 AND sealed = 0",
                         {options_.instanceId, nowMs - options_.holdMs, battle.Int(0)}, &changed) ||
            !tx.Commit()) {
            Log::Warning("RoomDirectory: cannot count the seats of battle " + std::to_string(battle.Int(0)));
            return -1;
        }
        rooms += changed;
    }
    return rooms;
}

bool RoomDirectory::CloseRoomsOf(Database& db, const std::string& instanceId) {
    return db.Execute("DELETE FROM open_rooms WHERE instance_id = ?1", {instanceId});
}

}  // namespace Kelmir::Server
