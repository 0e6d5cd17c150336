// The support chat end to end: the headless client program over the automation driver sends a
// message with a picture to the reference service on loopback, an operator answers it on the
// service's operator page in headless Chromium, and the answer appears in the chat within one
// poll while the home page's badge counts it until it is read. Screenshots go to
// <build>/screenshots/support.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/gfx/image.h"
#include "tests/server/support/server_process.h"
#include "tests/support/core/temp_dir.h"
#include "tests/support/driver/driver_session.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;
using Kelmir::Server::Testing::ServerOptions;
using Kelmir::Server::Testing::ServerProcess;
using Kelmir::Testing::DriverSession;

const std::filesystem::path Shots = std::filesystem::path(LUDO_BINARY_DIR) / "screenshots" / "support";
const std::string Question = "My deposit of yesterday is missing, receipt attached";
const std::string Reply = "Thanks! We found it and credited it just now.";

class SupportE2E : public ::testing::Test {
protected:
    void SetUp() override {
        // The desktop gallery lists the pictures of $HOME/Pictures.
        auto home = dir.Path() / "home";
        std::filesystem::create_directories(home / "Pictures");
        Kelmir::Engine::Gfx::Image receipt(120, 80, Kelmir::Engine::Gfx::Color{0.95f, 0.8f, 0.2f, 1});
        ASSERT_TRUE(receipt.SavePng(home / "Pictures" / "receipt.png"));
        setenv("HOME", home.c_str(), 1);
        ASSERT_TRUE(server.Start(ServerOptions{})) << server.Error();
        std::filesystem::create_directories(Shots);
        ASSERT_TRUE(d.client.Launch(
            LUDO_BINARY_DIR "/desktop/ludo-client",
            {"--clock", "manual", "--data-dir", (dir.Path() / "client").string(), "--screenshot-dir",
             Shots.string(), "--base-url", server.ApiBase(), "--location", "Maharashtra"}))
            << d.client.LastError();
        d.SignIn("9999999999");
        ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "HomePage.amountLbl"}}); }));
    }
    void TearDown() override {
        const auto leaks = d.CredentialLines();
        EXPECT_TRUE(leaks.empty()) << leaks.size()
                                   << " lines show a credential, the first: " << leaks.front();
    }

    // The texts of the support side's bubbles on screen.
    std::vector<std::string> SupportTexts() {
        std::vector<std::string> texts;
        auto view = d.Call({{"cmd", "find"}, {"ref", "UISupportChatListPage.pooledChatView"}});
        const std::string base = view.value("path", "") + "/ChildContainer/ChatBubble";
        for (int k = 0; k < 15; ++k) {
            std::string bubble = base + std::to_string(k) + "/ServerBubble";
            if (!d.Active({{"path", bubble}})) continue;
            texts.push_back(d.Text({{"path", bubble + "/Message"}}));
        }
        return texts;
    }
    bool Shows(const std::string& text) {
        for (const auto& t : SupportTexts())
            if (t == text) return true;
        return false;
    }
    int Badge() {
        if (!d.Active({{"ref", "HomePage.supportBadge"}})) return 0;
        return std::atoi(d.Text({{"ref", "HomePage.supportBadge"}}).c_str());
    }
    std::string Operator(const std::string& shot, const std::string& reply) {
        const auto out = dir.Path() / "browser.txt";
        std::string command = "timeout 120 " LUDO_BROWSER_PYTHON " " LUDO_BROWSER_DIR "/operator_answer.py " +
                              server.Url() + "/operator '" + Question + "' '" + reply + "' --screenshot " +
                              (Shots / shot).string() + " > " + out.string() + " 2>&1";
        std::system(command.c_str());
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Shot(const std::string& name) {
        d.Step(40);
        d.Screenshot(name);
    }

    Kelmir::Testing::TempDir dir;
    ServerProcess server;
    DriverSession d;
};

TEST_F(SupportE2E, AnsweredOnTheOperatorPageTheReplyArrivesWithinOnePoll) {
    d.Call({{"cmd", "tap"}, {"handler", "HomePage.OnSupportButton"}});
    ASSERT_TRUE(d.StepUntil([&] { return !SupportTexts().empty(); })) << d.OutputTail();
    EXPECT_NE(SupportTexts()[0].find("Kelmir Ludo support"), std::string::npos) << "the greeting";

    d.Call({{"cmd", "tap"}, {"handler", "UISupportChatListPage.OnAttachImageButtonClick"}});
    d.Step(2);
    d.Call({{"cmd", "tap"}, {"handler", "GalleryPicker.OnPicture0"}});
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "UISupportChatListPage.ImageHolder"}}); }));
    EXPECT_EQ(d.Text({{"ref", "UISupportChatListPage.messageInput"}}), "Image from user");
    d.Call({{"cmd", "type"},
            {"ref", "UISupportChatListPage.messageInput"},
            {"clear", true},
            {"text", Question}});
    ASSERT_EQ(d.Text({{"ref", "UISupportChatListPage.messageInput"}}), Question);
    Shot("chat_before_send.png");
    d.Call({{"cmd", "tap"}, {"handler", "UISupportChatListPage.OnSendButton"}});
    ASSERT_TRUE(d.StepUntil([&] { return !d.Active({{"ref", "UISupportChatListPage.ImageHolder"}}); }));
    d.Step(120);
    Shot("chat_sent.png");

    const std::string answered = Operator("operator_page.png", Reply);
    ASSERT_NE(answered.find("ANSWERED"), std::string::npos) << answered;

    // Within one poll (five seconds of the page's clock, a little more for the round trip).
    d.Step(6 * 60);
    ASSERT_TRUE(d.StepUntil([&] { return Shows(Reply); }, 10s)) << d.OutputTail();
    Shot("chat_answered.png");

    // The reply was read in the chat: the home badge does not count it. A second answer, while
    // the player is away from the chat, is counted until the chat is opened again.
    d.Call({{"cmd", "tap"}, {"handler", "UISupportChatListPage.OnBackButton"}});
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "HomePage.amountLbl"}}); }));
    d.Step(60);
    EXPECT_EQ(Badge(), 0);
    const std::string again = Operator("operator_page_second.png", "Anything else we can help with?");
    ASSERT_NE(again.find("ANSWERED"), std::string::npos) << again;
    d.Call({{"cmd", "tap"}, {"handler", "UIBottomTabbar.OnSelectedTab.1"}});
    d.Step(30);
    d.Call({{"cmd", "tap"}, {"handler", "UIBottomTabbar.OnSelectedTab.0"}});
    ASSERT_TRUE(d.StepUntil([&] { return Badge() == 1; })) << d.OutputTail();
    Shot("home_badge.png");
    d.Call({{"cmd", "tap"}, {"handler", "HomePage.OnSupportButton"}});
    ASSERT_TRUE(d.StepUntil([&] { return SupportTexts().size() >= 3; }));
    d.Call({{"cmd", "tap"}, {"handler", "UISupportChatListPage.OnBackButton"}});
    ASSERT_TRUE(d.StepUntil([&] { return Badge() == 0; })) << "read once the chat showed it";
}

}  // namespace
