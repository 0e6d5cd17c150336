// Reading and writing the REST records where their shapes are easy to get wrong: mixed types of
// `game_id`, the "template" key, generic payloads, absent nested records and the envelope.
#include <nlohmann/json.hpp>

#include "client/backend/data_models/bank_details_response.h"
#include "client/backend/data_models/base_config_data.h"
#include "client/backend/data_models/battle_history_list_response.h"
#include "client/backend/data_models/battle_list_request.h"
#include "client/backend/data_models/device_details.h"
#include "client/backend/data_models/game_ids.h"
#include "client/backend/data_models/home_response.h"
#include "client/backend/data_models/leaderboard_response.h"
#include "client/backend/data_models/lobby_data.h"
#include "client/backend/data_models/lobby_init.h"
#include "client/backend/data_models/my_referrals_response.h"
#include "client/backend/data_models/notification_list_response.h"
#include "client/backend/data_models/root_response.h"
#include "client/backend/data_models/support_messages_response.h"
#include "client/backend/data_models/tournament_history_response.h"
#include "client/backend/data_models/tournament_leaderboard_list_response.h"
#include "client/backend/data_models/tournament_list_response.h"
#include "client/backend/data_models/transaction_list_response.h"
#include "client/backend/data_models/user_location.h"
#include "client/backend/data_models/verify_otp_response.h"
#include "client/backend/data_models/wallet_details_response.h"
#include "client/backend/data_models/withdrawal_summary_response.h"
#include "tests/backend/backend_test_env.h"

namespace Kelmir::Testing {
namespace {

namespace Models = Networking::DataModels;

// Requests read the session and the device when made, so every case runs inside a test app.
class BackendRecords : public BackendTest {};

// The same key has two types: text at the top level of the start data and in requests, a number
// inside battle_info. Mixing them up would break either the reading or what the server receives.
TEST_F(BackendRecords, GameIdIsTextInRequestsAndStartDataButANumberInBattles) {
    auto start = Models::RootResponse<Models::StartBattleGameData>::FromJson(
        R"({"success":true,"data":{"socket_url":"ws://h/game","game_id":"1","room_size":2,
            "battle_info":{"id":8,"game_id":3,"room_size":4,"entry_fee":"10.5",
                           "win_amounts":[{"rank":"1","amount":"18.00"}]}}})");
    // Two separate optionals: the first is empty when the body isn't a readable envelope, the
    // second when the envelope has no payload.
    ASSERT_TRUE(start && start->data);
    EXPECT_EQ(start->data->game_id, "1");
    EXPECT_EQ(start->data->battle_info.game_id, 3);
    // The fee comes as the text "10.5" and is turned into a float, whereas the win amount below
    // stays text and so keeps its trailing zeros, "18.00".
    EXPECT_FLOAT_EQ(start->data->battle_info.entry_fee, 10.5f);
    ASSERT_EQ(start->data->battle_info.win_amounts.size(), 1u);
    EXPECT_EQ(start->data->battle_info.win_amounts[0].amount, "18.00");

    Models::BattleListRequest list;
    list.game_id = std::string(Models::GameIds::ludo_move);
    // The quotes belong to the search: an id written as a bare number, "game_id":3, wouldn't
    // match.
    EXPECT_NE(list.ToJson().find(R"("game_id":"3")"), std::string::npos);
}

