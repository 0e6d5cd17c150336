// "Play Again" on a battle's result, in the real scenes against a loopback REST server: the
// battle's start data is fetched, its fee and where it is taken from are shown, and Confirm & Play
// starts the next match in a fresh gameplay scene with the lobby left off; a refusal stays on the
// result with its reason.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/backend/data_models/start_battle_game_data.h"
#include "client/match/ludo_data_manager.h"
#include "client/match_screens/match_making_screen.h"
#include "client/match_screens/result_screen.h"
#include "client/match_screens/ui_play_again_popup.h"
#include "client/shell/ui_loading_screen.h"
#include "tests/support/pages/signed_in_page_test.h"

namespace Kelmir {
namespace {

using Ludo::Data::LudoDataManager;
using Ludo::Gameplay::UI::MatchMakingScreen;
using Ludo::Gameplay::UI::ResultScreen;
using Ludo::Gameplay::UI::UIPlayAgainPopup;
using Networking::Session::SessionManager;
using SceneManagement::AppSceneManager;
namespace Models = Networking::DataModels;

std::string StartData(const std::string& token) {
    return R"({"success":true,"msg":"","err_code":"","data":)"
           R"({"socket_url":"ws://127.0.0.1:1/game","token":")" +
           token +
           R"(","room_id":"0","room_size":2,"game_id":"1","from_main":3,"from_win":1.5,"from_bonus":0.5,)"
           R"("from_cashback":0,"battle_info":{"id":2,"game_id":1,"room_size":2,"entry_fee":5,)"
           R"("win_amounts":[{"amount":"9"}]}}})";
}

Ludo::Data::Player Seat(int seat, const std::string& user, int place) {
    Ludo::Data::Player p;
    p.playerId = seat;
    p.userId = user;
    p.winIndex = place;
    for (int n = 0; n < 4; ++n) p.pawns.emplace_back(seat, n);
    return p;
}

class PlayAgainTest : public Testing::SignedInPageTest {
protected:
    // The user has just played battle 2 against a bot: the gameplay scene shows its result.
    ResultScreen* PlayedBattle() {
        auto played = Models::StartBattleGameData::FromJson(
            R"({"socket_url":"ws://127.0.0.1:1/game","token":"spent","room_id":"0","room_size":2,)"
            R"("game_id":"1","battle_info":{"id":2,"game_id":1,"room_size":2,"entry_fee":5}})");
        SessionManager::GetInstance().SetStartBattleData(
            std::make_shared<Models::StartBattleGameData>(std::move(*played)));
        AppSceneManager::LoadLudoGamePlayScene();
        app.StepFrames(3);
        Ludo::Data::GameRoom room;
        room.roomId = "R1";
        room.battleId = "2";
        room.gameId = "1";
        room.roomSize = 2;
        room.roomState = Ludo::Data::RoomState::STARTED;
        Ludo::Data::User self, bot;
        self.userId = "1";
        bot.userId = "9";
        room.users = {self, bot};
        room.players = {Seat(0, "1", 0), Seat(2, "9", 0)};
        LudoDataManager::SetSelfUserId("1");
        LudoDataManager::SetRoomData(room);
        Ludo::Data::Gameover over;
        over.winner = {Seat(0, "1", 1), Seat(2, "9", 2)};
        LudoDataManager store;
        store.SetGameoverData(over);
        app.StepFrames(1);
        auto* result = Find<ResultScreen>();
        EXPECT_TRUE(result && result->gameObject()->ActiveSelf());
        return result;
    }
    static bool LobbyOn() {
        auto* main = Engine::SceneManager::GetSceneByName(AppSceneManager::MainScene);
        for (auto* root : main->RootObjects())
            if (root->ActiveSelf()) return true;
        return false;
    }
};

TEST_F(PlayAgainTest, ShowsTheFeeAndStartsAnotherMatchOfTheSameBattle) {
    Engine::Ref<ResultScreen> result(PlayedBattle());
    ASSERT_TRUE(result);
    Route("game/start", StartData("fresh"));
    // The match just played moved money.
    Route("wallet/details", Ok(R"({"total_balance":1157.5})"));
    result->OnReturnToBattleButton();
    UIPlayAgainPopup* popup = result->playAgainPopup.get();
    ASSERT_TRUE(Pump([&] { return popup->gameObject()->ActiveSelf(); })) << log.Dump();
    EXPECT_FALSE(UI::UILoadingScreen::IsVisible());
    ASSERT_EQ(Requests("game/start"), 1);
    EXPECT_NE(RequestsTo("game/start")[0].body.find(R"("battle_id":"2")"), std::string::npos);
    // The fee and its deduction, as the detail page shows them.
    EXPECT_EQ(popup->entryFee->text, " 5");
    EXPECT_EQ(popup->fromMainBal->text, " 3");
    EXPECT_EQ(popup->fromWinBal->text, " 1.5");
    EXPECT_EQ(popup->fromBonusBal->text, " 0.5");
    EXPECT_EQ(popup->fromCashbackBal->text, " 0");
    EXPECT_EQ(popup->totalFee->text, " 5");
    EXPECT_EQ(popup->entryFeeBtn->text, " 5");
    // Nothing starts before the fee is confirmed; Cancel keeps the result.
    popup->OnCancelButton();
    EXPECT_FALSE(popup->gameObject()->ActiveSelf());
    EXPECT_EQ(SessionManager::GetInstance().StartGameData()->token, "spent");

    result->OnReturnToBattleButton();
    ASSERT_TRUE(Pump([&] { return popup->gameObject()->ActiveSelf(); }));
    popup->OnConfirmAndPlayButton();
    app.StepFrames(3);
    // A new gameplay scene with the fresh start data; the lobby never came on in between and
    // loaded nothing.
    EXPECT_FALSE(result) << "the played match's scene is still there";
    ASSERT_NE(Engine::SceneManager::GetSceneByName(AppSceneManager::LudoGameScene), nullptr);
    auto* matchmaking = Find<MatchMakingScreen>();
    ASSERT_NE(matchmaking, nullptr);
    EXPECT_TRUE(matchmaking->gameObject()->ActiveSelf());
    EXPECT_EQ(SessionManager::GetInstance().StartGameData()->token, "fresh");
    EXPECT_FLOAT_EQ(SessionManager::GetInstance().WalletDetails()->total_balance, 1157.5f);
    EXPECT_FALSE(LobbyOn());
    Settle();
    EXPECT_EQ(Requests("game/start"), 2);
}

TEST_F(PlayAgainTest, ARefusalStaysOnTheResultWithItsReason) {
    auto* result = PlayedBattle();
    ASSERT_NE(result, nullptr);
    Route("game/start", R"({"success":false,"msg":"Insufficient balance","err_code":"LOW_BALANCE"})");
    result->OnReturnToBattleButton();
    // A second tap while the first request is out asks for nothing more.
    result->OnReturnToBattleButton();
    ASSERT_TRUE(Pump([&] { return Toast() == "Insufficient balance"; })) << log.Dump();
    Settle();
    EXPECT_EQ(Requests("game/start"), 1);
    EXPECT_FALSE(result->playAgainPopup->gameObject()->ActiveSelf());
    EXPECT_TRUE(result->gameObject()->ActiveSelf());
    EXPECT_FALSE(LobbyOn());
    EXPECT_EQ(SessionManager::GetInstance().StartGameData()->token, "spent");
}

}  // namespace
}  // namespace Kelmir
