// End to end against the reference service started by the test: init data, a code requested,
// the code read from the service's loopback outbox, the login verified, then the wallet of the
// signed-in user, all through the client's gateway and session.
#include <filesystem>

#include <nlohmann/json.hpp>

#include "client/backend/data_models/init_data.h"
#include "client/backend/data_models/root_response.h"
#include "client/backend/data_models/verify_otp_response.h"
#include "client/backend/data_models/wallet_details_response.h"
#include "tests/backend/backend_test_env.h"
#include "tests/server/support/loopback_http.h"
#include "tests/server/support/server_process.h"

namespace Kelmir::Testing {
namespace {

namespace Models = Networking::DataModels;
using Server::Testing::ServerProcess;

// Walks one user through init, login, code check and wallet against a real service process. Each
// step makes a gateway call, pumps frames until its Outcome is done, parses the body into a
// RootResponse and puts the payload into the session for the next step. The order matters: the
// verified login stores the token that the wallet call relies on. Assertions are fatal where a
// later step needs the value.
class BackendEndToEnd : public BackendTest {};

TEST_F(BackendEndToEnd, InitLoginVerifyAndWallet) {
    const std::string executable = ServerProcess::DefaultExecutable();
    // The service is built separately, so a missing executable skips the test and doesn't fail it.
    if (executable.empty() || !std::filesystem::exists(executable))
        GTEST_SKIP() << "ludo-server is not built (" << executable << ")";
    ServerProcess server;
    ASSERT_TRUE(server.Start()) << server.Error();
    Configure(server.ApiBase());
    auto location = std::make_shared<Models::UserLocationData>();
    location->state = "Maharashtra";
    session.SetUserLocation(location);

    // auth/init
    Outcome init;
    api->GetInit(init.OnSuccess(), init.OnFailed());
    ASSERT_TRUE(PumpUntil([&] { return init.Done(); })) << server.Output();
    ASSERT_EQ(init.successes, 1) << init.failure;
    auto initAnswer = Models::RootResponse<Models::InitData>::FromJson(init.body);
    // Three checks in order: the body parsed, the service agreed, and a payload came along. The
    // later lines dereference both optionals.
    ASSERT_TRUE(initAnswer && initAnswer->success && initAnswer->data) << init.body;
    EXPECT_FALSE(initAnswer->data->lobby_url.empty());
    // Stored before the login is verified, because SetOTPLoginData works on the held init data and
    // only logs a message when there is none.
    session.SetInitData(std::make_shared<Models::InitData>(*initAnswer->data));

    // auth/login for the service's test account
    const std::string mobile = "9999999999";
    auto otpLogin = std::make_shared<Models::OTPLogin>();
    otpLogin->mobile = mobile;
    session.SetPreOTPData(otpLogin);
    Outcome login;
    api->OTPLogin(*otpLogin, login.OnSuccess(), login.OnFailed());
    ASSERT_TRUE(PumpUntil([&] { return login.Done(); }));
    // No payload type is given, as only the success flag of this answer is used.
    auto loginAnswer = Models::RootResponse<>::FromJson(login.body);
    ASSERT_TRUE(loginAnswer && loginAnswer->success) << login.body << login.failure;

    // The code, as the SMS would bring it.
    auto outbox = Server::Testing::LoopbackGet(server.Port(), "/api/v1/dev/otp?mobile=" + mobile);
    ASSERT_EQ(outbox.status, 200) << outbox.body;
    // A missing or non-text code makes the JSON library throw here, which ends the test as a
    // failure.
    std::string code = nlohmann::json::parse(outbox.body)["data"]["otp"].get<std::string>();
    ASSERT_EQ(code.size(), 4u);

    // auth/verify-otp
    Models::VerifyOTP verify;
    verify.mobile = mobile;
    verify.otp = code;
    verify.state = location->state;
    Outcome verified;
    api->VerifyOTP(verify, verified.OnSuccess(), verified.OnFailed());
    ASSERT_TRUE(PumpUntil([&] { return verified.Done(); }));
    auto user = Models::RootResponse<Models::VerifyOTPResponse>::FromJson(verified.body);
    ASSERT_TRUE(user && user->success && user->data) << verified.body << verified.failure;
    ASSERT_FALSE(user->data->auth_token.empty());
    // The session takes a shared pointer, so the payload is copied out of the local envelope. From
    // here on AuthToken returns the new token.
    session.SetOTPLoginData(std::make_shared<Models::VerifyOTPResponse>(*user->data));
    EXPECT_EQ(session.AuthToken(), user->data->auth_token);
    EXPECT_EQ(session.UserData()->mobile, mobile);

    // wallet/details with the fresh token
    Outcome wallet;
    api->GetWalletDetails(wallet.OnSuccess(), wallet.OnFailed());
    ASSERT_TRUE(PumpUntil([&] { return wallet.Done(); }));
    auto balances = Models::RootResponse<Models::WalletDetailsResponse>::FromJson(wallet.body);
    ASSERT_TRUE(balances && balances->success && balances->data) << wallet.body << wallet.failure;
    session.SetWalletdata(std::make_shared<Models::WalletDetailsResponse>(*balances->data));
    EXPECT_GT(session.WalletDetails()->total_balance, 0.0f);
    // The total must equal the four partial balances. Float sums round, so the comparison allows a
    // few units in the last place.
    EXPECT_FLOAT_EQ(session.WalletDetails()->total_balance,
                    session.WalletDetails()->main_balance + session.WalletDetails()->win_balance +
                        session.WalletDetails()->bonus_balance + session.WalletDetails()->cashback_balance);

    // Neither the code nor the token was written to the client's log.
    EXPECT_FALSE(log->Contains("\"otp\":\"" + code + "\""));
    // The token is looked for on its own, while the code is looked for together with its key,
    // since four digits could turn up in the log by chance.
    EXPECT_FALSE(log->Contains(user->data->auth_token));
}

}  // namespace
}  // namespace Kelmir::Testing
