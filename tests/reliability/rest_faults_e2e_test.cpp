// REST failures on the sign-in and battle path, end to end: the headless client program talks to
// the reference service through a front on 127.0.0.1 that forwards every request, except that a
// test arms faults for one path — a burst of HTTP 500s, blank bodies, an answer that never comes.
// Each page must end in the message its rules give and put the loading screen away; a burst the
// client's repeats absorb must not show at all.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "tests/server/support/loopback_http.h"
#include "tests/server/support/server_process.h"
#include "tests/support/core/temp_dir.h"
#include "tests/support/driver/driver_session.h"
#include "tests/support/net/test_http_server.h"

namespace {

using namespace std::chrono_literals;
using Kelmir::Server::Testing::HeaderList;
using Kelmir::Server::Testing::LoopbackRequest;
using Kelmir::Server::Testing::ServerOptions;
using Kelmir::Server::Testing::ServerProcess;
using Kelmir::Testing::DriverSession;
using Kelmir::Testing::TestHttpRequest;
using Kelmir::Testing::TestHttpResponse;
using Kelmir::Testing::TestHttpServer;

enum class Fault { Status500, Blank, Hang };

// Forwards to the service; a path with armed faults answers with the next of them instead.
class FaultFront {
public:
    explicit FaultFront(int servicePort) : servicePort(servicePort) {
        http.SetHandler([this](const TestHttpRequest& request) { return Answer(request); });
    }
    void Arm(const std::string& op, Fault fault, int times) {
        std::lock_guard lock(mutex);
        armed[op] = {fault, times};
    }
    std::string ApiBase() const { return http.Url("/api/v1/"); }

private:
    TestHttpResponse Answer(const TestHttpRequest& request) {
        {
            std::lock_guard lock(mutex);
            for (auto& [op, fault] : armed) {
                if (fault.second == 0 || request.target != "/api/v1/" + op) continue;
                --fault.second;
                TestHttpResponse response;
                if (fault.first == Fault::Status500) response.status = 500;
                if (fault.first == Fault::Blank) response.body = "  \n";
                response.hang = fault.first == Fault::Hang;
                return response;
            }
        }
        HeaderList headers;
        for (const auto& [name, value] : request.headers) {
            std::string lower = name;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lower != "host" && lower != "content-length" && lower != "connection")
                headers.emplace_back(name, value);
        }
        auto forwarded = LoopbackRequest(static_cast<uint16_t>(servicePort), request.method, request.target,
                                         request.body, headers);
        TestHttpResponse response;
        response.status = forwarded.status == 0 ? 502 : forwarded.status;
        response.body = forwarded.body;
        if (!forwarded.contentType.empty())
            response.headers.emplace_back("Content-Type", forwarded.contentType);
        return response;
    }

    int servicePort;
    std::mutex mutex;
    std::map<std::string, std::pair<Fault, int>> armed;
    TestHttpServer http;
};

class RestFaultsE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ServerOptions options;
        options.extraArgs = {"--current-version", LUDO_APP_VERSION};
        ASSERT_TRUE(server.Start(options)) << server.Error();
        front = std::make_unique<FaultFront>(server.Port());
    }
    void Launch() {
        ASSERT_TRUE(d.client.Launch(LUDO_BINARY_DIR "/desktop/ludo-client",
                                    {"--clock", "manual", "--data-dir", (dir.Path() / "client").string(),
                                     "--base-url", front->ApiBase(), "--location", "Maharashtra"}))
            << d.client.LastError();
    }
    bool Loading() { return d.Active({{"ref", "UILoadingScreen.LoadingText"}}); }
    // Waits for an error toast with `text` (a prefix is enough) and the loading screen gone.
    void ExpectToast(const std::string& text) {
        EXPECT_TRUE(d.StepUntil(
            [&] {
                return d.Text({{"ref", "UIToast.messageTxt"}}).rfind(text, 0) == 0 && !Loading();
            },
            90s))
            << "toast: \"" << d.Text({{"ref", "UIToast.messageTxt"}}) << "\", loading: " << Loading();
    }
    void SignIn() {
        d.SignIn("9999999999");
        ASSERT_TRUE(d.StepUntil([&] {
            return d.Active({{"ref", "HomePage.amountLbl"}}) && !Loading();
        })) << d.OutputTail();
    }

    void TearDown() override {
        // No session token, game token or one-time code in anything the client wrote.
        const auto leaks = d.CredentialLines();
        EXPECT_TRUE(leaks.empty()) << leaks.size()
                                   << " lines show a credential, the first: " << leaks.front();
    }

    Kelmir::Testing::TempDir dir;
    ServerProcess server;
    std::unique_ptr<FaultFront> front;
    DriverSession d;
};

