// Every page with text inputs against a phone's on-screen keyboard, in the real scenes on the
// manual clock: the lowest input, once focused, sits above the keyboard; a tap beside it ends
// the editing and the page settles back; the in-app status bar is on the page; every input is a
// KelmirInputField that leaves on a press elsewhere.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/lobby/lobby_pages.h"
#include "client/onboarding/onboarding_pages.h"
#include "client/profile/profile_pages.h"
#include "client/shell/auth_view_controller.h"
#include "client/shell/page_text_entry.h"
#include "client/style/style.h"
#include "client/support_chat/support_pages.h"
#include "client/ui_toolkit/input_field_deselector.h"
#include "client/ui_toolkit/input_field_scroll_fixer.h"
#include "client/ui_toolkit/kelmir_input_field.h"
#include "client/ui_toolkit/system_status_bar.h"
#include "client/wallet/wallet_pages.h"
#include "engine/gfx/canvas_transform.h"
#include "engine/ui/input.h"
#include "engine/ui/input_field.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/pages/main_scene_test.h"

namespace Kelmir::Testing {
namespace {

using Engine::GameObject;
using Engine::TouchScreenKeyboard;
using UI::UIPageType;

// A phone's keyboard covers about two fifths of its screen (screen pixels are canvas units on
// the desktop).
constexpr int PhoneKeyboard = 1280 * 42 / 100;

struct PageCase {
    const char* name;
    bool signIn;  // a page of the sign-in scene
    UIPageType type;
    const char* page;   // the page's object
    const char* field;  // its lowest input
    std::shared_ptr<const UI::UIIntentBase> intent;
};

template <class T>
std::shared_ptr<const UI::UIIntentBase> Intent(T value) {
    return std::make_shared<UI::UIIntent<T>>(std::move(value));
}

GameObject* FindUnder(GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->name == name) return root;
    for (int i = 0; i < root->ChildCount(); ++i)
        if (auto* found = FindUnder(root->Child(i), name)) return found;
    return nullptr;
}

GameObject* FindObject(const std::string& name) {
    for (auto* scene : Engine::SceneManager::LoadedScenes())
        for (auto* root : scene->RootObjects())
            if (auto* found = FindUnder(root, name)) return found;
    return nullptr;
}

class TextEntryPagesTest : public MainSceneTest {
protected:
    void RegisterPages() override {
        UI::RegisterOnboardingPages();
        UI::RegisterLobbyPages();
        UI::SupportChat::RegisterSupportPages();
        UI::RegisterWalletPages();
        UI::RegisterProfilePages();
    }
    void TearDown() override {
        TouchScreenKeyboard::ReportHeight(0);
        Engine::Gfx::CanvasTransform::SetCurrent(Engine::Gfx::CanvasTransform());
        MainSceneTest::TearDown();
    }

    // The sign-in scene afresh, without a stored login, so it waits on its splash page.
    void OpenSignInScene() {
        Engine::PlayerPrefs::DeleteKey(Networking::Session::SessionManager::AuthTokenKey);
        Engine::SceneManager::LoadScene(SceneManagement::AppSceneManager::AuthScene);
        app.StepFrames(3);
        Settle();
    }

    void ShowPage(const PageCase& c) {
        if (c.signIn) {
            ASSERT_NE(UI::AuthViewController::Instance, nullptr);
            UI::AuthViewController::Instance->ShowPage(c.type, c.intent);
        } else {
            ASSERT_NE(Controller(), nullptr);
            Controller()->ShowPage(c.type, c.intent);
        }
        Settle();
    }

    static Engine::Gfx::Rect RectOf(GameObject* o) {
        return o->GetComponent<Engine::RectTransform>()->WorldRect();
    }

    // Shows the page, checks its inputs and status bar, focuses its lowest input under a phone's
    // keyboard (two fifths of the screen), taps beside it, and leaves the page.
    void CheckLowestInput(const PageCase& c, float screenHeight) {
        ShowPage(c);
        GameObject* page = FindObject(c.page);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->ActiveInHierarchy());
        GameObject* field = FindUnder(page, c.field);
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(field->ActiveInHierarchy());
        auto* input = field->GetComponent<Engine::InputField>();

        // Every input of the page is cancel-safe and leaves on a press elsewhere.
        for (auto* each : page->GetComponentsInChildren<Engine::InputField>(true)) {
            EXPECT_NE(dynamic_cast<UI::Utilities::KelmirInputField*>(each), nullptr)
                << each->gameObject()->Path();
            EXPECT_NE(each->GetComponent<UI::Utilities::InputFieldDeselector>(), nullptr)
                << each->gameObject()->Path();
        }
        // The status bar across the top shows the time a second after it starts.
        GameObject* bar = FindUnder(page, "SystemStatusBar");
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->ActiveInHierarchy());
        auto* status = bar->GetComponent<UI::SystemStatusBar>();
        ASSERT_NE(status, nullptr);
        app.StepSeconds(1.2);
        EXPECT_EQ(status->timeText->text.size(), 5u) << status->timeText->text;
        EXPECT_LE(RectOf(bar).Bottom(), Kelmir::Style::Metrics::StatusBarHeight + 0.5f);

