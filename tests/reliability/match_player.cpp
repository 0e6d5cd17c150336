// MatchPlayer: REST through the loopback client, the game socket through WsTestClient.
#include "tests/reliability/match_player.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tests/server/support/loopback_http.h"

namespace Kelmir::Server::Testing {

using Json = nlohmann::json;

// Parsing with exceptions off turns a malformed body into a discarded value, replaced here by an
// empty object. Callers rely on that: value() throws on a non-object, while on an empty one a
// failed call simply reads as success false.
Json MatchPlayer::Post(const std::string& op, const Json& body) {
    HeaderList headers;
    if (!sessionToken.empty()) headers.emplace_back("Authorization", sessionToken);
    auto response = LoopbackPost(port, "/api/v1/" + op, body.dump(), headers);
    Json envelope = Json::parse(response.body, nullptr, false);
    return envelope.is_object() ? envelope : Json::object();
}

// The calls run in this order because each needs the one before: the outbox code goes into the
// verification, whose token authorizes profile/details.
bool MatchPlayer::SignIn() {
    if (!Post("auth/login", {{"mobile", mobile}}).value("success", false)) return false;
    auto outbox = Json::parse(LoopbackGet(port, "/dev/otp?mobile=" + mobile).body, nullptr, false);
    if (!outbox.is_object() || !outbox.contains("data")) return false;
    const std::string code = outbox["data"].value("otp", "");
    secrets.push_back(code);
    // Signed in where paid games are open.
    Json verified = Post("auth/verify-otp", {{"mobile", mobile}, {"otp", code}, {"state", "Karnataka"}});
    if (!verified.value("success", false)) return false;
    sessionToken = verified["data"].value("auth_token", "");
    secrets.push_back(sessionToken);
    Json profile = Post("profile/details");
    // The int64_t default also sets the type value() returns; a missing id becomes 0 and fails the
    // check below.
    userId = profile.value("data", Json::object()).value("id", int64_t{0});
    return !sessionToken.empty() && userId > 0;
}

bool MatchPlayer::StartGame(int battleId) {
    Json start = Post("game/start", {{"battle_id", std::to_string(battleId)}});
    if (!start.value("success", false)) return false;
    gameToken = start["data"].value("token", "");
    secrets.push_back(gameToken);
    // The game socket may be another instance's ("ws://127.0.0.1:PORT/game").
    const std::string socketUrl = start["data"].value("socket_url", "");
    const auto colon = socketUrl.rfind(':');
    gamePort =
        colon == std::string::npos ? 0 : static_cast<uint16_t>(std::atoi(socketUrl.c_str() + colon + 1));
    // Forget the previous match: an over left true would end PlayToEnd before it read anything.
    // The frames count runs on across matches.
    roomId.clear();
    seat = -1;
    roomState = -1;
    over = false;
    return !gameToken.empty();
}

int64_t MatchPlayer::TotalPaise() {
    Json wallet = Post("wallet/details");
    if (!wallet.value("success", false)) return -1;
    // Rounds because decimal amounts are inexact in binary: 0.29 * 100 is just under 29, and
    // truncation would give 28.
    return std::llround(wallet["data"].value("total_balance", -1.0) * 100.0);
}

bool MatchPlayer::Join(const std::string& room) {
    lastError = Json();
    if (!socket.Connect(followSocketUrl && gamePort ? gamePort : port, "/game")) return false;
    return socket.Emit(
        "Init",
        {{"user_id", std::to_string(userId)}, {"room_id", room}, {"token", gameToken}, {"room_size", 2}});
}

std::string MatchPlayer::Step(int timeoutMs, bool answer) {
    myTurn = false;
    auto event = socket.Next(timeoutMs);
    if (!event) return "";
    ++frames;
    auto& [name, data] = *event;
    if (!data.is_object()) return name;
    if (name == "Error") lastError = data;
    if (name == "RoomUpdated") {
        roomId = data.value("roomId", roomId);
        roomState = data.value("roomState", roomState);
        for (const auto& player : data.value("players", Json::array()))
            if (player.value("userId", "") == std::to_string(userId)) seat = player.value("playerId", -1);
    }
    // The differing defaults keep an event without currentPlayerId from matching a seat not yet
    // learned from RoomUpdated.
    const bool mine = data.value("currentPlayerId", -2) == seat && seat >= 0;
    if (name == "PlayerTurn" && mine) {
        myTurn = true;
        if (answer) socket.Emit("RollDice", Json::object());
    }
    // An empty pawns list leaves nothing to answer, and pawns[0] below needs at least one entry.
    if (name == "PlayerInput" && mine && !data.value("pawns", Json::array()).empty()) {
        myTurn = true;
        if (answer) socket.Emit("MovePawn", {{"pawnId", data["pawns"][0]["pawnId"]}});
    }
    if (name == "GameOver") {
        over = true;
        gameOver = data;
    }
    return name;
}

std::string MatchPlayer::LeakedInto(const std::string& log) const {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (const std::string& secret : secrets) {
        // An empty secret would match almost anywhere and return "", which reads as no leak and
        // hides the secrets after it.
        if (secret.empty()) continue;
        const bool number = std::all_of(secret.begin(), secret.end(), digit);
        for (size_t at = log.find(secret); at != std::string::npos; at = log.find(secret, at + 1)) {
            if (!number) return secret;
            // With code 1234, "otp=1234" is a leak but "51234" is not; the search then resumes one
            // character on. The ends of the log count as borders.
            const bool digitBefore = at > 0 && digit(log[at - 1]);
            const bool digitAfter = at + secret.size() < log.size() && digit(log[at + secret.size()]);
            if (!digitBefore && !digitAfter) return secret;
        }
    }
    return "";
}

bool MatchPlayer::PlayToEnd(int maxFrames) {
    // A match already over returns true without reading; running out of frames returns false.
    for (int i = 0; i < maxFrames && !over; ++i)
        if (Step().empty()) return false;
    return over;
}

}  // namespace Kelmir::Server::Testing