// `template` is a reserved word in C++, so the field is called template_, but the JSON key has to
// stay "template" in both directions.
TEST_F(BackendRecords, TournamentRulesTravelUnderTheTemplateKey) {
    auto page = Models::TournamentListResponse::FromJson(
        R"({"tournaments":[{"id":4,"end_time":1767225600000,"status":"LIVE",
            "template":{"game_id":4,"entry_fee":"0","prize_pool":"500","prizes":[{"rank_from":1,"rank_to":3,"amount":"100"}]}}]})");
    ASSERT_TRUE(page);
    ASSERT_EQ(page->tournaments.size(), 1u);
    const auto& info = page->tournaments[0];
    // This value is far above 2,147,483,647, the largest 32-bit signed integer, so it would not
    // survive a narrower field.
    EXPECT_EQ(info.end_time, 1767225600000LL);
    EXPECT_EQ(info.template_.game_id, 4);
    EXPECT_EQ(info.template_.entry_fee, "0");
    ASSERT_EQ(info.template_.prizes.size(), 1u);
    EXPECT_EQ(info.template_.prizes[0].rank_to, 3);
    // Parses the written text again, so the check is on the exact keys and doesn't depend on their
    // order or spacing.
    auto written = nlohmann::json::parse(info.ToJson());
    EXPECT_TRUE(written.contains("template"));
    EXPECT_FALSE(written.contains("template_"));
}

// The two ongoing entries share a shape but carry different payloads: battle start data in one,
// tournament data in the other. Each must be read into its own type.
TEST_F(BackendRecords, HomeAnswerCarriesTypedOngoingMatches) {
    auto home = Models::RootResponse<Models::HomeResponse>::FromJson(
        R"({"success":true,"data":{"unread_notifications":2,
            "ongoing_game":{"ongoing":true,"message":"Resume","data":{"room_id":"r1","battle_info":{"id":5}}},
            "ongoing_tournament":{"ongoing":true,"data":{"can_play":true,"tournament_info":{"id":9}}},
            "games":[{"id":1,"title":"Classic"}],"referral_reward_info":{"within_days":7,"min_deposit":"100"}}})");
    ASSERT_TRUE(home && home->data);
    // Refers into `home`, which has to stay alive and unchanged while `data` is used.
    const auto& data = *home->data;
    EXPECT_EQ(data.unread_notifications, 2);
    EXPECT_TRUE(data.ongoing_game.ongoing);
    EXPECT_EQ(data.ongoing_game.data.room_id, "r1");
    EXPECT_EQ(data.ongoing_game.data.battle_info.id, 5);
    EXPECT_TRUE(data.ongoing_tournament.data.can_play);
    EXPECT_EQ(data.ongoing_tournament.data.tournament_info.id, 9);
    EXPECT_EQ(data.referral_reward_info.within_days, 7);
    // The answer has no marketing_info at all, so this shows that an absent nested record reads as
    // its defaults.
    EXPECT_FALSE(data.marketing_info.show);
}

// An absent text reads as empty and an absent plain record as its defaults, but kyc is an
// optional, so "not sent" can be told from "sent with blank fields". The session's profile merge
// depends on that difference.
TEST_F(BackendRecords, AbsentPartsReadAsEmpty) {
    auto wallet = Models::WalletDetailsResponse::FromJson(R"({"total_balance":12.5,"can_withdrawal":false})");
    ASSERT_TRUE(wallet);
    EXPECT_EQ(wallet->withdrawal_error, "");
    EXPECT_FLOAT_EQ(wallet->total_balance, 12.5f);

    // Amounts come in both forms within one record: requested_amount stays text and keeps "100.50"
    // as written, while tax is a number.
    auto summary = Models::WithdrawalSummaryResponse::FromJson(R"({"requested_amount":"100.50","tax":1.5})");
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->requested_amount, "100.50");
    EXPECT_FLOAT_EQ(summary->tax, 1.5f);

    auto noKyc =
        Models::VerifyOTPResponse::FromJson(R"({"id":3,"auth_token":"t","state_info":{"restricted":true}})");
    ASSERT_TRUE(noKyc);
    EXPECT_FALSE(noKyc->kyc.has_value());
    EXPECT_TRUE(noKyc->state_info.restricted);
    auto withKyc =
        Models::ProfileDetailsResponse::FromJson(R"({"kyc":{"pan_status":"VALIDATED","show_pan_ui":true}})");
    ASSERT_TRUE(withKyc && withKyc->kyc);
    EXPECT_EQ(withKyc->kyc->pan_status, "VALIDATED");
}

