// The sign-in path end to end: the headless client driven over the automation driver against the
// reference service on loopback. Screenshots of each page go to <build>/screenshots/onboarding.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/gfx/image.h"
#include "server/store/store.h"
#include "tests/server/support/server_process.h"
#include "tests/support/core/temp_dir.h"
#include "tests/support/driver/driver_client.h"
#include "tests/support/driver/driver_session.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;
using Kelmir::Server::Testing::ServerOptions;
using Kelmir::Server::Testing::ServerProcess;
using Kelmir::Testing::DriverClient;

// Drives a headless client process through the sign-in pages while a real server process answers
// it on loopback. A test starts the server, launches a client on a temporary data directory, then
// sends driver commands and steps frames until a page, toast or scene appears. The manual clock
// moves with the step commands, so timers are under the test's control, while network answers
// arrive in real time and have to be waited for. Client and server keep their data on disk under
// one directory, which lets a test restart the client with its stored login or open the server's
// database directly. Screenshots go to the build tree and so outlive the temporary directory.
const std::filesystem::path Shots = std::filesystem::path(LUDO_BINARY_DIR) / "screenshots" / "onboarding";

// Holds what one test shares between its client runs: the data directory and the server. The
// clients are locals of the test bodies, so a second run can start on the same stored data once
// the first has gone out of scope.
class SignInE2E : public ::testing::Test {
protected:
    // The service's current version is the client's own unless a test says otherwise.
    void StartServer(ServerOptions options = {}, bool currentIsClient = true) {
        // A test that passes its own --current-version has to pass false here, or the option would
        // be given twice.
        if (currentIsClient)
            options.extraArgs.insert(options.extraArgs.end(), {"--current-version", LUDO_APP_VERSION});
        // The database is a file below the shared directory because several tests open ludo.db
        // themselves, to read a row or change an account's status.
        options.memoryDatabase = false;
        options.dataDir = dir.Path() / "server";
        ASSERT_TRUE(server.Start(options)) << server.Error();
    }

    // One client run on the shared data directory.
    void Launch(DriverClient& client, const std::string& location = "Maharashtra",
                const std::vector<std::string>& extra = {}) {
        std::filesystem::create_directories(Shots);
        std::vector<std::string> args = {
            "--clock",          "manual",       "--data-dir", (dir.Path() / "client").string(),
            "--screenshot-dir", Shots.string(), "--base-url", server.ApiBase(),
            "--location",       location};
        // Options of a single test go after the common ones, for example --no-otp-outbox for the
        // test that types its code.
        args.insert(args.end(), extra.begin(), extra.end());
        ASSERT_TRUE(client.Launch(LUDO_BINARY_DIR "/desktop/ludo-client", args)) << client.LastError();
    }

