// Feeds arbitrary bytes to the game socket's inbound path: the frame parser, the handler table,
// the record readers and the match state store, with credential masking on (logging enabled,
// console off). The first byte picks the mode: a whole frame as it came off the wire, or the rest
// of the input as the record text of one of the game server's broadcasts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "client/match/chat.h"
#include "client/match/constants.h"
#include "client/match/error.h"
#include "client/match/ludo_data_manager.h"
#include "client/match/ping_pong.h"
#include "client/socket/websocket_manager.h"
#include "engine/core/log.h"

namespace {

using namespace Kelmir::Ludo::Data;
using Kelmir::Networking::WebsocketManager;

// Every record that arrives is written out again, so the writers see what the readers made.
template <class T>
void Echo(const T& record) {
    std::string text = record.ToJson();
    std::string pretty = record.ToJsonPretty();
    if (text.empty() || pretty.empty()) __builtin_trap();
}

struct Harness {
    WebsocketManager manager;
    LudoDataManager store;
    const std::string_view names[9] = {Constants::Broadcasts::Verified,   Constants::Broadcasts::RoomUpdated,
                                       Constants::Broadcasts::PlayerTurn, Constants::Broadcasts::PlayerInput,
                                       Constants::Broadcasts::PawnMove,   Constants::Broadcasts::Gameover,
                                       Constants::Broadcasts::Pong,       Constants::Broadcasts::Chat,
                                       Constants::Broadcasts::Error};

    Harness() {
        Kelmir::Engine::Log::SetConsole(false);
        LudoDataManager::SetSelfUserId("1");
        auto& events = manager.events;
        events.Register<UserVerified>(std::string(names[0]), [this](const UserVerified& r) {
            Echo(r);
            store.SetUserVerified(r);
        });
        events.Register<GameRoom>(std::string(names[1]), [this](const GameRoom& r) {
            Echo(r);
            store.SetRoomData(r);
            (void)r.prizePool();
        });
        events.Register<PlayerTurn>(std::string(names[2]), [this](const PlayerTurn& r) {
            Echo(r);
            store.SetTurnData(r);
        });
        events.Register<PlayerInput>(std::string(names[3]), [this](const PlayerInput& r) {
            Echo(r);
            store.SetInputData(r);
        });
        events.Register<PawnMove>(std::string(names[4]), [this](const PawnMove& r) {
            Echo(r);
            store.SetPawnMoveData(r);
        });
        events.Register<Gameover>(std::string(names[5]), [this](const Gameover& r) {
            Echo(r);
            store.SetGameoverData(r);
        });
        events.Register<PingPong>(std::string(names[6]), [](const PingPong& r) { Echo(r); });
        events.Register<Chat>(std::string(names[7]), [this](const Chat& r) {
            Echo(r);
            store.SetChatData(r);
        });
        events.Register<Error>(std::string(names[8]), [](const Error& r) { Echo(r); });
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness harness;
    if (size == 0) return 0;
    // Each input is a match of its own, so every game-over record goes through the dice check.
    LudoDataManager::BeginDiceRecord("fuzz-seed");
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 0x80) {
        harness.manager.OnMessageReceived(std::string(rest));
    } else {
        // The record text escaped into a well-formed frame, as the server would send it.
        std::string record(rest);
        nlohmann::json frame = nlohmann::json::array(
            {std::string(harness.names[data[0] % 9]), nlohmann::json(std::move(record))});
        std::string text = frame.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        harness.manager.OnMessageReceived(text);
    }
    return 0;
}