        const float keyboard = screenHeight * 42 / 100;
        const float keyboardTop = screenHeight - keyboard;
        Engine::Gfx::Rect resting = RectOf(field);
        TouchScreenKeyboard::ReportHeight(static_cast<int>(keyboard));
        events.Tap(resting.Centre());
        app.StepFrames(3);
        ASSERT_TRUE(input->isFocused());
        ASSERT_TRUE(TouchScreenKeyboard::IsVisible());
        Engine::Gfx::Rect raised = RectOf(field);
        EXPECT_LE(raised.Bottom(), keyboardTop + 1) << "field bottom " << raised.Bottom();
        EXPECT_GE(raised.y, 0);

        // A tap beside the field, just above the keyboard, ends the editing; the page settles.
        events.Tap({6, keyboardTop - 8});
        app.StepFrames(3);
        EXPECT_FALSE(input->isFocused());
        EXPECT_FALSE(TouchScreenKeyboard::IsVisible());
        EXPECT_EQ(RectOf(field), resting);
        TouchScreenKeyboard::ReportHeight(0);

        if (c.signIn) {
            UI::AuthViewController::Instance->HideTopPage();
        } else {
            Controller()->HideTopPage();
        }
        Settle(5);
    }
};

TEST_F(TextEntryPagesTest, TheLowestInputOfEveryPageStaysAboveAPhonesKeyboard) {
    const PageCase cases[] = {
        {"sign-in", true, UIPageType::LOGIN, "LoginPage", "MobileNumber", nullptr},
        {"one-time code", true, UIPageType::VERIFYOTP, "VerifyOTPPage", "OtpInput", nullptr},
        {"profile completion", true, UIPageType::COMPLETEPROFILE, "CompleteProfilePage", "ReferralCode",
         nullptr},
        {"edit profile", false, UIPageType::EDITPROFILE, "EditProfilePage", "NameInputText", nullptr},
        {"add money", false, UIPageType::ADDMONEY, "AddMoneyPage", "AmountInput", nullptr},
        {"withdraw", false, UIPageType::WITHDRAWMONEY, "WithdrawMoneyPage", "WithdrawMoney", nullptr},
        {"PAN", false, UIPageType::KYCDETAILS, "KycDetailPage", "PanNumberInput", nullptr},
        {"bank account", false, UIPageType::ADDBANKDETAILS, "AddBankDetailsPage", "IfscCode", Intent(true)},
        {"UPI ID", false, UIPageType::ADDBANKDETAILS, "AddBankDetailsPage", "UpiAddress", Intent(false)},
        {"support chat", false, UIPageType::SUPPORT, "SupportChatPage", "MessageInput", nullptr},
    };
    Route("profile/bank-details", Ok("{}"));
    Route("support/tickets", Ok("[]"));
    // The reference phone, a 20:9 one and a 4:3 tablet, one pixel per canvas unit.
    const Engine::Gfx::Vec2 screens[] = {{720, 1280}, {720, 1600}, {960, 1280}};
    for (Engine::Gfx::Vec2 screen : screens) {
        SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" +
                     std::to_string(static_cast<int>(screen.y)));
        Engine::Gfx::CanvasTransform::SetCurrent(
            Engine::Gfx::CanvasTransform(screen.x, screen.y, screen.x, screen.y));
        bool signInScene = false;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            if (c.signIn && !signInScene) {
                OpenSignInScene();
                signInScene = true;
            }
            if (!c.signIn && signInScene) {
                // Back to the main scene for the pages after sign-in.
                Engine::PlayerPrefs::SetString(Networking::Session::SessionManager::AuthTokenKey, "token");
                SceneManagement::AppSceneManager::LoadMainUIScene();
                app.StepFrames(3);
                Settle();
                signInScene = false;
            }
            CheckLowestInput(c, screen.y);
        }
    }
}

// Moving from one input to another while the keyboard stays up brings the new one into view, and
// the page hidden with the keyboard up comes back at rest.
TEST_F(TextEntryPagesTest, FocusMovingBetweenInputsFollowsTheKeyboard) {
    OpenSignInScene();
    UI::AuthViewController::Instance->ShowPage(UIPageType::COMPLETEPROFILE);
    Settle();
    GameObject* page = FindObject("CompleteProfilePage");
    ASSERT_NE(page, nullptr);
    GameObject* user = FindUnder(page, "UserName");
    GameObject* referral = FindUnder(page, "ReferralCode");
    Engine::Gfx::Rect userResting = RectOf(user), referralResting = RectOf(referral);

    TouchScreenKeyboard::ReportHeight(PhoneKeyboard);
    events.Tap(userResting.Centre());
    app.StepFrames(3);
    ASSERT_TRUE(user->GetComponent<Engine::InputField>()->isFocused());
    // High enough already: nothing moves.
    EXPECT_EQ(RectOf(user), userResting);

    events.Tap(referralResting.Centre());
    app.StepFrames(3);
    ASSERT_TRUE(referral->GetComponent<Engine::InputField>()->isFocused());
    EXPECT_LE(RectOf(referral).Bottom(), 1280 - PhoneKeyboard);

    UI::AuthViewController::Instance->HideTopPage();
    Settle(5);
    EXPECT_FALSE(TouchScreenKeyboard::IsVisible());
    UI::AuthViewController::Instance->ShowPage(UIPageType::COMPLETEPROFILE);
    Settle(5);
    EXPECT_EQ(RectOf(referral), referralResting);
}

