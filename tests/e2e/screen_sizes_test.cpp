// Every screen shape: the headless client program at 720x1600 (9:20), 720x1280 (9:16) and 960x1280
// (3:4) against the reference service, through home, a battle's detail and into the match. On each
// screen every button a tap can reach lies wholly on the screen and no two of them overlap; the
// screens go to <build>/screenshots/sizes. A resize at home lays the page out again in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/server/support/server_process.h"
#include "tests/support/core/temp_dir.h"
#include "tests/support/driver/driver_session.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;
using Kelmir::Server::Testing::ServerOptions;
using Kelmir::Server::Testing::ServerProcess;
using Kelmir::Testing::DriverSession;

const std::filesystem::path Shots = std::filesystem::path(LUDO_BINARY_DIR) / "screenshots" / "sizes";

struct Box {
    float x, y, w, h;
    static Box From(const json& a) {
        return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), a[3].get<float>()};
    }
    float Overlap(const Box& o) const {
        const float w_ = std::min(x + w, o.x + o.w) - std::max(x, o.x);
        const float h_ = std::min(y + h, o.y + o.h) - std::max(y, o.y);
        return w_ > 0 && h_ > 0 ? w_ * h_ : 0;
    }
};

std::string Describe(const json& button) {
    std::string handlers = button["handlers"].empty() ? "" : " (" + button["handlers"].dump() + ")";
    return button["path"].get<std::string>() + handlers + " at " + button["visible"].dump();
}

class ScreenSizes : public ::testing::Test {
protected:
    void SetUp() override {
        ServerOptions options;
        options.botWaitMs = 300;
        options.extraArgs = {"--current-version", LUDO_APP_VERSION, "--bot-delay-ms", "30",
                             "--start-delay-ms", "500", "--dice-seed", "11",
                             // The promoted sprint on home runs for the whole test.
                             "--sprint-tournament-ms", "3600000"};
        ASSERT_TRUE(server.Start(options)) << server.Error();
        std::filesystem::create_directories(Shots);
    }

    void Launch(DriverSession& d, const std::string& size, const std::string& data) {
        ASSERT_TRUE(d.client.Launch(LUDO_BINARY_DIR "/desktop/ludo-client",
                                    {"--size", size, "--clock", "manual", "--data-dir",
                                     (dir.Path() / data).string(), "--screenshot-dir", Shots.string(),
                                     "--base-url", server.ApiBase(), "--location", "Maharashtra"}))
            << d.client.LastError();
    }

    // The buttons a tap reaches now: each lies on the screen and none covers another. Returns
    // their handlers, so a caller can see that the screen it meant is the one checked.
    static std::vector<std::string> CheckButtons(DriverSession& d, const std::string& screen, float width,
                                                 float height) {
        d.Step(30);  // settled: slides and fades have ended
        json answer = d.Call({{"cmd", "buttons"}});
        EXPECT_EQ(answer["canvas"], json::array({width, height})) << screen;
        std::vector<json> reachable;
        std::vector<std::string> handlers;
        for (const auto& b : answer["buttons"]) {
            if (!b["reachable"].get<bool>()) continue;
            reachable.push_back(b);
            for (const auto& h : b["handlers"]) handlers.push_back(h.get<std::string>());
            const Box v = Box::From(b["visible"]);
            constexpr float Slack = 0.5f;  // rounding of anchored sizes
            EXPECT_TRUE(v.x >= -Slack && v.y >= -Slack && v.x + v.w <= width + Slack &&
                        v.y + v.h <= height + Slack)
                << screen << ": " << Describe(b) << " is cut by the screen's edge";
        }
        for (size_t i = 0; i < reachable.size(); ++i)
            for (size_t j = i + 1; j < reachable.size(); ++j) {
                const std::string a = reachable[i]["path"], b = reachable[j]["path"];
                // A button inside another (a close mark on a card) is part of it, not in its way.
                if (a.rfind(b + "/", 0) == 0 || b.rfind(a + "/", 0) == 0) continue;
                const float overlap =
                    Box::From(reachable[i]["visible"]).Overlap(Box::From(reachable[j]["visible"]));
                EXPECT_LE(overlap, 1.0f)
                    << screen << ": " << Describe(reachable[i]) << " overlaps " << Describe(reachable[j]);
            }
        return handlers;
    }

