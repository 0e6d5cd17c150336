// Whole matches end to end: the headless client, driven over the automation driver, signs in,
// enters a battle through its development flag and plays it against a bot of the reference
// service on loopback — rolling and choosing pawns — to the result screen; a network drop in the
// middle shows the overlay and the match goes on after the reconnect; a tournament entry ends on
// its own result screen. Screenshots go to
// <build>/screenshots/match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/server/support/server_process.h"
#include "tests/support/core/emulated_command.h"
#include "tests/support/core/temp_dir.h"
#include "tests/support/driver/driver_session.h"
#include "tools/faultproxy/fault_proxy.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;
using Kelmir::Server::Testing::ServerOptions;
using Kelmir::Server::Testing::ServerProcess;
using Kelmir::Testing::DriverSession;

// The signal bars of the room bar.
const std::string Signal = "Ludo/GameplayCanvas/GameplayScreen/RoomBar/NetworkIndicator";

const std::filesystem::path Shots = std::filesystem::path(LUDO_BINARY_DIR) / "screenshots" / "match";

class MatchE2E : public ::testing::Test {
protected:
    // With `proxy`, the game sockets the service hands out go through it and REST stays direct;
    // with `restartable` as well, REST goes through it too and the service keeps a database file,
    // so it can be killed and started again on another port behind the same address.
    void StartServer(Kelmir::Tools::FaultProxy* proxy = nullptr, bool restartable = false) {
        options.botWaitMs = botWaitMs;
        options.extraArgs = {"--current-version", LUDO_APP_VERSION,
                             "--bot-delay-ms",    "30",
                             "--start-delay-ms",  "500",
                             "--dice-seed",       "11"};
        if (proxy) {
            std::string error;
            ASSERT_TRUE(proxy->Start(&error)) << error;
            options.extraArgs.insert(options.extraArgs.end(),
                                     {"--public-url", "http://127.0.0.1:" + std::to_string(proxy->Port())});
        }
        if (restartable) {
            options.memoryDatabase = false;
            options.dataDir = dir.Path() / "service";
            std::filesystem::create_directories(options.dataDir);
        }
        ASSERT_TRUE(server.Start(options)) << server.Error();
        if (proxy) proxy->SetTarget("127.0.0.1", static_cast<uint16_t>(server.Port()));
        apiBase =
            restartable ? "http://127.0.0.1:" + std::to_string(proxy->Port()) + "/api/v1/" : server.ApiBase();
    }

    void Launch(const std::string& battle) {
        std::filesystem::create_directories(Shots);
        ASSERT_TRUE(d.client.Launch(
            LUDO_BINARY_DIR "/tests/e2e/ludo-match-client",
            {"--clock", "manual", "--data-dir", (dir.Path() / "client").string(), "--screenshot-dir",
             Shots.string(), "--base-url", apiBase, "--location", "Maharashtra", "--dev-battle", battle}))
            << d.client.LastError();
    }

    void TearDown() override {
        // No session token, game token or one-time code in anything the client wrote.
        const auto leaks = d.CredentialLines();
        EXPECT_TRUE(leaks.empty()) << leaks.size()
                                   << " lines show a credential, the first: " << leaks.front();
    }

