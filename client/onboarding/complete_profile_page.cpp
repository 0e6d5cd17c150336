// CompleteProfilePage: the profile form, the picture choices and the submission.
#include "client/onboarding/complete_profile_page.h"

#include <algorithm>
#include <cctype>

#include "client/backend/api_manager.h"
#include "client/backend/data_models/profile_details_response.h"
#include "client/backend/data_models/root_response.h"
#include "client/backend/session_manager.h"
#include "client/host/native_platform_communicator.h"
#include "client/shell/app_scene_manager.h"
#include "client/shell/page_text_entry.h"
#include "client/shell/ui_loading_screen.h"
#include "client/shell/ui_toast.h"
#include "client/style/onboarding_style.h"
#include "client/ui_toolkit/image_downloader.h"
#include "client/ui_toolkit/input_field_extra_ui.h"
#include "client/ui_toolkit/kelmir_input_field.h"
#include "client/ui_toolkit/keyboard_input_field_manager.h"
#include "client/ui_toolkit/sprite_provider.h"
#include "engine/core/log.h"
#include "engine/ui/event_system.h"

namespace Kelmir::UI {

using Engine::Log;
using Networking::APIManager;
using Networking::Session::SessionManager;
using Networking::Utilities::ImageDownloader;
namespace Models = Networking::DataModels;

namespace {

// Runs the form a new account fills in before it reaches the main scene. Create builds the widgets
// and wires the buttons, and Show refills the fields from the session data. A picture comes by one
// of two routes: the avatar chooser reports through OnAvatarUpdated, while a gallery photo passes
// through OnPicturePicked, the cropper and OnCropped. Both routes write the shared pair avatarId
// and profileTexture, each resetting the other's half, so the last choice wins.
// OnSubmitButtonClick checks the two names, sends everything to the API and, on success, stores
// the returned profile before loading the main scene.
bool IsBlank(const std::string& text) {
    // An empty text counts as blank too, because all_of is true for an empty range. The unsigned
    // char parameter matters: isspace is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

void HideLoading() {
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Hide();
}

}  // namespace

// The user name is tested first, so with both fields blank only its message comes back; nullopt
// means the form may be sent. A name made only of spaces fails like an empty one.
std::optional<std::string> CompleteProfilePage::CheckForm(const std::string& user, const std::string& full) {
    if (IsBlank(user)) return "Please enter a unique username";
    if (IsBlank(full)) return "Please enter your full name.";
    return std::nullopt;
}

// Subscribes to the avatar chooser for as long as the page is enabled. The id returned by
// AddListener is kept because OnDisable needs it to take off this very subscription; without a
// chooser nothing is subscribed.
void CompleteProfilePage::OnEnable() {
    UIPageBase::OnEnable();
    if (auto* chooser = avatarPopup.get()) {
        Engine::Ref<CompleteProfilePage> self(this);
        // The callback holds a Ref and tests it before use, so a choice that arrives after the
        // page has gone is dropped.
        avatarListener = chooser->onAvatarChosen.AddListener([self](int id, Engine::Sprite sprite) {
            if (self) self->OnAvatarUpdated(id, sprite);
        });
    }
}

void CompleteProfilePage::OnDisable() {
    if (auto* chooser = avatarPopup.get()) chooser->onAvatarChosen.RemoveListener(avatarListener);
    // Zero is the field's initial value, so a disabled page no longer carries the id of a removed
    // listener.
    avatarListener = 0;
    UIPageBase::OnDisable();
}

void CompleteProfilePage::Show() {
    UIPageBase::Show();
    setUserData();
}

// Runs on each Show. The user name is always emptied, since the account has to pick one here,
// while the full name and referral code are overwritten with the session's values. Anything typed
// before the page was shown again is therefore lost.
void CompleteProfilePage::setUserData() {
    const auto& user = SessionManager::GetInstance().UserData();
    Log::Info("CompleteProfilePage : " + (user ? user->name : std::string()));
    if (userName) {
        userName->SetText("");
        if (auto* extra = userName->GetComponent<Utilities::InputFieldExtraUI>()) extra->Refresh();
    }
    // Comes after the user name is cleared, so that field is reset even when the session holds no
    // user; the other fields then keep their text.
    if (!user) return;
    if (fullName) fullName->SetText(user->name);
    if (referralCode) referralCode->SetText(user->referred_by);
    if (!user->profile_pic.empty()) {
        // Only the image is captured, not the page, as the download may finish later; the Ref is
        // tested again before the sprite is set.
        Engine::Ref<Engine::Image> target = profileImage;
        ImageDownloader::GetInstance()->DownloadSprite(
            user->profile_pic,
            [target](bool, Engine::Sprite sprite) {
                if (target) target->sprite = std::move(sprite);
            },
            true);
    }
}

void CompleteProfilePage::OnAvatarUpdated(int id, const Engine::Sprite& avatarSprite) {
    avatarId = id;
    if (profileImage) profileImage->sprite = avatarSprite;
    // Drops the bytes of an earlier cropped photo, otherwise the submission would carry both that
    // photo and the new avatar id.
    profileTexture.clear();
}

void CompleteProfilePage::OnChooseAvatarButtonClick() {
    if (avatarPopup) avatarPopup->Open();
}

void CompleteProfilePage::OnSelectProfilePicButtonClick() {
    auto* picker = galleryPicker.get();
    // A pick still in progress blocks a second one, so repeated taps do not start another.
    if (!picker || picker->IsBusy()) return;
    if (avatarPopup) avatarPopup->Close();
    // The host asks for gallery access before the gallery opens (a phone would otherwise show
    // an empty or refused list the first time).
    Native::NativePlatformCommunicator::GetUserMediaPermission();
    Engine::Ref<CompleteProfilePage> self(this);
    picker->Pick([self](const std::string& path) {
        if (self) self->OnPicturePicked(path);
    });
}

void CompleteProfilePage::OnPicturePicked(const std::string& path) {
    if (path.empty()) {
        Log::Info("Operation cancelled");
        return;
    }
    Engine::Ref<CompleteProfilePage> self(this);
    ImageDownloader::GetInstance()->LoadTextureFromURL(
        "file://" + path,
        [self](bool ok, ImageDownloader::Texture texture) {
            // Loading is asynchronous, so the page, the result and the cropper are all checked
            // before the texture is moved into the cropper. A failed load ends here and leaves the
            // current picture as it was.
            if (!self || !ok || !texture || !self->imageCropper) return;
            self->imageCropper->Open(std::move(texture), [self](std::optional<Engine::Gfx::Image> cropped) {
                if (self) self->OnCropped(std::move(cropped));
            });
        },
        true);
}

// A nullopt result keeps the previous choice, whether avatar or photo, together with its preview.
void CompleteProfilePage::OnCropped(std::optional<Engine::Gfx::Image> cropped) {
    if (!cropped) return;
    // Must run before the preview sprite is built, because that step moves the pixels out of
    // cropped and leaves nothing to encode.
    profileTexture = cropped->EncodeJpg();
    if (profileImage)
        profileImage->sprite =
            Engine::Sprite::FromImage(std::make_shared<const Engine::Gfx::Image>(std::move(*cropped)));
    // Marks that no stock avatar is chosen, the counterpart of clearing profileTexture in
    // OnAvatarUpdated.
    avatarId = -1;
}

void CompleteProfilePage::OnSubmitButtonClick() {
    if (Utilities::KeyboardInputFieldManager::Instance)
        Utilities::KeyboardInputFieldManager::Instance->CloseKeyboard();
    // Takes the focus off the input fields before their texts are read below.
    if (auto* es = Engine::EventSystem::Current()) es->SetSelectedGameObject(nullptr);
    std::string user = userName ? userName->text() : std::string();
    std::string full = fullName ? fullName->text() : std::string();
    if (auto problem = CheckForm(user, full)) {
        UIToast::ShowError(*problem);
        return;
    }
    if (!APIManager::Instance) return;
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Show();
    // The picture travels as a pair: a cropped photo gives its JPEG bytes with avatarId -1, avatar
    // 3 gives empty bytes with 3, and no choice at all gives empty bytes with -1. Neither callback
    // captures the page, so they do not depend on it still existing when the answer arrives.
    APIManager::Instance->CompleteProfile(
        profileTexture, user, full, "", referralCode ? referralCode->text() : std::string(), avatarId,
        [](const std::string& text) {
            auto response = Models::RootResponse<Models::ProfileDetailsResponse>::FromJson(text);
            // A reply counts as success only if it parses, reports success and carries data, since
            // the data is dereferenced on the next line.
            if (response && response->success && response->data) {
                SessionManager::GetInstance().SetCompleteProfileData(*response->data);
                // The loading screen is not hidden on this path, unlike both failure paths, which
                // return the user to the form.
                SceneManagement::AppSceneManager::LoadMainUIScene();
                return;
            }
            std::string msg = response ? response->msg : std::string();
            UIToast::ShowError(msg);
            Log::Error("Success: status = False err =" + (response ? response->err_code : std::string()) +
                       "  message = " + msg);
            HideLoading();
        },
        [](const std::string& message) {
            Log::Error(message);
            UIToast::ShowError(message);
            HideLoading();
        });
}

CompleteProfilePage* CompleteProfilePage::Create(Engine::GameObject* parent) {
    using namespace OnboardingStyle;
    using Engine::UiFactory;
    auto* root = PageRoot(parent, "CompleteProfilePage");
    auto* heading = UiFactory::CreateText(root, "Title", "Complete your profile", 48, Gold);
    heading->bold = true;
    heading->alignment = Engine::TextAnchor::MiddleCenter;
    heading->rectTransform()->Place({0.5f, 1}, {0, -70}, {640, 72});

    auto* card = CardPanel(root, "ProfileCard", 170, 1060);
    auto* ring = UiFactory::CreateImage(card, "PictureRing", Gold);
    ring->type = Engine::ImageType::Rounded;
    // Half of the 200-unit side, which turns the rounded square into a circle. The disc inside is
    // inset by 8 on each side, so it measures 184 and needs a radius of 92 for the same effect.
    // Change a size and its radius together.
    ring->cornerRadius = 100;
    ring->rectTransform()->Place({0.5f, 1}, {0, -32}, {200, 200});
    auto* disc = UiFactory::CreateImage(ring->gameObject(), "PictureDisc", Field);
    disc->type = Engine::ImageType::Rounded;
    disc->cornerRadius = 92;
    disc->raycastTarget = false;
    disc->rectTransform()->Stretch(8, 8, 8, 8);
    auto* picture = UiFactory::CreateImage(disc->gameObject(), "ProfileImage");
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    picture->rectTransform()->Stretch(20, 20, 20, 20);
    if (SpriteProvider::Instance) picture->sprite = SpriteProvider::Instance->DefaultPlaceHolder;

    auto* gallery = UiFactory::CreateButton(card, "SelectProfilePicButton", "Gallery", Purple);
    // The two buttons sit 300 units apart and are 280 wide, which leaves a gap of 20 between them.
    UiFactory::Rect(gallery->gameObject())->Place({0.5f, 1}, {-150, -248}, {280, 80});
    auto* avatar = UiFactory::CreateButton(card, "ChooseAvatarButton", "Avatar", Purple);
    UiFactory::Rect(avatar->gameObject())->Place({0.5f, 1}, {150, -248}, {280, 80});

    // The three label and input pairs repeat every 170 units: labels at 360, 530 and 700, each
    // input 50 lower. An input is 96 tall, so the first ends at 506, 24 above the next label.
    Label(card, "UserNameLabel", "User name", 360, 28, Ink);
    auto* user = Input<Utilities::KelmirInputField>(card, "UserName", "A unique user name", 410);
    user->characterLimit = 20;
    user->contentType = Engine::InputField::ContentType::Alphanumeric;
    user->gameObject()->AddComponent<Utilities::InputFieldExtraUI>();
    Label(card, "FullNameLabel", "Full name", 530, 28, Ink);
    auto* full = Input<Utilities::KelmirInputField>(card, "FullName", "Your full name", 580);
    full->characterLimit = 60;
    full->contentType = Engine::InputField::ContentType::Name;
    Label(card, "ReferralLabel", "Referral code (optional)", 700, 28, Ink);
    auto* referral = Input<Utilities::KelmirInputField>(card, "ReferralCode", "Have a friend's code?", 750);
    referral->characterLimit = 20;

    auto* submit = PrimaryButton(card, "SubmitButton", "Let's Play", 900);

    auto* chooser = UIAvatarChooser::Create(root);
    auto* picker = GalleryPicker::Create(root);
    auto* cropper = ImageCropper::Create(root);

    auto* page = root->AddComponent<CompleteProfilePage>();
    page->userName = user;
    page->fullName = full;
    page->referralCode = referral;
    page->profileImage = picture;
    page->avatarPopup = chooser;
    page->galleryPicker = picker;
    page->imageCropper = cropper;
    Engine::Ref<CompleteProfilePage> ref(page);
    // Ties a button to a member function through a Ref, so a click after the page is gone does
    // nothing instead of calling through a dangling pointer.
    auto bind = [ref](Engine::Button* button, void (CompleteProfilePage::*method)(), const char* name) {
        button->onClick.AddListener(
            [ref, method] {
                if (ref) (ref.get()->*method)();
            },
            name);
    };
    bind(gallery, &CompleteProfilePage::OnSelectProfilePicButtonClick,
         "CompleteProfilePage.OnSelectProfilePicButtonClick");
    bind(avatar, &CompleteProfilePage::OnChooseAvatarButtonClick,
         "CompleteProfilePage.OnChooseAvatarButtonClick");
    bind(submit, &CompleteProfilePage::OnSubmitButtonClick, "CompleteProfilePage.OnSubmitButtonClick");
    EquipTextEntry(page);
    return page;
}

}  // namespace Kelmir::UI