    static bool Has(const std::vector<std::string>& handlers, const std::string& name) {
        return std::find(handlers.begin(), handlers.end(), name) != handlers.end();
    }

    // Signed in with the funded test account, home with its balance and the lobby's counts.
    static void GoHome(DriverSession& d) {
        d.SignIn("9999999999");
        if (::testing::Test::HasFatalFailure()) return;
        AtHome(d, "123456789");
    }

    // Home with a balance of the given digits (a new account has none) and the lobby's counts.
    static void AtHome(DriverSession& d, const char* balanceDigits) {
        ASSERT_TRUE(d.StepUntil([&] {
            // The label's markup (a size tag) holds digits of its own.
            std::string amount = d.Text({{"ref", "HomePage.amountLbl"}});
            for (size_t open, close; (open = amount.find('<')) != std::string::npos &&
                                     (close = amount.find('>', open)) != std::string::npos;)
                amount.erase(open, close - open + 1);
            return d.Active({{"ref", "HomePage.amountLbl"}}) &&
                   amount.find_first_of(balanceDigits) != std::string::npos;
        })) << "the home page never showed a balance; the program's log ends:\n"
            << d.OutputTail();
        ASSERT_TRUE(d.StepUntil([&] {
            for (const auto& line : d.Call({{"cmd", "log"}}).value("lines", json::array()))
                if (line.value("text", "").find("OnMessageReceived : [\"Data\"") != std::string::npos)
                    return true;
            return false;
        })) << "no lobby snapshot arrived";
        d.Step(30);
    }

    Kelmir::Testing::TempDir dir;
    ServerProcess server;
};

struct Size {
    const char* flag;
    float width, height;
};

class EveryScreen : public ScreenSizes, public ::testing::WithParamInterface<Size> {};

TEST_P(EveryScreen, HomeBattleDetailAndTheMatchFit) {
    const Size size = GetParam();
    const std::string suffix = std::string("_") + size.flag + ".png";
    DriverSession d;
    Launch(d, size.flag, "client");
    if (HasFatalFailure()) return;
    GoHome(d);
    if (HasFatalFailure()) return;
    // The picture once the lobby's counts are in (the player's own presence among them).
    d.StepUntil([&] { return d.Text({{"ref", "UIGameTileItem.onlinePlayersTxt"}}) != "0 Online"; });
    d.Screenshot("home" + suffix);
    auto home = CheckButtons(d, "home", size.width, size.height);
    EXPECT_TRUE(Has(home, "HomePage.LoadBattles.1") && Has(home, "HomePage.OnSupportButton") &&
                Has(home, "HomePage.OnHowToPlayButton"));

    d.Call({{"cmd", "tap"}, {"handler", "HomePage.LoadBattles.1"}});
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Active({{"handler", "UIBattleItem.OnClick.102"}}) &&
               !d.Active({{"ref", "UILoadingScreen.LoadingText"}});
    })) << "battle 102 is not listed";
    d.Call({{"cmd", "tap"}, {"handler", "UIBattleItem.OnClick.102"}});
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Interactable({{"handler", "UIBattleDetailPage.OnPlayButton"}});
    })) << "the start data never arrived";
    d.Step(30);
    d.Screenshot("battle_detail" + suffix);
    auto detail = CheckButtons(d, "battle detail", size.width, size.height);
    EXPECT_TRUE(Has(detail, "UIBattleDetailPage.OnPlayButton") &&
                Has(detail, "UIBattleDetailPage.OnHowToPlayButton"));
    // The mode's rules from the detail, and back.
    d.Call({{"cmd", "tap"}, {"handler", "UIBattleDetailPage.OnHowToPlayButton"}});
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Text({{"ref", "UIHowToPlayPage.modeTitle"}}) == "Ludo Classic";
    }));
    d.Step(10);
    d.Screenshot("how_to_play" + suffix);
    CheckButtons(d, "how to play", size.width, size.height);
    d.Call({{"cmd", "tap"}, {"handler", "UIHowToPlayPage.OnBackButton"}});
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Interactable({{"handler", "UIBattleDetailPage.OnPlayButton"}});
    }));

    d.Call({{"cmd", "tap"}, {"handler", "UIBattleDetailPage.OnPlayButton"}});
    ASSERT_TRUE(d.StepUntil([&] { return d.InMatch(); })) << "the gameplay scene never loaded";
    ASSERT_TRUE(d.StepUntil(
        [&] {
            return !d.Active({{"path", "Ludo/ResultCanvas/ResultScreen"}});
        },
        60s))
        << "the room never started";
    // A few turns in, pawns out on the board, and the dice the user's again.
    int moves = 0;
    ASSERT_TRUE(d.PlayUntil([&] { return moves >= 2; }, 120s, [&](int n) { moves = n; }));
    ASSERT_TRUE(d.StepUntil(
        [&] {
            return d.Interactable({{"handler", "GameplayPlayerUI.OnRollDiceButton"}});
        },
        60s))
        << "the dice never came back to the user";
    d.Screenshot("match" + suffix);
    auto match = CheckButtons(d, "match", size.width, size.height);
    EXPECT_TRUE(Has(match, "GameplayPlayerUI.OnRollDiceButton"));
    EXPECT_EQ(d.client.Shutdown(), 0);
}