    // The client's own seed for the dice, from the record it sent it in, which must follow the
    // snapshot that brought the service's commitment; no Init carries a seed.
    std::string ClientSeed() const {
        for (const auto& init : InitLines())
            EXPECT_NE(init.find(R"("client_seed":"")"), std::string::npos) << init;
        const std::string output = d.client.Output();
        const std::string mark = R"(DataToSend : ["ClientSeed",{"clientSeed":")";
        const size_t at = output.find(mark);
        if (at == std::string::npos) return "";
        const size_t commitment = output.find(R"(serverSeedHash\":\")");
        const size_t commitmentPlain = output.find(R"("serverSeedHash":")");
        EXPECT_TRUE(std::min(commitment, commitmentPlain) < at) << "the seed went out before the commitment";
        const size_t from = at + mark.size();
        return output.substr(from, output.find('"', from) - from);
    }

    // The result screen says the dice were fair, and ludo-verify-dice agrees from the record the
    // client logged, with the seed this client sent.
    void ExpectDiceVerified(const std::string& shot) {
        EXPECT_TRUE(d.Active({{"ref", "UIDiceVerification.headline"}}));
        EXPECT_EQ(d.Text({{"ref", "UIDiceVerification.headline"}}), "Dice verified")
            << d.Text({{"ref", "UIDiceVerification.detail"}});
        d.Call({{"cmd", "tap"}, {"handler", "UIDiceVerification.OnSeedsButtonClick"}});
        d.Call({{"cmd", "step"}, {"frames", 2}});
        EXPECT_TRUE(d.Active({{"ref", "UIDiceVerification.seedsText"}}));
        if (!shot.empty()) d.Screenshot(shot);
        d.Call({{"cmd", "tap"}, {"handler", "UIDiceVerification.OnCloseSeedsButtonClick"}});
        d.Call({{"cmd", "step"}, {"frames", 2}});
        EXPECT_FALSE(d.Active({{"ref", "UIDiceVerification.seedsText"}}));

        const std::string seed = ClientSeed();
        ASSERT_EQ(seed.size(), 32u) << "the client sent no seed of its own";
        const auto log = dir.Path() / "client_output.txt";
        {
            std::ofstream out(log, std::ios::binary);
            out << d.client.Output();
        }
        const auto verdict = dir.Path() / "verify_dice.txt";
        const std::string command =
            Kelmir::Testing::EmulatedCommand(LUDO_BINARY_DIR "/tools/verify_dice/ludo-verify-dice") +
            " --quiet --seat " + std::to_string(LastOwnSeat()) + " --seed " + seed + " " + log.string() +
            " > " + verdict.string();
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(verdict);
        const std::string said((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(said.rfind("Dice verified: all ", 0), 0u) << said;

        // The two independent verifiers agree on the same match: Python's standard library alone,
        // and the service's page in headless Chromium with Web Crypto.
        const std::string output = d.client.Output();
        const size_t at = output.rfind("Dice record: ");
        ASSERT_NE(at, std::string::npos);
        const auto record = dir.Path() / "dice_record.json";
        {
            std::ofstream out(record, std::ios::binary);
            out << output.substr(at + 13, output.find('\n', at) - at - 13);
        }
        const std::string own = " --seat " + std::to_string(LastOwnSeat()) + " --seed " + seed + " ";
        const std::string python = "/usr/bin/python3 " LUDO_SOURCE_DIR
                                   "/tools/verify_dice/verify_dice.py --quiet" +
                                   own + record.string() + " > " + verdict.string();
        EXPECT_EQ(std::system(python.c_str()), 0) << python;
        const std::string browser =
            "/usr/bin/python3 " LUDO_SOURCE_DIR "/tests/support/browser/fair_dice_page.py " +
            apiBase.substr(0, apiBase.size() - 8) + " " + record.string() + own + "--screenshot " +
            (Shots / "fair_dice_page.png").string() + " > " + verdict.string();
        EXPECT_EQ(std::system(browser.c_str()), 0) << browser;
        std::ifstream page(verdict);
        const std::string pageSaid((std::istreambuf_iterator<char>(page)), {});
        EXPECT_EQ(pageSaid.rfind("Dice verified: all ", 0), 0u) << pageSaid;
    }

    // The user's seat in the last snapshot of the match.
    int LastOwnSeat() const {
        int seat = 0;
        SeatNames(2, JoinedUserId(), seat);
        return seat;
    }

    // The last room snapshot the game socket brought that seats `seats` players: seat → name,
    // with the seat of the user who joined with `userId` in `ownSeat`.
    std::map<int, std::string> SeatNames(size_t seats, const std::string& userId, int& ownSeat) const {
        std::map<int, std::string> names;
        const std::string output = d.client.Output();
        const std::string mark = "OnMessageReceived : ";
        for (size_t at = output.find(mark); at != std::string::npos; at = output.find(mark, at + 1)) {
            const size_t from = at + mark.size();
            const json frame =
                json::parse(output.substr(from, output.find('\n', from) - from), nullptr, false);
            if (!frame.is_array() || frame.size() != 2 || frame[0] != "RoomUpdated") continue;
            const json room =
                frame[1].is_string() ? json::parse(frame[1].get<std::string>(), nullptr, false) : frame[1];
            if (!room.is_object() || !room.contains("players") || room["players"].size() != seats) continue;
            // Ids are text on the wire; read a number the same way.
            auto id = [](const json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); };
            std::map<std::string, std::string> byUser;
            for (const auto& user : room["users"]) byUser[id(user["userId"])] = user.value("username", "");
            names.clear();
            for (const auto& player : room["players"]) {
                const int seat = player["playerId"].get<int>();
                names[seat] = byUser[id(player["userId"])];
                if (id(player["userId"]) == userId) ownSeat = seat;
            }
        }
        return names;
    }

    // The user id this client joined its room with, from its first "Init".
    std::string JoinedUserId() const {
        const auto inits = InitLines();
        const std::string key = R"("user_id":")";
        if (inits.empty() || inits.front().find(key) == std::string::npos) return "";
        const size_t at = inits.front().find(key) + key.size();
        return inits.front().substr(at, inits.front().find('"', at) - at);
    }

    // The game socket's "Init" lines in the client's log, oldest first.
    std::vector<std::string> InitLines() const {
        std::vector<std::string> lines;
        const std::string output = d.client.Output();
        const std::string mark = R"(DataToSend : ["Init",{"user_id")";
        for (size_t at = output.find(mark); at != std::string::npos; at = output.find(mark, at + 1))
            lines.push_back(output.substr(at, output.find('\n', at) - at));
        return lines;
    }

    Kelmir::Testing::TempDir dir;
    // How long a room waits for more people before bots take its free seats.
    int botWaitMs = 300;
    ServerOptions options;
    ServerProcess server;
    std::string apiBase;
    DriverSession d;
};

