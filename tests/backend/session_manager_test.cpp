// The session store: fresh-install defaults, the token and its clearing, the login answer's
// real-money switch, profile merges, start data, and the stored update-prompt time.
#include <fstream>
#include <sstream>

#include "client/backend/data_models/pan_verify_response.h"
#include "engine/core/player_prefs.h"
#include "tests/backend/backend_test_env.h"

namespace Kelmir::Testing {
namespace {

using Engine::PlayerPrefs;
using Networking::Session::SessionManager;
namespace Models = Networking::DataModels;

// Exercises the session store directly, with no network traffic. Values go in through the setters
// and are read back through the getters, and in places from PlayerPrefs, the log or the
// preferences file, to show where they are kept. The session is one shared object that the fixture
// empties before each test, so every test first stores the init data, user or configuration it
// needs. Many checks compare pointers, because callers and session are meant to share the same
// record.
class SessionManagerTest : public BackendTest {};

TEST_F(SessionManagerTest, FreshInstallDefaults) {
    EXPECT_TRUE(session.IsGameSound());
    EXPECT_TRUE(session.IsGameMusic());
    EXPECT_TRUE(session.IsHapticOn());
    EXPECT_TRUE(session.IsNotificationOn());
    PlayerPrefs::DeleteKey("auth_token");
    EXPECT_EQ(session.AuthToken(), "");
    // Read before the clock: the operands of '-' may be evaluated in either order (aarch64's GCC
    // reads the right one first), and the age must be taken after the prompt time.
    const auto promptedAt = session.LastOptionalUpdatePromptedAt();
    auto age = SessionManager::Clock::now() - promptedAt;
    EXPECT_GE(age, std::chrono::hours(25));
    EXPECT_LT(age, std::chrono::hours(25) + std::chrono::minutes(1));
}

TEST_F(SessionManagerTest, SwitchesAreStoredAsOneAndZero) {
    session.SetIsGameSound(false);
    session.SetIsHapticOn(false);
    session.SetIsGameMusic(true);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(PlayerPrefs::GetInt("IsGameSound", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("IsHapticOn", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("IsGameMusic", -1), 1);
    EXPECT_FALSE(session.IsGameSound());
    // Anything but 1 reads as off.
    PlayerPrefs::SetInt("IsNotificationOn", 7);
    EXPECT_FALSE(session.IsNotificationOn());
}

TEST_F(SessionManagerTest, LoginStoresTheTokenAndClearAllForgetsTheAccountNotTheDevice) {
    auto init = std::make_shared<Models::InitData>();
    session.SetInitData(init);
    auto config = std::make_shared<Models::BaseConfigData>();
    session.SetAppConfig(config);
    auto lobby = std::make_shared<Models::LobbyData>();
    session.SetLobbyData(lobby);
    session.SetPreOTPData(std::make_shared<Models::OTPLogin>());
    auto user = std::make_shared<Models::VerifyOTPResponse>();
    user->auth_token = "tok-9";
    session.SetOTPLoginData(user);
    session.SetWalletdata(std::make_shared<Models::WalletDetailsResponse>());
    session.SetStartBattleData(std::make_shared<Models::StartBattleGameData>());
    session.SetReferralRewardInfo(std::make_shared<Models::ReferralRewardInfo>());
    EXPECT_EQ(session.AuthToken(), "tok-9");
    EXPECT_EQ(session.UserData(), user);

    session.ClearAll();
    EXPECT_TRUE(PlayerPrefs::HasKey("auth_token"));
    EXPECT_EQ(session.AuthToken(), "");
    EXPECT_EQ(session.OTPLoginRequest(), nullptr);
    EXPECT_EQ(session.VerifyOTPResponse(), nullptr);
    EXPECT_EQ(session.WalletDetails(), nullptr);
    EXPECT_EQ(session.StartGameData(), nullptr);
    EXPECT_EQ(session.ReferralRewardInfo(), nullptr);
    EXPECT_EQ(session.InitData(), init);
    EXPECT_EQ(session.AppConfig(), config);
    EXPECT_EQ(session.LobbyData(), lobby);
}

TEST_F(SessionManagerTest, RealMoneySwitchFollowsTheAnswerOnlyOnThePlayStoreBuild) {
    struct Case {
        // Empty means that no configuration is set at all, which is a different case from a
        // configuration with a blank app type.
        std::optional<std::string> appType;
        bool answer;
        bool expected;
    };
    // Only "ps", in either letter case, takes over the answer's value, so {"ps", false} ends as
    // false. For the other types the switch ends as true even when the answer says false, as in
    // {"prod", false}.
    const Case cases[] = {{"ps", false, false},
                          {"PS", true, true},
                          {"prod", false, true},
                          {"", false, true},
                          {std::nullopt, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.appType.value_or("<no configuration>"));
        if (c.appType) {
            auto config = std::make_shared<Models::BaseConfigData>();
            config->appType = *c.appType;
            session.SetAppConfig(config);
        } else {
            session.SetAppConfig(nullptr);
        }
        auto init = std::make_shared<Models::InitData>();
        // Starts as the opposite of the expected value, so a row passes only if the login really
        // writes the switch.
        init->enable_rmg = !c.expected;
        session.SetInitData(init);
        auto user = std::make_shared<Models::VerifyOTPResponse>();
        user->enable_rmg = c.answer;
        session.SetOTPLoginData(user);
        // The page holding the init data sees the change.
        EXPECT_EQ(init->enable_rmg, c.expected);
    }
}

TEST_F(SessionManagerTest, LoginWithoutInitDataStoresTheUserAndLeavesTheSwitchAlone) {
    auto user = std::make_shared<Models::VerifyOTPResponse>();
    user->auth_token = "tok-1";
    // The fixture has set the init data to null, so there is no switch to change. The user and
    // token must be stored all the same.
    session.SetOTPLoginData(user);
    EXPECT_EQ(session.UserData(), user);
    EXPECT_EQ(session.AuthToken(), "tok-1");
    EXPECT_TRUE(log->Contains("SetOTPLoginData : no init data"));
}

TEST_F(SessionManagerTest, ProfileRefreshMergesIntoTheHeldUser) {
    auto user = std::make_shared<Models::VerifyOTPResponse>();
    user->auth_token = "tok-keep";
    user->session_id = "sess";
    user->enable_rmg = true;
    user->state_info.restricted = true;
    user->kyc = Models::KycDetails{};
    user->kyc->pan_status = "VERIFIED";
    session.SetCompleteProfileData(user);

    Models::ProfileDetailsResponse fresh;
    fresh.id = 12;
    fresh.username = "neo";
    fresh.total_won = 4;
    fresh.status = "ACTIVE";
    // This overload takes a plain profile record and copies it into the held user, unlike the
    // shared-pointer one above, which replaces the user.
    session.SetCompleteProfileData(fresh);
    // The held object is still the same one, so whoever keeps a pointer to it sees the new values.
    // The token, session id, switch, state and kyc asserted below must survive the merge.
    ASSERT_EQ(session.UserData(), user);
    EXPECT_EQ(user->id, 12);
    EXPECT_EQ(user->username, "neo");
    EXPECT_EQ(user->total_won, 4);
    EXPECT_EQ(user->auth_token, "tok-keep");
    EXPECT_EQ(user->session_id, "sess");
    EXPECT_TRUE(user->enable_rmg);
    EXPECT_TRUE(user->state_info.restricted);
    ASSERT_TRUE(user->kyc);
    EXPECT_EQ(user->kyc->pan_status, "VERIFIED");

    // Once the profile brings a kyc record, it replaces the old one as a whole and not field by
    // field: pan_status goes from "VERIFIED" to blank.
    fresh.kyc = Models::KycDetails{};
    fresh.kyc->status = "APPROVED";
    session.SetCompleteProfileData(fresh);
    EXPECT_EQ(user->kyc->status, "APPROVED");
    EXPECT_EQ(user->kyc->pan_status, "");

    Models::PANVerifyResponse pan;
    pan.pan_no = "ABCDE1234F";
    // Writes into the kyc record of the held user, so the change shows through `user` without
    // storing it again.
    session.SetKYCDetails(pan);
    EXPECT_EQ(user->kyc->pan_no, "ABCDE1234F");
}

TEST_F(SessionManagerTest, StartDataGetsItsRoomSizeAndGameId) {
    auto battle = std::make_shared<Models::StartBattleGameData>();
    battle->battle_info.room_size = 2;
    battle->battle_info.game_id = 3;
    // Deliberately different from the 2 in battle_info, which must win. The numeric game id 3 from
    // there also becomes the text "3".
    battle->room_size = 9;
    session.SetStartBattleData(battle);
    EXPECT_EQ(session.StartGameData(), battle);
    EXPECT_EQ(battle->room_size, 2);
    EXPECT_EQ(battle->game_id, "3");

    auto tournament = std::make_shared<Models::StartTournamentData>();
    tournament->room_size = 2;
    tournament->game_id = "1";
    // None of the incoming values survives at the top level: room size 2, game id "1" and the
    // template's 2 end as room size 4 and game id "4".
    tournament->tournament_info.template_.game_id = 2;
    session.SetStartTournamentData(tournament);
    EXPECT_EQ(session.StartGameData(), tournament);
    EXPECT_EQ(tournament->room_size, 4);
    EXPECT_EQ(tournament->game_id, "4");
    // StartGameData returns a pointer to a shared base type, so code that needs tournament fields
    // has to cast, and this shows that the cast works.
    EXPECT_NE(std::dynamic_pointer_cast<Models::StartTournamentData>(session.StartGameData()), nullptr);
}

TEST_F(SessionManagerTest, UpdatePromptTimeIsWrittenToDiskAtOnceAndUnreadableMeansLongAgo) {
    auto when = SessionManager::Clock::now() - std::chrono::hours(3);
    session.SetLastOptionalUpdatePromptedAt(when);
    auto back = session.LastOptionalUpdatePromptedAt();
    // Allows a second of difference, because the time passes through a stored text form on its way
    // back.
    EXPECT_LE(std::chrono::abs(back - when), std::chrono::seconds(1));

    // Reads the file while the app is still running and with no save call in between, so the
    // setter itself must have written it.
    std::ifstream file(PlayerPrefs::FilePath());
    std::stringstream contents;
    contents << file.rdbuf();
    EXPECT_NE(contents.str().find("LastOptionalUpdatePromptedAt"), std::string::npos);

    // Covers a blank value, plain words, a month and time out of range, and a good date with extra
    // text. Each reads as the clock's epoch, not as the 25 hours used when the key is missing.
    for (const char* bad : {"", "yesterday", "2024-13-45 99:99:99", "2024-01-02 03:04:05 trailing"}) {
        SCOPED_TRACE(bad);
        PlayerPrefs::SetString("LastOptionalUpdatePromptedAt", bad);
        EXPECT_EQ(session.LastOptionalUpdatePromptedAt(), SessionManager::Clock::time_point{});
    }
}

TEST_F(SessionManagerTest, WalletIsStoredAndItsTotalLogged) {
    auto wallet = std::make_shared<Models::WalletDetailsResponse>();
    // 125.5 is exact in binary floating point, so the logged text has no rounding digits to allow
    // for.
    wallet->total_balance = 125.5f;
    session.SetWalletdata(wallet);
    EXPECT_EQ(session.WalletDetails(), wallet);
    EXPECT_TRUE(log->Contains("SetWalletdata : _walletDetails.total_balance = 125.5"));
    EXPECT_TRUE(log->Contains("SetWalletdata : SessionManager.Instance.WalletDetails.total_balance = 125.5"));
}

}  // namespace
}  // namespace Kelmir::Testing
