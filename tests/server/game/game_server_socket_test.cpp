// The game server behind the real listener: a user plays a whole match against a bot over a
// loopback WebSocket, and a bad token is refused and closed. Every read has a time limit.
#include <chrono>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "server/game/game_server.h"
#include "server/game/memory_game_backend.h"
#include "server/net/http_listener.h"

namespace Kelmir::Server {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::asio::ip::tcp;
using nlohmann::json;

// Runs a GameServer on the listener's own service scheduler and plays against it from the test
// thread over a real socket. SocketFixture shortens the game's delays, stores one game token,
// mounts the server at /game and starts the listener; LoopbackClient then sends records with Emit
// and takes the answers one by one with Next. The client has no thread of its own, so a test
// reacts to events strictly in the order in which it reads them.
class LoopbackClient {
public:
    explicit LoopbackClient(uint16_t port) : socket(io) {
        tcp::resolver resolver(io);
        beast::get_lowest_layer(socket).expires_after(std::chrono::seconds(5));
        beast::get_lowest_layer(socket).connect(resolver.resolve("127.0.0.1", std::to_string(port)));
        socket.handshake("127.0.0.1", "/game");
    }
    void Emit(const std::string& name, const json& data) {
        beast::get_lowest_layer(socket).expires_after(std::chrono::seconds(5));
        socket.write(boost::asio::buffer(json::array({name, data}).dump()));
    }
    // The next event, or empty when the server closed the socket or nothing came within the limit.
    std::optional<std::pair<std::string, json>> Next() {
        beast::flat_buffer buffer;
        beast::error_code ec;
        beast::get_lowest_layer(socket).expires_after(std::chrono::seconds(10));
        socket.read(buffer, ec);
        if (ec) return std::nullopt;
        auto frame = json::parse(beast::buffers_to_string(buffer.data()));
        // The server's payload is a string that itself holds JSON, so it is parsed a second time;
        // Emit, the other way, nests the object directly in the frame.
        return std::make_pair(frame.at(0).get<std::string>(), json::parse(frame.at(1).get<std::string>()));
    }

private:
    // Declared before the socket, which is constructed from it and must be destroyed first.
    boost::asio::io_context io;
    websocket::stream<beast::tcp_stream> socket;
};

struct SocketFixture : ::testing::Test {
    SocketFixture() {
        Engine::Log::SetConsole(false);
        // The delays run on real time here: the bot joins after about 50 ms and the match starts
        // about 50 ms later.
        config.botWaitMs = 50;
        config.startDelayMs = 50;
        config.botDelayMinMs = 1;
        config.botDelayMaxMs = 5;
        config.diceSeed = 7;
        GameTicket ticket;
        ticket.userId = 101;
        ticket.userName = "user101";
        ticket.battleId = 3;
        ticket.gameId = 2;
        ticket.roomSize = 2;
        ticket.winAmountsPaise = {500};
        backend.AddGameToken("tok-101", ticket);
        // The server runs on the listener's scheduler and is registered before Start, so /game
        // exists when the first client connects.
        game = std::make_unique<GameServer>(listener.ServiceScheduler(), backend, config);
        listener.AddEndpoint("/game", *game);
        std::string error;
        // EXPECT and not ASSERT, since a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(listener.Start(&error)) << error;
        listener.RunInBackground();
    }
    ~SocketFixture() override {
        // The listener stops first so that its thread no longer calls into the game server when
        // that is destroyed.
        listener.Stop();
        game.reset();
    }

    // Declared first and so destroyed last: the game server is built on its scheduler.
    HttpListener listener{ListenerConfig{}};
    MemoryGameBackend backend;
    GameServerConfig config;
    std::unique_ptr<GameServer> game;
};

TEST_F(SocketFixture, UserPlaysABotToGameOver) {
    LoopbackClient client(listener.Port());
    client.Emit("Init", {{"user_id", "101"}, {"room_id", "0"}, {"token", "tok-101"}, {"room_size", 2}});
    bool verified = false, started = false, over = false;
    // The cap on frames ends the test if the match never reaches GameOver.
    for (int frames = 0; frames < 5000 && !over; ++frames) {
        auto event = client.Next();
        ASSERT_TRUE(event) << "socket closed or silent after " << frames << " frames";
        auto& [name, data] = *event;
        ASSERT_NE(name, "Error") << data.dump();
        if (name == "VERIFIED") verified = true;
        if (name == "RoomUpdated" && data["roomState"] == 2) started = true;
        if (name == "PlayerTurn" && data["currentPlayerId"] == 0) client.Emit("RollDice", json::object());
        // An empty pawn list leaves nothing to choose, so the client sends nothing and reads on.
        if (name == "PlayerInput" && data["currentPlayerId"] == 0 && !data["pawns"].empty())
            client.Emit("MovePawn", {{"pawnId", data["pawns"][0]["pawnId"]}});
        if (name == "GameOver") over = true;
    }
    EXPECT_TRUE(verified);
    EXPECT_TRUE(started);
    EXPECT_TRUE(over);
}

TEST_F(SocketFixture, BadTokenIsRefusedAndClosed) {
    LoopbackClient client(listener.Port());
    client.Emit("Init", {{"user_id", "101"}, {"room_id", "0"}, {"token", "forged"}, {"room_size", 2}});
    auto event = client.Next();
    ASSERT_TRUE(event);
    // The reason arrives as a frame before the close, so the first read gets the error and the
    // second finds the socket closed.
    EXPECT_EQ(event->first, "Error");
    EXPECT_EQ(event->second["error"], "INVALID_TOKEN");
    EXPECT_FALSE(client.Next());  // closed by the server
}

}  // namespace
}  // namespace Kelmir::Server