TEST_F(MatchE2E, ClassicBattleAgainstABotToTheResult) {
    StartServer();
    Launch("102");  // classic, two seats, ₹10
    d.SignIn("9999999999");
    ASSERT_TRUE(d.StepUntil([&] { return d.InMatch(); })) << "the gameplay scene never loaded";
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Text({{"ref", "MatchMakingScreen._infoText"}}).find("Opponent Found") != std::string::npos;
    })) << d.Text({{"ref", "MatchMakingScreen._infoText"}});
    d.Screenshot("matchmaking.png");
    EXPECT_NE(d.Text({{"ref", "MatchMakingScreen._walletAmountText"}}), "");
    ASSERT_TRUE(d.StepUntil([&] {
        return !d.Active({{"ref", "MatchMakingScreen._infoText"}});
    })) << "the matchmaking screen never went";
    EXPECT_EQ(d.Text({{"ref", "GameplayScreen.roomCodeText"}}).rfind("#", 0), 0u);
    EXPECT_EQ(d.Text({{"ref", "GameplayScreen._prizePoolText"}}), "17");
    // Loopback answers pings well inside the best step: full signal, the time in ms.
    EXPECT_TRUE(d.StepUntil([&] { return d.Active({{"path", Signal + "/Level3"}}); }));
    EXPECT_FALSE(d.Active({{"path", Signal + "/NoInternet"}}));
    const std::string ms = d.Text({{"path", Signal + "/Ms"}});
    EXPECT_TRUE(ms.size() > 2 && ms.ends_with("ms")) << ms;

    d.PlayToResult("Ludo/ResultCanvas/ResultScreen", 240s, [&](int moves) {
        if (moves != 6) return;
        d.Step(40);
        d.Screenshot("board_mid_match.png");
    });
    d.Call({{"cmd", "step"}, {"frames", 60}});
    d.Screenshot("result_battle.png");
    EXPECT_FALSE(d.Active({{"path", "Ludo/TournamentResultCanvas/TournamentResultScreen"}}));
    const bool won = d.Active({{"path", "Ludo/ResultCanvas/ResultScreen/Title"}});
    const bool lost = d.Active({{"path", "Ludo/ResultCanvas/ResultScreen/LoseTitle"}});
    EXPECT_NE(won, lost);
    ExpectDiceVerified("result_dice_seeds.png");

    // Play Again shows the battle's fee and where it comes from, then starts another match of it
    // with a token of its own, in a fresh scene: only this match's two seats are on the board.
    const std::string firstRoom = d.Text({{"ref", "GameplayScreen.roomCodeText"}});
    d.Call({{"cmd", "tap"}, {"handler", "ResultScreen.OnReturnToBattleButton"}});
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Active({{"ref", "UIPlayAgainPopup.entryFee"}});
    })) << d.OutputTail();
    EXPECT_EQ(d.Text({{"ref", "UIPlayAgainPopup.entryFee"}}), " 10");
    EXPECT_EQ(d.Text({{"ref", "UIPlayAgainPopup.totalFee"}}), " 10");
    d.Step(10);
    d.Screenshot("play_again.png");
    d.Call({{"cmd", "tap"}, {"handler", "UIPlayAgainPopup.OnConfirmAndPlayButton"}});
    ASSERT_TRUE(d.StepUntil([&] { return InitLines().size() >= 2; })) << d.OutputTail();
    ASSERT_TRUE(d.StepUntil([&] { return !d.Active({{"ref", "MatchMakingScreen._infoText"}}); }));
    ASSERT_TRUE(d.StepUntil([&] { return d.Found({{"path", "Ludo/LudoBoard/Token_P_2_T_3"}}); }));
    EXPECT_NE(d.Text({{"ref", "GameplayScreen.roomCodeText"}}), firstRoom);
    for (int seat : {1, 3})
        EXPECT_FALSE(d.Found({{"path", "Ludo/LudoBoard/Token_P_" + std::to_string(seat) + "_T_0"}}));
    ASSERT_TRUE(d.PlayToResult("Ludo/ResultCanvas/ResultScreen", 240s));

    // Home unloads the match and brings the lobby back.
    d.Call({{"cmd", "tap"}, {"handler", "ResultScreen.OnHomeButton"}});
    ASSERT_TRUE(d.StepUntil([&] { return !d.InMatch(); }));
    EXPECT_EQ(d.client.Shutdown(), 0);
}