// Pages without inputs keep their look: no status bar, no keyboard container; every page with
// inputs has both.
TEST_F(TextEntryPagesTest, ExactlyThePagesWithInputsAreEquipped) {
    auto check = [](const char* scene) {
        for (auto* loaded : Engine::SceneManager::LoadedScenes()) {
            if (loaded->Name() != scene) continue;
            for (auto* root : loaded->RootObjects())
                for (auto* page : root->GetComponentsInChildren<UI::UIPageBase>(true)) {
                    GameObject* object = page->gameObject();
                    bool inputs = !object->GetComponentsInChildren<Engine::InputField>(true).empty();
                    SCOPED_TRACE(object->Path());
                    EXPECT_EQ(FindUnder(object, "SystemStatusBar") != nullptr, inputs);
                    if (inputs) EXPECT_TRUE(page->containerRect);
                }
        }
    };
    check(SceneManagement::AppSceneManager::MainScene);
    OpenSignInScene();
    check(SceneManagement::AppSceneManager::AuthScene);
}

// The helper on a page of its own: inputs in a scroll area also get the drag-or-tap fixer, and it
// works though the input came first on the object; a second call adds nothing.
class EquipTextEntryTest : public Engine::UiTest {};

TEST_F(EquipTextEntryTest, InputsInAScrollAreaLeaveDragsToIt) {
    using UI::Utilities::InputFieldDeselector;
    using UI::Utilities::InputFieldScrollFixer;
    using UI::Utilities::KelmirInputField;
    auto* root = Engine::UiFactory::CreateObject(canvas, "FormPage");
    Engine::UiFactory::Rect(root)->Stretch();
    auto* page = root->AddComponent<UI::UIPageBase>();
    auto* name = Engine::UiFactory::CreateInputField<KelmirInputField>(root, "Name", "Name");
    PlaceAt(name->gameObject(), {0, 40}, {720, 100});
    auto* scroll = Engine::UiFactory::CreateScrollView(root, "Rows");
    PlaceAt(scroll->gameObject(), {0, 200}, {720, 400});
    std::vector<KelmirInputField*> rows;
    for (int i = 0; i < 10; ++i) {
        auto* row = Engine::UiFactory::CreateInputField<KelmirInputField>(scroll->content->gameObject(),
                                                                          "Row" + std::to_string(i), "Row");
        Engine::UiFactory::Rect(row->gameObject())->sizeDelta = {0, 100};
        rows.push_back(row);
    }
    UI::EquipTextEntry(page);
    UI::EquipTextEntry(page);
    Engine::Canvas::ForceUpdateCanvases();
    app.StepFrames(1);

    EXPECT_EQ(name->gameObject()->GetComponents<InputFieldDeselector>().size(), 1u);
    EXPECT_TRUE(name->gameObject()->GetComponents<InputFieldScrollFixer>().empty());
    for (auto* row : rows) {
        ASSERT_EQ(row->gameObject()->GetComponents<InputFieldScrollFixer>().size(), 1u);
        EXPECT_EQ(row->GetComponent<InputFieldScrollFixer>()->_scrollRect.get(), scroll);
    }
    int bars = 0;
    for (int i = 0; i < root->ChildCount(); ++i)
        bars += root->Child(i)->GetComponent<UI::SystemStatusBar>() ? 1 : 0;
    EXPECT_EQ(bars, 1);
    EXPECT_EQ(page->containerRect.get(), root->GetComponent<Engine::RectTransform>());

    // A drag that starts on the second row scrolls the list and focuses nothing.
    events.PointerDown({360, 350});
    for (int i = 1; i <= 5; ++i) {
        events.PointerMove({360, 350.0f - 20.0f * i});
        app.StepFrames(1);
    }
    events.PointerUp({360, 250});
    EXPECT_GT(scroll->content->anchoredPosition.y, 50);
    EXPECT_FALSE(rows[1]->isFocused());
    // A tap focuses the row under it.
    scroll->StopMovement();
    scroll->content->anchoredPosition = {0, 0};
    app.StepFrames(1);
    events.Tap({360, 350});
    EXPECT_TRUE(rows[1]->isFocused());
}

}  // namespace
}  // namespace Kelmir::Testing
