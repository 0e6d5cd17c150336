// RoomDirectory: matchmaking through the database for several instances on one database. Every
// room an instance hosts has a row (`open_rooms`) with its battle, its instance and how many of
// its seats are spoken for; "game/start" sends a player to the battle's oldest room with a seat
// free on a live instance, or opens one on the asking instance, so the players of one battle meet
// in one room whichever instance they ask.
//
// A seat is spoken for by an open entry that names the room: redeemed (the player sits there), or
// issued within the hold (the player is on the way). "game/start" also answers a player who only
// looks at a battle's fee, so an unused entry stops holding its seat once the hold is over.
// Placements of one battle take turns on the battle's row (`FOR UPDATE`), not on a process lock.
// Thread safety: service thread only, like the database it works on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/store/database.h"

namespace Kelmir::Server {

// Where an entry's room lives: the room (text id, as the game socket names rooms), the instance
// that hosts it and that instance's public base address ("http://host:port").
struct RoomPlace {
    std::string roomId;
    std::string instanceId;
    std::string address;
};

struct RoomDirectoryOptions {
    std::string instanceId = "default";  // the asking instance; new rooms open here
    std::string address;                 // its public base address
    int64_t silenceMs = 15000;           // an instance silent this long is dead: no players for it
    int64_t holdMs = 20000;              // how long an entry nobody redeemed holds its seat
};

class RoomDirectory {
public:
    RoomDirectory(Database& db, RoomDirectoryOptions options) : db_(db), options_(std::move(options)) {}

    // Placements of one battle take turns on the battle's row. A transaction that issues an entry
    // and places it takes its turn first: the entry's row refers to the battle, and PostgreSQL's
    // key-share lock for that reference would otherwise deadlock two placements.
    bool TakeTurn(int battleId);
    // Inside the caller's transaction (the one that issues the entry): the entry `tokenHash` of
    // `userId` takes a seat of the battle's oldest room with one free on a live instance (never a
    // room where the user already holds a seat), or of a new room on this instance. The token row
    // then names the room and its instance. Empty when the database refused.
    std::optional<RoomPlace> Place(int64_t userId, int battleId, int seats, const std::string& tokenHash,
                                   int64_t nowMs);
    // A room of its own on this instance, for a player who arrived here with no seat left in the
    // room the entry named (or with an entry no room was chosen for). Its id, or empty.
    std::optional<std::string> Open(int battleId, int seats, int64_t nowMs);
    // Whether the room is this instance's and still takes players.
    bool Admits(const std::string& roomId);
    // The room takes nobody else (full, bots seated, or its match began): no more players go to it.
    bool Seal(const std::string& roomId);
    // The room is over: its row goes.
    bool Close(const std::string& roomId);
    // Counts again the seats of this instance's rooms that still take players, so an entry whose
    // hold lapsed frees its seat. How many rooms were looked at, or -1 on a database error.
    int Recount(int64_t nowMs);
    // Drops every room row of an instance (its run ended; its entries are refunded beside this).
    static bool CloseRoomsOf(Database& db, const std::string& instanceId);

private:
    Database& db_;
    RoomDirectoryOptions options_;
};

}  // namespace Kelmir::Server