TEST_F(MatchE2E, MoveModeBattleSurvivesANetworkDrop) {
    Kelmir::Tools::FaultProxy proxy("127.0.0.1", 1);
    StartServer(&proxy);
    Launch("302");  // move mode, two seats, ₹10
    d.SignIn("9999999999");
    ASSERT_TRUE(d.StepUntil([&] { return d.InMatch(); })) << "the gameplay scene never loaded";
    ASSERT_TRUE(d.StepUntil([&] { return !d.Active({{"ref", "MatchMakingScreen._infoText"}}); }));
    // The clock shows once the service starts the room, which can come after the matchmaking
    // screen has gone: frames are not a measure of the service's time.
    EXPECT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "GameplayScreen.gameTimeObject"}}); }));

    d.PlayToResult("Ludo/ResultCanvas/ResultScreen", 240s, [&](int moves) {
        if (moves != 2) return;
        // The device loses its network: the line is cut and stays down, the overlay offers waiting.
        d.Call({{"cmd", "network"}, {"on", false}});
        proxy.SetRefuseNew(true);
        proxy.CutAll();
        ASSERT_TRUE(d.StepUntil(
            [&] {
                return d.Active({{"path", "Ludo/NoInternetCanvas/NoInternetUI"}});
            },
            20s));
        EXPECT_TRUE(d.Active({{"path", Signal + "/NoInternet"}}));
        EXPECT_EQ(d.Text({{"path", Signal + "/Ms"}}), "") << "no number while no ping is known";
        d.Call({{"cmd", "tap"}, {"handler", "NoInternetUI.OnRetryButton"}});
        EXPECT_TRUE(d.Active({{"path", "Ludo/NoInternetCanvas/NoInternetUI/ReconnectingPopup"}}));
        d.Screenshot("no_internet.png");
        proxy.SetRefuseNew(false);
        d.Call({{"cmd", "network"}, {"on", true}});
        ASSERT_TRUE(d.StepUntil(
            [&] {
                return !d.Active({{"path", "Ludo/NoInternetCanvas/NoInternetUI"}});
            },
            30s))
            << "no reconnect after the network came back";
    });
    d.Call({{"cmd", "step"}, {"frames", 60}});
    d.Screenshot("result_move.png");
    ExpectDiceVerified("");
    for (const char* score : {"Ludo/ResultCanvas/ResultScreen/SelfResult/ScoreText",
                              "Ludo/ResultCanvas/ResultScreen/OpponentResult/ScoreText"})
        EXPECT_TRUE(d.Active({{"path", score}})) << score;
    EXPECT_EQ(d.client.Shutdown(), 0);
}