// Separates two outcomes callers must not confuse. Data that is missing, null or not an object
// still gives an envelope, only without a payload. Broken JSON, or a root that is an array, gives
// no envelope.
TEST_F(BackendRecords, EnvelopeData) {
    struct Case {
        const char* body;
        bool parses;
        bool hasData;
    };
    const Case cases[] = {
        {R"({"success":true,"msg":"ok","data":{"total_balance":1}})", true, true},
        {R"({"success":true,"msg":"ok"})", true, false},
        {R"({"success":true,"data":null})", true, false},
        {R"({"success":true,"data":"not an object"})", true, false},
        {R"({"success":tru)", false, false},
        {"[1,2]", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto envelope = Models::RootResponse<Models::WalletDetailsResponse>::FromJson(c.body);
        // Fatal, so the first wrong row ends the loop; the trace above names the body that caused
        // it.
        ASSERT_EQ(envelope.has_value(), c.parses);
        if (envelope) {
            EXPECT_EQ(envelope->data.has_value(), c.hasData);
        }
    }
    // A refusal is still a well-formed answer, so it parses. The key is spelled "Err_Code" here
    // and still fills err_code, so a different letter case is accepted.
    auto refused = Models::RootResponse<>::FromJson(R"({"success":false,"Err_Code":"UNAUTHORIZED_ACCESS"})");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->err_code, "UNAUTHORIZED_ACCESS");
}

TEST_F(BackendRecords, ListPagesRead) {
    auto history = Models::BattleHistoryListResponse::FromJson(
        R"({"has_more":true,"history":[{"id":1,"winner_ids":["5","6"],"users_info":[{"user_id":5,"rank":1,"win_amount":9.5}]}]})");
    // The size is checked in the same fatal assertion, so the reads of element 0 below have an
    // element to look at.
    ASSERT_TRUE(history && history->history.size() == 1);
    EXPECT_TRUE(history->has_more);
    // Winner ids are a list of texts, although user_id in the same history entry is a number.
    EXPECT_EQ(history->history[0].winner_ids, (std::vector<std::string>{"5", "6"}));
    EXPECT_FLOAT_EQ(history->history[0].users_info[0].win_amount, 9.5f);

    auto support = Models::SupportMessagesResponse::FromJson(
        R"({"mode":"new","messages":[{"id":3,"user_id":0,"message":"Hi","file":""}]})");
    ASSERT_TRUE(support && support->messages.size() == 1);
    EXPECT_EQ(support->messages[0].user_id, 0);

    auto lobby = Models::LobbyData::FromJson(
        R"({"battles":[{"battle_id":4,"count":3}],"games":[{"game_id":2,"count":11}]})");
    ASSERT_TRUE(lobby && lobby->games.size() == 1);
    // The body has the number 2, yet the field is text, so the reader converts it. In battle_info
    // the same key stays a number.
    EXPECT_EQ(lobby->games[0].game_id, "2");
    EXPECT_EQ(lobby->battles[0].count, 3);
}

TEST_F(BackendRecords, HostRecords) {
    Models::DeviceDetails device;
    device.manufacturer = "Acme";
    device.model = "M1";
    // The dashes stay in place although only manufacturer and model are set, so the result is
    // "Acme--M1-" and not "Acme-M1".
    EXPECT_EQ(device.deviceName(), "Acme--M1-");

    struct Case {
        const char* appType;
        bool playApp;
    };
    // Letter case is ignored, but the whole text must match: "Ps" counts, while "PS " with its
    // trailing space and the shorter "p" don't.
    for (const auto& c :
         {Case{"ps", true}, Case{"Ps", true}, Case{"PS ", false}, Case{"", false}, Case{"p", false}}) {
        Models::BaseConfigData config;
        config.appType = c.appType;
        EXPECT_EQ(config.IsPlayApp(), c.playApp) << c.appType;
    }
}

}  // namespace
}  // namespace Kelmir::Testing
