// DriverSession: driver commands and waits shared by the end-to-end tests.
#include "tests/support/driver/driver_session.h"

#include <gtest/gtest.h>

#include <thread>

namespace Kelmir::Testing {

using nlohmann::json;

json DriverSession::Call(json command) {
    json answer = client.Call(command);
    EXPECT_TRUE(answer.value("ok", false)) << command.dump() << " -> " << answer.dump();
    return answer;
}

namespace {
json Query(DriverClient& client, const char* cmd, const json& target) {
    json command = target;
    command["cmd"] = cmd;
    return client.Call(command);
}
}  // namespace

bool DriverSession::Found(const json& target) {
    return Query(client, "find", target).value("found", false);
}

bool DriverSession::Active(const json& target) {
    json answer = Query(client, "active", target);
    return answer.value("ok", false) && answer.value("active", false);
}

bool DriverSession::Interactable(const json& target) {
    json answer = Query(client, "interactable", target);
    return answer.value("ok", false) && answer.value("interactable", false);
}

std::string DriverSession::Text(const json& target) {
    return Query(client, "text", target).value("text", "");
}

void DriverSession::Step(int frames) {
    client.Call({{"cmd", "step"}, {"frames", frames}, {"delta", StepSeconds}});
}

bool DriverSession::StepUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (!client.Call({{"cmd", "step"}, {"frames", 3}, {"delta", StepSeconds}}).value("ok", false))
            return false;
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    return false;
}

void DriverSession::Screenshot(const std::string& name) {
    Call({{"cmd", "screenshot"}, {"path", name}});
}

void DriverSession::SignIn(const std::string& mobile) {
    ASSERT_TRUE(StepUntil([&] {
        return Active({{"ref", "SplashPage.GetStartedButton"}});
    })) << "the splash page never offered Get Started";
    Call({{"cmd", "tap"}, {"handler", "SplashPage.OnGetStarted"}});
    ASSERT_TRUE(StepUntil([&] {
        return Active({{"ref", "LoginPage.mobileNumber"}});
    })) << "the login page never showed";
    Call({{"cmd", "type"}, {"ref", "LoginPage.mobileNumber"}, {"text", mobile}});
    Call({{"cmd", "toggle"}, {"ref", "LoginPage.acceptToggle"}});
    Call({{"cmd", "toggle"}, {"ref", "LoginPage.tncToggle"}});
    Call({{"cmd", "tap"}, {"handler", "LoginPage.OnOTPSignInButtonClick"}});
}

bool DriverSession::InMatch() {
    return Found({{"path", "Ludo/GameplayCanvas"}});
}

bool DriverSession::PlayToResult(const std::string& resultPath, std::chrono::seconds limit,
                                 const std::function<void(int)>& afterOwnMove) {
    int moves = 0;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (Active({{"path", resultPath}})) return true;
        if (Interactable({{"handler", "GameplayPlayerUI.OnRollDiceButton"}})) {
            Call({{"cmd", "tap"}, {"handler", "GameplayPlayerUI.OnRollDiceButton"}});
        } else if (Found({{"ref", "LudoBoardManager.activeTokens"}, {"index", 0}})) {
            Call({{"cmd", "tap"}, {"ref", "LudoBoardManager.activeTokens"}, {"index", 0}});
            ++moves;
            if (afterOwnMove) afterOwnMove(moves);
        }
        Step(3);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ADD_FAILURE() << "no result within the time limit after " << moves << " own moves";
    return false;
}

}  // namespace Kelmir::Testing