TEST_F(MatchE2E, ClassicBattleRejoinsItsRoomAfterEachOfThreeCuts) {
    Kelmir::Tools::FaultProxy proxy("127.0.0.1", 1);
    StartServer(&proxy);
    Launch("102");
    d.SignIn("9999999999");
    ASSERT_TRUE(d.StepUntil([&] { return d.InMatch(); })) << "the gameplay scene never loaded";
    ASSERT_TRUE(d.StepUntil([&] { return !d.Active({{"ref", "MatchMakingScreen._infoText"}}); }));

    int cuts = 0;
    ASSERT_TRUE(d.PlayToResult("Ludo/ResultCanvas/ResultScreen", 240s, [&](int moves) {
        if (moves % 3 != 0 || cuts == 3) return;
        ++cuts;
        SCOPED_TRACE("cut " + std::to_string(cuts));
        proxy.CutAll();
        EXPECT_TRUE(d.StepUntil(
            [&] {
                return d.Active({{"path", "Ludo/NoInternetCanvas/NoInternetUI"}});
            },
            20s))
            << "no overlay after the cut";
        EXPECT_TRUE(d.StepUntil(
            [&] {
                return !d.Active({{"path", "Ludo/NoInternetCanvas/NoInternetUI"}});
            },
            30s))
            << "no reconnect after the cut";
    }));
    EXPECT_EQ(cuts, 3);
    // The first "Init" asks for a seat; each one after a cut names the room.
    const auto inits = InitLines();
    ASSERT_GE(inits.size(), 4u);
    EXPECT_NE(inits.front().find(R"("room_id":"0")"), std::string::npos) << inits.front();
    for (size_t n = 1; n < inits.size(); ++n) {
        EXPECT_EQ(inits[n].find(R"("room_id":"0")"), std::string::npos) << inits[n];
    }
    // The seed went out once, before the start: a rejoin keeps it and sends no other.
    const std::string output = d.client.Output();
    size_t seeds = 0;
    for (size_t at = output.find(R"(DataToSend : ["ClientSeed")"); at != std::string::npos;
         at = output.find(R"(DataToSend : ["ClientSeed")", at + 1))
        ++seeds;
    EXPECT_EQ(seeds, 1u);
    // Cut three times, the client still saw dice and record agree.
    d.Call({{"cmd", "step"}, {"frames", 60}});
    ExpectDiceVerified("");
    EXPECT_EQ(d.client.Shutdown(), 0);
}