TEST_F(RestFaultsE2E, InitThatKeepsFailingEndsInTheRelaunchToast) {
    front->Arm("auth/init", Fault::Status500, 3);
    Launch();
    ExpectToast("Something went wrong kindly check internet connection and relaunch the app.");
    EXPECT_FALSE(d.Active({{"ref", "SplashPage.GetStartedButton"}}));
    EXPECT_EQ(d.client.Shutdown(), 0);
}

TEST_F(RestFaultsE2E, SignInPagesAbsorbShortBurstsAndReportLongOnes) {
    // Two failures are repeated away: the splash page goes on as if nothing happened.
    front->Arm("auth/init", Fault::Status500, 2);
    Launch();
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "SplashPage.GetStartedButton"}}); }));
    EXPECT_EQ(d.Text({{"ref", "UIToast.messageTxt"}}), "");

    // The code request fails three times: the transport's text, the login page stays.
    front->Arm("auth/login", Fault::Status500, 3);
    d.SignIn("9999999999");
    ExpectToast("HTTP");
    EXPECT_TRUE(d.Active({{"ref", "LoginPage.mobileNumber"}}));
    EXPECT_FALSE(d.Active({{"ref", "VerifyOTPPage.otpInp"}}));

    // Blank answers to the verification: "No Data Received", the code page stays.
    front->Arm("auth/verify-otp", Fault::Blank, 3);
    d.Call({{"cmd", "tap"}, {"handler", "LoginPage.OnOTPSignInButtonClick"}});
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "VerifyOTPPage.otpInp"}}); }));
    ExpectToast("No Data Received");
    EXPECT_TRUE(d.Active({{"ref", "VerifyOTPPage.otpInp"}}));

    // The home request fails: its toast, but the home page shows with the balance.
    front->Arm("menu/home", Fault::Status500, 3);
    d.Call({{"cmd", "tap"}, {"handler", "VerifyOTPPage.OnVerifyOTPButtonClick"}});
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "HomePage.amountLbl"}}); })) << d.OutputTail();
    ExpectToast("HTTP");
    EXPECT_TRUE(d.StepUntil([&] {
        return d.Text({{"ref", "HomePage.amountLbl"}}).find("1150") != std::string::npos;
    }));
    EXPECT_EQ(d.client.Shutdown(), 0);
}

TEST_F(RestFaultsE2E, BattlePathReportsFailuresAndRecovers) {
    Launch();
    SignIn();

    // The list request fails: no toast, no rows, no loading screen; the next visit lists them.
    front->Arm("game/battles", Fault::Status500, 3);
    d.Call({{"cmd", "tap"}, {"handler", "HomePage.LoadBattles.1"}});
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Active({{"path", "Main/MainCanvas/Pages/BattleListPage"}}) && !Loading();
    }));
    d.Step(20);
    EXPECT_FALSE(d.Found({{"handler", "UIBattleItem.OnClick.102"}}));
    EXPECT_FALSE(Loading());
    d.Call({{"cmd", "key"}, {"key", "back"}});
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "HomePage.amountLbl"}}); }));
    d.Call({{"cmd", "tap"}, {"handler", "HomePage.LoadBattles.1"}});
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Active({{"handler", "UIBattleItem.OnClick.102"}}) && !Loading();
    }));

    // Blank start data: "No Data Received" and no way to play.
    front->Arm("game/start", Fault::Blank, 3);
    d.Call({{"cmd", "tap"}, {"handler", "UIBattleItem.OnClick.102"}});
    ExpectToast("No Data Received");
    EXPECT_FALSE(d.Interactable({{"handler", "UIBattleDetailPage.OnPlayButton"}}));

    // Back to the list and in again; one answer that never comes is a time-out (20 s) that the
    // client repeats, and then the page can play.
    d.Call({{"cmd", "key"}, {"key", "back"}});
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"handler", "UIBattleItem.OnClick.102"}}); }));
    front->Arm("game/start", Fault::Hang, 1);
    d.Call({{"cmd", "tap"}, {"handler", "UIBattleItem.OnClick.102"}});
    EXPECT_TRUE(d.StepUntil(
        [&] {
            return d.Interactable({{"handler", "UIBattleDetailPage.OnPlayButton"}});
        },
        60s))
        << d.OutputTail(40);
    EXPECT_FALSE(Loading());
    EXPECT_EQ(d.client.Shutdown(), 0);
}

}  // namespace