    // For commands that must succeed. A refusal is recorded with both the command and its answer,
    // but the test goes on, since this is an EXPECT and not an ASSERT.
    static json Call(DriverClient& client, json command) {
        json answer = client.Call(command);
        EXPECT_TRUE(answer.value("ok", false)) << command.dump() << " -> " << answer.dump();
        return answer;
    }
    // Goes to the client directly and not through Call, because a target that does not exist yet
    // is a normal answer while StepUntil polls. A refused command therefore counts as not active
    // and records no failure.
    static bool Active(DriverClient& client, const json& target) {
        json cmd = target;
        cmd["cmd"] = "active";
        json a = client.Call(cmd);
        return a.value("ok", false) && a.value("active", false);
    }
    // Gives an empty string when the command is refused or the answer has no text, so a poll can
    // compare the result before the element exists.
    static std::string Text(DriverClient& client, const json& target) {
        json cmd = target;
        cmd["cmd"] = "text";
        return client.Call(cmd).value("text", "");
    }
    // Steps frames until `done` holds. Loopback I/O runs in real time beside the manual clock,
    // so the loop also yields briefly; the watchdog fails the wait after 20 s.
    static bool StepUntil(DriverClient& client, const std::function<bool()>& done) {
        auto limit = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < limit) {
            // A refused step ends the wait at once instead of using up the 20 seconds. The
            // condition is tested after stepping, so at least three frames pass even if it already
            // held.
            if (!client.Call({{"cmd", "step"}, {"frames", 3}}).value("ok", false)) return false;
            if (done()) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
    // The Main scene's canvas can be found once the lobby is loaded, so this serves as the sign
    // that sign-in has finished.
    static bool MainSceneLoaded(DriverClient& client) {
        json a = client.Call({{"cmd", "find"}, {"path", "Main/MainCanvas"}});
        return a.value("found", false);
    }
    // Advances the client by twenty frames before the picture, so it is not suited to a moment
    // when a short timer must not run on.
    static void Shot(DriverClient& client, const std::string& name) {
        Call(client, {{"cmd", "step"}, {"frames", 20}});  // let toasts and layouts settle
        Call(client, {{"cmd", "screenshot"}, {"path", name}});
    }

    // Fresh start → get started → login → code from the SMS outbox → verified.
    void SignInToCodePage(DriverClient& client, const std::string& mobile, const std::string& shotPrefix) {
        // Waiting for the start button covers the launch work before it. The step needs a client
        // without a stored login, since one that has a valid login goes on to the lobby and this
        // wait would run out.
        ASSERT_TRUE(StepUntil(client, [&] {
            return Active(client, {{"ref", "SplashPage.GetStartedButton"}});
        }));
        if (!shotPrefix.empty()) Shot(client, shotPrefix + "splash.png");
        Call(client, {{"cmd", "tap"}, {"handler", "SplashPage.OnGetStarted"}});
        ASSERT_TRUE(StepUntil(client, [&] { return Active(client, {{"ref", "LoginPage.mobileNumber"}}); }));
        Call(client, {{"cmd", "type"}, {"ref", "LoginPage.mobileNumber"}, {"text", mobile}});
        // The command flips the box, so it is sent once for each consent; both have to be on
        // before the request for a code goes out.
        Call(client, {{"cmd", "toggle"}, {"ref", "LoginPage.acceptToggle"}});
        Call(client, {{"cmd", "toggle"}, {"ref", "LoginPage.tncToggle"}});
        if (!shotPrefix.empty()) Shot(client, shotPrefix + "login.png");
        Call(client, {{"cmd", "tap"}, {"handler", "LoginPage.OnOTPSignInButtonClick"}});
        ASSERT_TRUE(StepUntil(client, [&] { return Active(client, {{"ref", "VerifyOTPPage.otpInp"}}); }));
        // The host reads the code from the outbox and the page verifies it a second later.
        ASSERT_TRUE(StepUntil(client, [&] {
            // Four characters mean that the whole code has been filled in. The function returns
            // here, before the verification a second later, and callers wait for the page or scene
            // they expect next.
            return Text(client, {{"ref", "VerifyOTPPage.otpInp"}}).size() == 4;
        }));
        EXPECT_NE(Text(client, {{"ref", "VerifyOTPPage.mobileText"}}).find("+91 " + mobile),
                  std::string::npos);
        // Taken without the twenty settling frames of Shot, which would move the clock on towards
        // the automatic verification and could take the code page away.
        if (!shotPrefix.empty()) Call(client, {{"cmd", "screenshot"}, {"path", shotPrefix + "code.png"}});
    }

    // Quits the program: a clean exit, and no session token or one-time code in anything it wrote.
    static void ExpectCleanExit(DriverClient& client) {
        // Shutdown comes before the output is searched, so that lines written while quitting are
        // searched too.
        EXPECT_EQ(client.Shutdown(), 0);
        const auto leaks = Kelmir::Testing::DriverSession::CredentialLinesIn(client.Output());
        // The streamed part is evaluated just when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(leaks.empty()) << leaks.size()
                                   << " lines show a credential, the first: " << leaks.front();
    }

    // Declared before the server and therefore destroyed after it: the server process goes first,
    // then the directory that holds its database.
    Kelmir::Testing::TempDir dir;
    ServerProcess server;
};

// Covers both ways into the lobby, a first sign-in through the profile form and a restart on the
// stored login. Both client runs use the same data directory and the same running server.
TEST_F(SignInE2E, NewPlayerSignsInCompletesTheProfileAndComesBackWithTheStoredLogin) {
    StartServer();
    {
        DriverClient client;
        Launch(client);
        SignInToCodePage(client, "9876500011", "");
        ASSERT_TRUE(StepUntil(client, [&] {
            return Active(client, {{"ref", "CompleteProfilePage.userName"}});
        }));
        // A blank user name is refused before anything is sent.
        Call(client, {{"cmd", "type"}, {"ref", "CompleteProfilePage.userName"}, {"text", "   "}});
        // The form is submitted with the blank name and without a full name; the expected toast is
        // the one for the user name, so that check comes first.
        Call(client, {{"cmd", "tap"}, {"handler", "CompleteProfilePage.OnSubmitButtonClick"}});
        Call(client, {{"cmd", "step"}, {"frames", 2}});
        EXPECT_EQ(Text(client, {{"ref", "UIToast.messageTxt"}}), "Please enter a unique username");

        // With "clear" the field's three spaces are replaced; otherwise they would still stand
        // beside the new name.
        Call(client, {{"cmd", "type"},
                      {"ref", "CompleteProfilePage.userName"},
                      {"text", "player42"},
                      {"clear", true}});
        Call(client, {{"cmd", "type"}, {"ref", "CompleteProfilePage.fullName"}, {"text", "Asha Rao"}});
        Call(client, {{"cmd", "tap"}, {"handler", "CompleteProfilePage.OnChooseAvatarButtonClick"}});
        Call(client, {{"cmd", "tap"}, {"handler", "UIAvatarChooser.OnAvatar2"}});
        Call(client, {{"cmd", "tap"}, {"handler", "CompleteProfilePage.OnSubmitButtonClick"}});
        ASSERT_TRUE(StepUntil(client, [&] { return MainSceneLoaded(client); }));
        ExpectCleanExit(client);
    }
    {
        // The second start validates the stored login and goes straight to the lobby.
        DriverClient client;
        Launch(client);
        ASSERT_TRUE(StepUntil(client, [&] { return MainSceneLoaded(client); }));
        // Confirms that the lobby was reached from the stored login and that the login page is not
        // showing.
        EXPECT_FALSE(Active(client, {{"ref", "LoginPage.mobileNumber"}}));
        ExpectCleanExit(client);
    }
    // The stored session was exchanged for a fresh one by the login check.
    std::string error;
    auto store = Kelmir::Server::Store::Open((dir.Path() / "server" / "ludo.db").string(), &error);
    ASSERT_TRUE(store) << error;
    auto revoked = store->Db().QueryOne(
        "SELECT COUNT(*) FROM sessions s JOIN users u ON u.id = s.user_id WHERE u.mobile = ?1 AND s.revoked "
        "= 1",
        {std::string("9876500011")});
    ASSERT_TRUE(revoked);
    // One revoked row is the session of the first run, replaced when the second start checked it.
    // A count of 0 would mean that the old token was left valid; 2 would mean that the fresh
    // session was revoked as well.
    EXPECT_EQ(revoked->Int(0), 1);
}

// Signs a new number in up to the profile form.
#define REACH_PROFILE_FORM(client, mobile)                                \
    SignInToCodePage(client, mobile, "");                                 \
    ASSERT_TRUE(StepUntil(client, [&] {                                   \
        return Active(client, {{"ref", "CompleteProfilePage.userName"}}); \
    }));                                                                  \
    Call(client, {{"cmd", "type"}, {"ref", "CompleteProfilePage.fullName"}, {"text", "Gallery User"}})

// The later choice of picture wins. The first player crops a photo and submits it; the second
// crops one and then picks an avatar, so the stored picture must be the avatar and not an upload.
TEST_F(SignInE2E, GalleryPhotoIsCroppedAndUploadedUnlessAnAvatarIsChosenAfterIt) {
    // The desktop gallery lists the pictures of $HOME/Pictures.
    auto home = dir.Path() / "home";
    std::filesystem::create_directories(home / "Pictures");
    Kelmir::Engine::Gfx::Image photo(64, 40, Kelmir::Engine::Gfx::Color{0.2f, 0.6f, 0.9f, 1});
    ASSERT_TRUE(photo.SavePng(home / "Pictures" / "beach.png"));
    // The client process inherits its environment when it is launched, so HOME has to be set
    // before the first Launch.
    setenv("HOME", home.c_str(), 1);
    StartServer();
    // Reads the stored picture from the server's database, not from what the client shows. It
    // gives "(none)" if the database cannot be opened or the number has no row, and neither
    // expected path occurs in that text.
    auto profilePic = [&](const std::string& mobile) {
        std::string error;
        auto store = Kelmir::Server::Store::Open((dir.Path() / "server" / "ludo.db").string(), &error);
        auto row = store ? store->Db().QueryOne("SELECT profile_pic FROM users WHERE mobile = ?1", {mobile})
                         : std::nullopt;
        return row ? row->Text(0) : std::string("(none)");
    };
    // Expects the profile form to be showing, and leaves the client on it with the cropped picture
    // chosen. An empty shot name skips the screenshot.
    auto pickAndCrop = [&](DriverClient& client, const std::string& shot) {
        Call(client, {{"cmd", "log"}});
        Call(client, {{"cmd", "tap"}, {"handler", "CompleteProfilePage.OnSelectProfilePicButtonClick"}});
        Call(client, {{"cmd", "step"}, {"frames", 2}});
        // Media access is asked for before the gallery opens.
        const auto log = Call(client, {{"cmd", "log"}});
        bool asked = false;
        // With a start position of 0, rfind can match just at the beginning of the text, so this
        // tests for a prefix; what follows the name on the log line does not matter.
        for (const auto& line : log["lines"])
            asked = asked || line.value("text", "").rfind("GetUserMediaPermission", 0) == 0;
        EXPECT_TRUE(asked) << log.dump();
        Call(client, {{"cmd", "tap"}, {"handler", "GalleryPicker.OnPicture0"}});
        ASSERT_TRUE(StepUntil(client, [&] { return Active(client, {{"ref", "ImageCropper.preview"}}); }));
        if (!shot.empty()) Shot(client, shot);
        Call(client, {{"cmd", "tap"}, {"handler", "ImageCropper.OnCropButton"}});
        Call(client, {{"cmd", "step"}, {"frames", 2}});
    };
    {
        DriverClient client;
        Launch(client);
        REACH_PROFILE_FORM(client, "9876500041");
        pickAndCrop(client, "onboarding_crop.png");
        Call(client, {{"cmd", "type"}, {"ref", "CompleteProfilePage.userName"}, {"text", "photo41"}});
        Call(client, {{"cmd", "tap"}, {"handler", "CompleteProfilePage.OnSubmitButtonClick"}});
        ASSERT_TRUE(StepUntil(client, [&] { return MainSceneLoaded(client); }));
        ExpectCleanExit(client);
    }
    EXPECT_NE(profilePic("9876500041").find("/uploads/"), std::string::npos) << profilePic("9876500041");
    // Removes the first player's stored login. Without this the next start would go to the lobby
    // and the wait for the start button would time out. The first client has already exited, so
    // nothing is using the directory.
    std::filesystem::remove_all(dir.Path() / "client");
    {
        DriverClient client;
        Launch(client);
        REACH_PROFILE_FORM(client, "9876500042");
        pickAndCrop(client, "");
        // The avatar is chosen after the crop on purpose; this order is what the test is about.
        Call(client, {{"cmd", "tap"}, {"handler", "CompleteProfilePage.OnChooseAvatarButtonClick"}});
        Call(client, {{"cmd", "tap"}, {"handler", "UIAvatarChooser.OnAvatar3"}});
        Call(client, {{"cmd", "type"}, {"ref", "CompleteProfilePage.userName"}, {"text", "avatar42"}});
        Call(client, {{"cmd", "tap"}, {"handler", "CompleteProfilePage.OnSubmitButtonClick"}});
        ASSERT_TRUE(StepUntil(client, [&] { return MainSceneLoaded(client); }));
        ExpectCleanExit(client);
    }
    // OnAvatar3 must end up as avatar_3 in the database, which shows both that the photo was
    // dropped and that the right avatar was sent.
    EXPECT_NE(profilePic("9876500042").find("/avatars/avatar_3"), std::string::npos)
        << profilePic("9876500042");
}

// Takes the screenshots of the sign-in pages in one run, then checks how the profile page makes
// room for an on-screen keyboard.
TEST_F(SignInE2E, PagesOfTheSignInPathAsTheyLook) {
    StartServer();
    DriverClient client;
    Launch(client);
    // The prefix is joined to fixed endings, giving onboarding_splash.png, onboarding_login.png
    // and onboarding_code.png, the names looked for at the end.
    SignInToCodePage(client, "9876500012", "onboarding_");
    ASSERT_TRUE(StepUntil(client, [&] { return Active(client, {{"ref", "CompleteProfilePage.userName"}}); }));
    Call(client, {{"cmd", "type"}, {"ref", "CompleteProfilePage.userName"}, {"text", "meera7"}});
    Call(client, {{"cmd", "tap"}, {"handler", "CompleteProfilePage.OnChooseAvatarButtonClick"}});
    Call(client, {{"cmd", "tap"}, {"handler", "UIAvatarChooser.OnAvatar4"}});
    Shot(client, "onboarding_complete_profile.png");

    // A phone's keyboard (two fifths of the screen) while the lowest field has focus: the page
    // rises until the field shows above it; a tap beside the field ends the editing.
    constexpr float Keyboard = 540;
    // The height is set before the field is typed into, so the keyboard already has its size when
    // focus brings it up.
    Call(client, {{"cmd", "keyboard"}, {"height", Keyboard}});
    Call(client, {{"cmd", "type"}, {"ref", "CompleteProfilePage.referralCode"}, {"text", "FRIEND1"}});
    Shot(client, "onboarding_complete_profile_keyboard.png");
    json rect = Call(client, {{"cmd", "find"}, {"ref", "CompleteProfilePage.referralCode"}})["rect"];
    const float screenHeight = Call(client, {{"cmd", "buttons"}})["canvas"][1].get<float>();
    // Elements 1 and 3 of the rectangle are added to get the field's lower edge, which must not
    // pass the keyboard's upper edge. On a canvas 1350 units high, for instance, that edge lies at
    // 1350 - 540 = 810.
    EXPECT_LE(rect[1].get<float>() + rect[3].get<float>(), screenHeight - Keyboard) << rect.dump();
    // The status bar must still be active while the page is raised.
    EXPECT_TRUE(Active(client, {{"path", "Init/AuthCanvas/Pages/CompleteProfilePage/SystemStatusBar"}}));
    Call(client,
         {{"cmd", "tap"}, {"path", "Init/AuthCanvas/Pages/CompleteProfilePage/ProfileCard/ReferralLabel"}});
    Call(client, {{"cmd", "step"}, {"frames", 3}});
    // The fallback is the opposite of what is expected, so an answer without the field fails the
    // check. The keyboard check that follows does the same.
    EXPECT_FALSE(Call(client, {{"cmd", "focused"}, {"ref", "CompleteProfilePage.referralCode"}})
                     .value("focused", true));
    EXPECT_FALSE(Call(client, {{"cmd", "keyboard"}}).value("visible", true));
    // Ending the edit by tapping elsewhere must keep what was typed.
    EXPECT_EQ(Text(client, {{"ref", "CompleteProfilePage.referralCode"}}), "FRIEND1");
    for (const char* name : {"onboarding_splash.png", "onboarding_login.png", "onboarding_code.png",
                             "onboarding_complete_profile.png", "onboarding_complete_profile_keyboard.png"})
        EXPECT_TRUE(std::filesystem::exists(Shots / name)) << name;
    ExpectCleanExit(client);
}

// The restriction holds the player at a popup, but confirming it still leads on to the lobby.
TEST_F(SignInE2E, RestrictedRegionShowsThePopupThenTheLobby) {
    StartServer({.extraArgs = {"--restricted-states", "Sikkim"}});
    DriverClient client;
    Launch(client, "Sikkim");
    SignInToCodePage(client, "9999999999", "");  // a seeded, active account
    ASSERT_TRUE(StepUntil(client, [&] {
        return Text(client, {{"ref", "GenericPopup.title"}}) == "Location Blocked";
    }));
    // The lobby must not load behind the popup; it follows after the tap on the button.
    EXPECT_FALSE(MainSceneLoaded(client));
    Call(client, {{"cmd", "tap"}, {"handler", "GenericPopup.OnYesButton"}});
    ASSERT_TRUE(StepUntil(client, [&] { return MainSceneLoaded(client); }));
    ExpectCleanExit(client);
}

// A block that arrives while the device holds a login must not wipe that login. The first run
// stores it, the database is then changed directly, and two further starts meet the refusal.
TEST_F(SignInE2E, BlockedAccountKeepsItsTokenAndOnlySeesTheToast) {
    StartServer();
    {
        DriverClient client;
        Launch(client);
        // This account goes to the lobby without the profile form, so the run needs no more than
        // the code.
        SignInToCodePage(client, "9999999998", "");
        ASSERT_TRUE(StepUntil(client, [&] { return MainSceneLoaded(client); }));
        ExpectCleanExit(client);
    }
    {
        // The service blocks the account while its session is still stored on the device.
        std::string error;
        auto store = Kelmir::Server::Store::Open((dir.Path() / "server" / "ludo.db").string(), &error);
        ASSERT_TRUE(store) << error;
        // Changing the status alone leaves the session row as it was, so the refusal comes from
        // the account and not from a missing session.
        ASSERT_TRUE(store->Db().Execute("UPDATE users SET status = 'BLOCKED' WHERE mobile = ?1",
                                        {std::string("9999999998")}));
    }
    // A single refused start would not show that the token survived. If the first refusal had
    // dropped it, the second start would have no login to validate and the toast would not appear.
    for (int run = 0; run < 2; ++run) {
        // Both starts validate the stored login: the token was kept after the first refusal.
        DriverClient client;
        Launch(client);
        ASSERT_TRUE(
            StepUntil(client,
                      [&] {
                          return Text(client, {{"ref", "UIToast.messageTxt"}}) == "This account is blocked.";
                      }))
            << "run " << run;
        // Thirty more frames give a late scene change time to show before its absence is checked.
        Call(client, {{"cmd", "step"}, {"frames", 30}});
        EXPECT_FALSE(MainSceneLoaded(client));
        EXPECT_FALSE(Active(client, {{"ref", "LoginPage.mobileNumber"}}));
        ExpectCleanExit(client);
    }
}

// Two triggers can verify the same code, the player's tap and the timer that starts when the SMS
// code is filled in. Together they must send one request.
TEST_F(SignInE2E, AVerifyTapBesideTheAutomaticOneSendsOneVerification) {
    StartServer();
    DriverClient client;
    Launch(client);
    SignInToCodePage(client, "9999999998", "");
    // The code from the SMS is in and its verification is due in a second; the player taps too.
    Call(client, {{"cmd", "tap"}, {"handler", "VerifyOTPPage.OnVerifyOTPButtonClick"}});
    // One long frame of 1.5 seconds carries the clock past the one-second delay, so the automatic
    // verification falls due right after the tap.
    Call(client, {{"cmd", "step"}, {"frames", 1}, {"delta", 1.5}});
    ASSERT_TRUE(StepUntil(client, [&] { return MainSceneLoaded(client); }));
    // Runs on after the lobby has loaded, so that a second verification arriving late would still
    // be seen by the two checks below.
    Call(client, {{"cmd", "step"}, {"frames", 60}});
    EXPECT_NE(Text(client, {{"ref", "UIToast.messageTxt"}}), "Please request an OTP first");
    const std::string output = client.Output();
    int verifications = 0;
    // Counts the client's own log lines for the request. Each search starts one character after
    // the last match, so the same line is not counted twice.
    for (size_t at = output.find("auth/verify-otp with data"); at != std::string::npos;
         at = output.find("auth/verify-otp with data", at + 1))
        ++verifications;
    EXPECT_EQ(verifications, 1);
    ExpectCleanExit(client);
}

// Here the code is not filled in, so no automatic verification takes the page away while the
// countdown runs.
TEST_F(SignInE2E, ResendWaitsThirtySecondsAndAWrongTypedCodeIsRefused) {
    StartServer();
    DriverClient client;
    Launch(client, "Maharashtra", {"--no-otp-outbox"});  // no SMS: the code is typed
    ASSERT_TRUE(StepUntil(client, [&] { return Active(client, {{"ref", "SplashPage.GetStartedButton"}}); }));
    Call(client, {{"cmd", "tap"}, {"handler", "SplashPage.OnGetStarted"}});
    ASSERT_TRUE(StepUntil(client, [&] { return Active(client, {{"ref", "LoginPage.mobileNumber"}}); }));
    // The age and residence consent is checked before the terms.
    Call(client, {{"cmd", "type"}, {"ref", "LoginPage.mobileNumber"}, {"text", "9876500031"}});
    // Both boxes are still off at this tap, so the toast tells which of the two checks runs first.
    Call(client, {{"cmd", "tap"}, {"handler", "LoginPage.OnOTPSignInButtonClick"}});
    EXPECT_EQ(Text(client, {{"ref", "UIToast.messageTxt"}}), "Please confirm your age and residance");
    Call(client, {{"cmd", "toggle"}, {"ref", "LoginPage.acceptToggle"}});
    Call(client, {{"cmd", "toggle"}, {"ref", "LoginPage.tncToggle"}});
    Call(client, {{"cmd", "tap"}, {"handler", "LoginPage.OnOTPSignInButtonClick"}});
    ASSERT_TRUE(StepUntil(client, [&] { return Active(client, {{"ref", "VerifyOTPPage.otpInp"}}); }));

    json resend = {{"cmd", "interactable"}, {"ref", "VerifyOTPPage.resendButton"}};
    EXPECT_FALSE(client.Call(resend).value("interactable", true));
    // Twenty-nine frames of one second each leave 1 of the 30 seconds, so the button must still be
    // off.
    Call(client, {{"cmd", "step"}, {"frames", 29}, {"delta", 1.0}});
    EXPECT_FALSE(client.Call(resend).value("interactable", true));
    // The angle brackets belong to the colour tags around the number. With them the search matches
    // 1 but not 11 or 21.
    EXPECT_NE(Text(client, {{"ref", "VerifyOTPPage.resendButton"}}).find(">1 Sec<"), std::string::npos);
    // Two more seconds make 31, past the end of the countdown, so the check does not depend on
    // what happens at exactly 30.
    Call(client, {{"cmd", "step"}, {"frames", 2}, {"delta", 1.0}});
    EXPECT_TRUE(client.Call(resend).value("interactable", false));
    EXPECT_EQ(Text(client, {{"ref", "VerifyOTPPage.resendButton"}}), "Resend OTP");

    // A wrong code is refused with the service's message and changes nothing.
    Call(client, {{"cmd", "type"}, {"ref", "VerifyOTPPage.otpInp"}, {"text", "0000"}});
    Call(client, {{"cmd", "tap"}, {"handler", "VerifyOTPPage.OnVerifyOTPButtonClick"}});
    EXPECT_TRUE(StepUntil(client, [&] {
        std::string toast = Text(client, {{"ref", "UIToast.messageTxt"}});
        // The consent toast from earlier may still be in the text field. It lacks the word OTP and
        // is also ruled out by its own spelling, so it cannot end the wait.
        return toast.find("OTP") != std::string::npos && toast.find("residance") == std::string::npos;
    }));
    EXPECT_TRUE(Active(client, {{"ref", "VerifyOTPPage.otpInp"}}));
    ExpectCleanExit(client);
}

TEST_F(SignInE2E, ForcedUpdateHasNoLaterButton) {
    // The second argument is false so that StartServer does not add the client's version as the
    // current one, which would remove the reason for the update.
    StartServer({.extraArgs = {"--current-version", "99.0.0"}},
                false);  // ours is neither current nor supported
    DriverClient client;
    Launch(client);
    ASSERT_TRUE(StepUntil(client, [&] { return Active(client, {{"ref", "AppUpdatePage.updatePopup"}}); }));
    EXPECT_FALSE(Active(client, {{"ref", "AppUpdatePage.laterButton"}}));
    // The back key cannot leave a forced update.
    Call(client, {{"cmd", "key"}, {"key", "back"}});
    // The key press needs frames to take effect; checking at once could pass before the page had
    // handled it.
    Call(client, {{"cmd", "step"}, {"frames", 5}});
    EXPECT_TRUE(Active(client, {{"ref", "AppUpdatePage.updatePopup"}}));
    ExpectCleanExit(client);
}

// Two runs against one server: in the first the file is swapped between the published digest and
// the download, in the second the two agree.
TEST_F(SignInE2E, OptionalUpdateDownloadsOnlyAPackageThatMatchesItsDigest) {
    auto statics = dir.Path() / "static";
    std::filesystem::create_directories(statics);
    auto writePackage = [&](const std::string& bytes) {
        // Truncating replaces the old package completely, and the unnamed stream closes at the end
        // of the statement, so the server can read the full bytes straight away.
        std::ofstream(statics / "ludo.apk", std::ios::binary | std::ios::trunc) << bytes;
    };
    writePackage(std::string(200000, 'k'));
    // The client's version is on the supported list but not the current one, which makes the
    // update optional and gives the page its later button.
    StartServer({.extraArgs = {"--static-dir", statics.string(), "--current-version", "9.9.9",
                               "--supported-versions", LUDO_APP_VERSION}},
                false);
    auto package = dir.Path() / "client" / "apk.apk";
    {
        // The package changes after its digest was published: the download is refused.
        DriverClient client;
        Launch(client);
        ASSERT_TRUE(StepUntil(client, [&] {
            return Active(client, {{"ref", "AppUpdatePage.laterButton"}});
        }));
        // The button is showing, so the client already has the digest of the 'k' bytes. The new
        // package is also 200000 bytes long, so a comparison of sizes would not notice the swap;
        // the digest does.
        writePackage(std::string(200000, 'x'));
        Call(client, {{"cmd", "tap"}, {"handler", "AppUpdatePage.OnUpdateButton"}});
        ASSERT_TRUE(StepUntil(client, [&] {
            return Text(client, {{"ref", "UIToast.messageTxt"}}) ==
                   "The downloaded update could not be verified, Kindly retry.";
        }));
        // A refused package must not stay on disk, and the install popup must not be offered for
        // it.
        EXPECT_FALSE(std::filesystem::exists(package));
        EXPECT_FALSE(Active(client, {{"ref", "AppUpdatePage.installPopup"}}));
        ExpectCleanExit(client);
    }
    {
        // A package that matches is written and offered for installation. The optional offer
        // was just made, so it waits 24 hours unless the stored prompt time is older.
        std::filesystem::remove(dir.Path() / "client" / "player_prefs");
        DriverClient client;
        Launch(client);
        ASSERT_TRUE(StepUntil(client, [&] {
            return Active(client, {{"ref", "AppUpdatePage.laterButton"}});
        }));
        Call(client, {{"cmd", "tap"}, {"handler", "AppUpdatePage.OnUpdateButton"}});
        // The file still holds the 'x' bytes and the server has not been restarted, so reaching
        // the install popup means that this start was given a digest of the new content.
        ASSERT_TRUE(StepUntil(client, [&] {
            return Active(client, {{"ref", "AppUpdatePage.installPopup"}});
        }));
        ASSERT_TRUE(std::filesystem::exists(package));
        // The size shows that the whole package was written, not a part of it.
        EXPECT_EQ(std::filesystem::file_size(package), 200000u);
        EXPECT_EQ(Text(client, {{"ref", "AppUpdatePage.progressText"}}), "100 %");
        ExpectCleanExit(client);
    }
}

}  // namespace