TEST_F(MatchE2E, ServiceKilledMidMatchVoidsItAndTheFeeComesBack) {
    Kelmir::Tools::FaultProxy proxy("127.0.0.1", 1);
    StartServer(&proxy, true);
    Launch("102");  // ₹10
    d.SignIn("9999999999");
    ASSERT_TRUE(d.StepUntil([&] { return d.InMatch(); })) << "the gameplay scene never loaded";
    ASSERT_TRUE(d.StepUntil([&] { return !d.Active({{"ref", "MatchMakingScreen._infoText"}}); }));

    // A few moves in, the service dies and comes back on the same database behind the same address.
    ServerProcess restarted;
    d.PlayUntil([&] { return restarted.Running(); }, 120s,
                [&](int moves) {
                    if (moves != 3) return;
                    server.Kill();
                    ASSERT_TRUE(restarted.Start(options)) << restarted.Error();
                    proxy.SetTarget("127.0.0.1", static_cast<uint16_t>(restarted.Port()));
                });
    ASSERT_TRUE(restarted.Running());
    // The rejoin is refused because the match was void; the popup takes the player back.
    ASSERT_TRUE(d.StepUntil(
        [&] {
            return d.Text({{"ref", "GenericPopup.title"}}) == "Error";
        },
        60s))
        << d.OutputTail();
    EXPECT_NE(d.Text({{"ref", "GenericPopup.message"}})
                  .find("Your entry fee has been refunded.\nError Code:MATCH_VOIDED"),
              std::string::npos)
        << d.Text({{"ref", "GenericPopup.message"}});
    d.Screenshot("service_restarted.png");
    d.Call({{"cmd", "tap"}, {"handler", "GenericPopup.OnYesButton"}});
    ASSERT_TRUE(d.StepUntil([&] { return !d.InMatch(); }));
    // Home shows the whole balance: the fee of the void match is back.
    EXPECT_TRUE(d.StepUntil([&] {
        const std::string balance = d.Text({{"ref", "HomePage.amountLbl"}});
        return balance.size() > 5 && balance.substr(balance.size() - 5) == " 1150";
    })) << d.Text({{"ref", "HomePage.amountLbl"}});
    EXPECT_EQ(d.client.Shutdown(), 0);
}