// A number the service has never seen signs up on each shape: code, profile and then home.
TEST_P(EveryScreen, ANewNumberSignsUpAndReachesHome) {
    const Size size = GetParam();
    const std::string mobile = size.width == 960     ? "9876511960"
                               : size.height == 1600 ? "9876511600"
                                                     : "9876511280";
    DriverSession d;
    Launch(d, size.flag, "fresh");
    if (HasFatalFailure()) return;
    d.SignIn(mobile);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Active({{"ref", "CompleteProfilePage.userName"}});
    })) << "the profile form never showed; the program's log ends:\n"
        << d.OutputTail();
    d.Call({{"cmd", "type"}, {"ref", "CompleteProfilePage.userName"}, {"text", "new" + mobile.substr(6)}});
    d.Call({{"cmd", "type"}, {"ref", "CompleteProfilePage.fullName"}, {"text", "New Player"}});
    d.Call({{"cmd", "tap"}, {"handler", "CompleteProfilePage.OnChooseAvatarButtonClick"}});
    d.Call({{"cmd", "tap"}, {"handler", "UIAvatarChooser.OnAvatar2"}});
    auto form = CheckButtons(d, "profile form", size.width, size.height);
    EXPECT_TRUE(Has(form, "CompleteProfilePage.OnSubmitButtonClick"));
    d.Call({{"cmd", "tap"}, {"handler", "CompleteProfilePage.OnSubmitButtonClick"}});
    AtHome(d, "0123456789");
    if (HasFatalFailure()) return;
    auto home = CheckButtons(d, "new number's home", size.width, size.height);
    EXPECT_TRUE(Has(home, "HomePage.LoadBattles.1") && Has(home, "HomePage.OnSupportButton"));
    d.Screenshot("home_new" + std::string("_") + size.flag + ".png");
    EXPECT_EQ(d.client.Shutdown(), 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, EveryScreen,
                         ::testing::Values(Size{"720x1600", 720, 1600}, Size{"720x1280", 720, 1280},
                                           Size{"960x1280", 960, 1280}),
                         [](const auto& info) { return std::string("_") + info.param.flag; });

TEST_F(ScreenSizes, AResizedScreenLaysTheHomePageOutAgainWithoutARestart) {
    DriverSession d;
    Launch(d, "720x1280", "client");
    if (HasFatalFailure()) return;
    GoHome(d);
    if (HasFatalFailure()) return;
    auto supportTop = [&] {
        json found = d.Call({{"cmd", "find"}, {"handler", "HomePage.OnSupportButton"}});
        return found["rect"][1].get<float>() + found["rect"][3].get<float>();
    };
    const float bottomGap = d.Call({{"cmd", "buttons"}})["canvas"][1].get<float>() - supportTop();
    for (auto [w, h] : {std::pair{720.0f, 1600.0f}, {960.0f, 1280.0f}, {720.0f, 1280.0f}}) {
        const std::string name = std::to_string(int(w)) + "x" + std::to_string(int(h));
        json resized = d.Call({{"cmd", "resize"}, {"width", int(w)}, {"height", int(h)}});
        ASSERT_TRUE(resized["ok"].get<bool>()) << resized.dump();
        auto home = CheckButtons(d, "home resized to " + name, w, h);
        EXPECT_TRUE(Has(home, "HomePage.LoadBattles.1")) << name;
        // The bottom button keeps its place above the tab bar.
        EXPECT_NEAR(h - supportTop(), bottomGap, 0.5f) << name;
    }
    EXPECT_EQ(d.client.Shutdown(), 0);
}

}  // namespace
