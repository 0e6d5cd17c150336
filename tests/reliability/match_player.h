// One user of a running ludo-server, as a test drives it: signs in over REST with the
// development code outbox, buys a game token and plays its seat on the game socket (rolls when
// its turn comes, moves the first pawn offered). Reads are bounded; nothing here waits on a timer.
// Thread safety: one player per thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/reliability/ws_test_client.h"

namespace Kelmir::Server::Testing {

class MatchPlayer {
public:
    MatchPlayer(uint16_t port, std::string mobile) : port(port), mobile(std::move(mobile)) {}

    // A server restarted on another port; the session and game tokens are kept.
    void SetPort(uint16_t newPort) { port = newPort, gamePort = 0; }
    // Envelope of a REST call with this user's session (empty object when the answer is not JSON).
    nlohmann::json Post(const std::string& op, const nlohmann::json& body = nlohmann::json::object());
    bool SignIn();
    // "game/start" for the battle; keeps the game token on success.
    bool StartGame(int battleId);
    int64_t TotalPaise();

    // Opens the game socket and sends "Init" with the game token for roomId ("0": a new seat).
    bool Join(const std::string& roomId = "0");
    // Reads one event and answers it (unless `answer` is false); the event's name, or "" when the
    // socket closed or went silent.
    std::string Step(int timeoutMs = 10000, bool answer = true);
    // Steps until the match is over, the socket ends, or maxFrames were read.
    bool PlayToEnd(int maxFrames = 20000);
    void Disconnect() { socket.Close(); }
    // The first credential of this player (session token, any game token, any one-time code) that
    // appears in `log`, or "" when none does. Codes count only as whole numbers.
    std::string LeakedInto(const std::string& log) const;

    uint16_t port;
    uint16_t gamePort = 0;  // the game socket's port in the last "game/start" answer (0: none)
    // Join that socket (another instance's, maybe) instead of `port`, which may be a proxy's.
    bool followSocketUrl = false;
    std::string mobile;
    std::string sessionToken;
    std::string gameToken;
    std::vector<std::string> secrets;  // every credential this player was handed
    int64_t userId = 0;
    std::string roomId;  // from the first snapshot
    int seat = -1;
    int roomState = -1;
    bool over = false;    // GameOver received
    bool myTurn = false;  // the last event asked this seat to roll or move
    int frames = 0;
    nlohmann::json lastError;  // data of the last "Error" event
    nlohmann::json gameOver;
    WsTestClient socket;
};

}  // namespace Kelmir::Server::Testing