TEST_F(MatchE2E, FourSeatBattleWithThreeBotsToTheResult) {
    const std::string screen = "Ludo/GameplayCanvas/GameplayScreen/";
    auto panel = [&](int corner) { return screen + "SeatPanel" + std::to_string(corner); };
    StartServer();
    Launch("103");  // classic, four seats, ₹10
    d.SignIn("9999999999");
    ASSERT_TRUE(d.StepUntil([&] { return d.InMatch(); })) << "the gameplay scene never loaded";
    // Matchmaking shows all four players once the room is full.
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Text({{"ref", "MatchMakingScreen._infoText"}}).find("Opponent Found") != std::string::npos;
    })) << d.Text({{"ref", "MatchMakingScreen._infoText"}});
    d.Screenshot("matchmaking_four_seat.png");
    EXPECT_FALSE(d.Active({{"ref", "MatchMakingScreen.battlePanel"}}));
    std::multiset<std::string> waited;
    for (int i = 0; i < 4; ++i)
        waited.insert(d.Text({{"ref", "MatchMakingScreen._seatPlayers"}, {"index", i}}));
    ASSERT_TRUE(d.StepUntil([&] { return !d.Active({{"ref", "MatchMakingScreen._infoText"}}); }));
    // All sixteen pawns, four to a seat, each seat's in its own yard at the start.
    ASSERT_TRUE(d.StepUntil([&] { return d.Found({{"path", "Ludo/LudoBoard/Token_P_3_T_3"}}); }));
    for (int seat = 0; seat < 4; ++seat)
        for (int pawn = 0; pawn < 4; ++pawn) {
            const std::string token =
                "Ludo/LudoBoard/Token_P_" + std::to_string(seat) + "_T_" + std::to_string(pawn);
            EXPECT_TRUE(d.Active({{"path", token}})) << token;
        }

    // Four panels, each by its seat's yard with that seat's name: the board turns a quarter
    // anticlockwise per own seat number, so corner c (bottom-left, top-left, top-right,
    // bottom-right) shows the seat c places after the own one.
    int ownSeat = -1;
    const auto names = SeatNames(4, JoinedUserId(), ownSeat);
    ASSERT_EQ(names.size(), 4u) << "no four-seat room snapshot in the log";
    ASSERT_GE(ownSeat, 0);
    EXPECT_FALSE(d.Active({{"path", screen + "SelfPlayer"}}));
    EXPECT_FALSE(d.Active({{"path", screen + "OpponentPlayer"}}));
    auto seatAt = [&](int corner) { return (corner + ownSeat) % 4; };
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_TRUE(d.Active({{"path", panel(corner)}})) << corner;
        EXPECT_EQ(d.Text({{"path", panel(corner) + "/Card/Username"}}), names.at(seatAt(corner))) << corner;
        // Only the own panel can roll.
        EXPECT_EQ(d.Active({{"path", panel(corner) + "/Card/Dice/RollButton"}}), seatAt(corner) == ownSeat)
            << corner;
    }
    d.Step(30);
    d.Screenshot("four_seat_board.png");

    // The turn goes round: every seat's panel lights up in its turn, never two at once.
    std::set<int> lit;
    int litTogether = 0;
    ASSERT_TRUE(d.PlayUntil(
        [&] {
            int now = 0;
            for (int corner = 0; corner < 4; ++corner)
                if (d.Active({{"path", panel(corner) + "/TurnHighlight"}})) {
                    lit.insert(seatAt(corner));
                    ++now;
                }
            litTogether = std::max(litTogether, now);
            return d.Active({{"path", "Ludo/ResultCanvas/ResultScreen"}});
        },
        240s));
    EXPECT_EQ(lit, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(litTogether, 1);

    // The result lists all four players, one row each, the user's own marked.
    d.Call({{"cmd", "step"}, {"frames", 60}});
    d.Screenshot("result_four_seat.png");
    const std::string result = "Ludo/ResultCanvas/ResultScreen/";
    EXPECT_FALSE(d.Active({{"path", result + "SelfResult"}}));
    std::multiset<std::string> shown, seated;
    int ownRows = 0;
    for (int row = 0; row < 4; ++row) {
        const std::string at = result + "ResultRow" + std::to_string(row);
        EXPECT_TRUE(d.Active({{"path", at}})) << row;
        shown.insert(d.Text({{"path", at + "/Username"}}));
        if (d.Active({{"path", at + "/OwnRow"}})) {
            ++ownRows;
            EXPECT_EQ(d.Text({{"path", at + "/Username"}}), names.at(ownSeat));
        }
    }
    for (const auto& [seat, name] : names) seated.insert(name);
    EXPECT_EQ(shown, seated);
    EXPECT_EQ(waited, seated);
    EXPECT_EQ(ownRows, 1);
    EXPECT_EQ(d.Text({{"path", result + "ResultRow0/Place"}}), "1st");
    EXPECT_TRUE(d.Active({{"path", result + "ResultRow0/WinnerBadge"}}));
    EXPECT_EQ(d.client.Shutdown(), 0);
}

// The second player of a four-seat room plays from the bottom-left like the first: the board
// turns a quarter for seat 1, the own yard and roll button sit bottom-left, and the seat across
// the board (3) is top-right.
TEST_F(MatchE2E, TheSecondSeatOfAFourSeatRoomPlaysFromTheBottomLeft) {
    botWaitMs = 8000;  // room for a second person before the bots come
    StartServer();
    DriverSession first;
    ASSERT_TRUE(
        first.client.Launch(LUDO_BINARY_DIR "/tests/e2e/ludo-match-client",
                            {"--clock", "manual", "--data-dir", (dir.Path() / "first").string(), "--base-url",
                             apiBase, "--location", "Maharashtra", "--dev-battle", "103"}))
        << first.client.LastError();
    first.SignIn("9999999999");
    // Seated first: its join has gone out.
    ASSERT_TRUE(first.StepUntil([&] {
        return first.client.Output().find(R"(DataToSend : ["Init",{"user_id")") != std::string::npos;
    })) << first.OutputTail();
    first.Step(30);

    Launch("103");
    d.SignIn("9999999998");
    ASSERT_TRUE(d.StepUntil([&] { return d.InMatch(); })) << "the gameplay scene never loaded";
    ASSERT_TRUE(d.StepUntil(
        [&] {
            return d.Found({{"path", "Ludo/LudoBoard/Token_P_3_T_3"}});
        },
        60s))
        << d.OutputTail();
    ASSERT_TRUE(d.StepUntil([&] { return !d.Active({{"ref", "MatchMakingScreen._infoText"}}); }));
    int ownSeat = -1;
    const auto names = SeatNames(4, JoinedUserId(), ownSeat);
    ASSERT_EQ(ownSeat, 1);

    const std::string panel = "Ludo/GameplayCanvas/GameplayScreen/SeatPanel0";
    EXPECT_EQ(d.Text({{"path", panel + "/Card/Username"}}), names.at(1));
    EXPECT_TRUE(d.Active({{"path", panel + "/Card/Dice/RollButton"}}));
    // Where the pawns waiting in their yards stand on the screen (canvas units, y down).
    auto screen = [&](int seat) {
        const json found =
            d.Call({{"cmd", "find"}, {"path", "Ludo/LudoBoard/Token_P_" + std::to_string(seat) + "_T_0"}});
        return found.value("screen", json::array({0, 0}));
    };
    const json own = screen(1), across = screen(3);
    EXPECT_LT(own[0].get<float>(), 360);
    EXPECT_GT(own[1].get<float>(), 640);
    EXPECT_GT(across[0].get<float>(), 360);
    EXPECT_LT(across[1].get<float>(), 640);
    d.Step(30);
    d.Screenshot("four_seat_board_second_seat.png");
    EXPECT_EQ(d.client.Shutdown(), 0);
    EXPECT_EQ(first.client.Shutdown(), 0);
}

TEST_F(MatchE2E, TournamentEntryToItsResult) {
    StartServer();
    Launch("401");  // a free tournament entry, one seat
    d.SignIn("9999999999");
    ASSERT_TRUE(d.StepUntil([&] { return d.InMatch(); })) << "the gameplay scene never loaded";
    ASSERT_TRUE(d.StepUntil([&] {
        return !d.Active({{"path", "Ludo/MatchMakingCanvas/MatchMakingScreen"}});
    }));
    EXPECT_TRUE(d.Active({{"ref", "GameplayScreen.tournamentObject"}}));
    // The turn clock starts when the board shows, not under "Finding a Match": when the screen
    // has just gone, the own clock has not run yet, or has only just started.
    const std::string clock = "Ludo/GameplayCanvas/GameplayScreen/SelfPlayer/AvatarRing/TurnTimer";
    if (d.Active({{"path", clock}})) {
        const std::string seconds = d.Text({{"path", clock + "/Badge/Seconds"}});
        EXPECT_TRUE(seconds == "15" || seconds == "14") << seconds << " s left as the board shows";
    }
    // The passive seat's pawns carry their points.
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"path", "Ludo/LudoBoard/Token_P_2_T_3/Score"}}); }));
    EXPECT_EQ(d.Text({{"path", "Ludo/LudoBoard/Token_P_2_T_3/Score"}}), "40");
    d.Step(30);
    d.Screenshot("board_tournament.png");
    ASSERT_TRUE(d.PlayToResult("Ludo/TournamentResultCanvas/TournamentResultScreen", 240s));
    d.Call({{"cmd", "step"}, {"frames", 60}});
    d.Screenshot("result_tournament.png");
    EXPECT_FALSE(d.Active({{"path", "Ludo/ResultCanvas/ResultScreen"}}));
    // The entry's dice were dealt from its seeds: checked die by die on its own result screen.
    ExpectDiceVerified("");
    EXPECT_EQ(d.client.Shutdown(), 0);
}

}  // namespace
