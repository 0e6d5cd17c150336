// Profile editing: the name check, the two picture sources and the save.
#include "client/profile/ui_edit_profile_page.h"

#include "client/backend/api_manager.h"
#include "client/backend/data_models/profile_details_response.h"
#include "client/backend/data_models/root_response.h"
#include "client/backend/session_manager.h"
#include "client/host/native_platform_communicator.h"
#include "client/shell/main_view_controller.h"
#include "client/shell/ui_loading_screen.h"
#include "client/shell/ui_toast.h"
#include "client/ui_toolkit/image_downloader.h"
#include "client/ui_toolkit/keyboard_input_field_manager.h"
#include "client/ui_toolkit/sprite_provider.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Kelmir::UI {

using Engine::Log;
using Networking::Session::SessionManager;
using Networking::Utilities::ImageDownloader;
namespace Models = Networking::DataModels;

namespace {

// Runs the profile editing page, from filling it with the session's profile to sending the
// changes. A picture comes either from the avatar popup or from the gallery by way of the picker,
// the downloader and the cropper; both paths end in a handler that stores the choice in avatarId
// or profileTexture and resets the other. OnSaveButton checks the name, sends it with the stored
// choice, and on success updates the session before asking for a fresh profile. Steps that finish
// later hold a Ref to the page or image and test it first, as either may be gone by then.
void HideLoading() {
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Hide();
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    // For "  Ann " the first kept index is 2 and the last is 4, so the length is 4 - 2 + 1 = 3.
    // The early return above guarantees that a last index exists.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Characters, not bytes: a name in Devanagari counts its letters.
size_t Characters(const std::string& text) {
    size_t count = 0;
    // In UTF-8 each byte after a character's first has the form 10xxxxxx, and those are skipped.
    // "राम" takes nine bytes and counts as 3, its vowel sign included.
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

}  // namespace

void UIEditProfilePage::OnEnable() {
    UIPageBase::OnEnable();
    if (!avatarPopup) return;
    Engine::Ref<UIEditProfilePage> self(this);
    // The popup keeps this callback, so it holds a Ref instead of a bare `this` and does nothing
    // once the page is gone.
    avatarPopup->OnAvatarUpdated = [self](int index, const Engine::Sprite& sprite) {
        if (self) self->OnAvatarUpdated(index, sprite);
    };
}

void UIEditProfilePage::Show() {
    UIPageBase::Show();
    // Closes a popup left open on an earlier visit. This comes before the profile check so that it
    // happens without a session profile too.
    if (avatarPopup) avatarPopup->gameObject()->SetActive(false);
    const auto& profile = SessionManager::GetInstance().VerifyOTPResponse();
    if (!profile) return;
    // Each visit starts from the name on record, so text typed earlier and not saved is replaced.
    if (nameInputText) nameInputText->SetText(profile->name);
    const bool locked = NameLocked();
    if (nameInputText) nameInputText->interactable = !locked;
    if (nameLockedNote) nameLockedNote->SetActive(locked);
    if (!profileImage) return;
    // A picture chosen on an earlier visit and not saved stays on show.
    if (avatarId >= 0 || !profileTexture.empty()) return;
    // Stands in until the download ends, and stays if the profile has no picture or the load
    // fails.
    profileImage->sprite = SpriteProvider::EnsureInstance()->DefaultPlaceHolder;
    if (profile->profile_pic.empty()) return;
    Engine::Ref<Engine::Image> target = profileImage;
    if (auto* downloader = ImageDownloader::GetInstance())
        downloader->LoadImageFromURL(
            profile->profile_pic,
            [target](bool ok, Engine::Sprite sprite) {
                if (ok && target) target->sprite = std::move(sprite);
            },
            true);
}

void UIEditProfilePage::OnBackButton() {
    if (auto* controller = MainViewController::Instance) controller->HideTopPage();
}

void UIEditProfilePage::OnChooseAvatarButtonClick() {
    if (avatarPopup) avatarPopup->gameObject()->SetActive(true);
}

void UIEditProfilePage::OnAvatarUpdated(int index, const Engine::Sprite& sprite) {
    avatarId = index;
    if (profileImage) profileImage->sprite = sprite;
    // Drops a cropped photo chosen before, so that a save does not send both a photo and an
    // avatar. OnCropped does the reverse by setting avatarId to -1.
    profileTexture.clear();
}

void UIEditProfilePage::OnSelectProfilePicButtonClick() {
    auto* picker = galleryPicker.get();
    // A second tap while the picker is still working is ignored.
    if (!picker || picker->IsBusy()) return;
    if (avatarPopup) avatarPopup->gameObject()->SetActive(false);
    Native::NativePlatformCommunicator::GetUserMediaPermission();
    Engine::Ref<UIEditProfilePage> self(this);
    picker->Pick([self](const std::string& path) {
        if (!self) return;
        // An empty path means nothing was picked; the picture chosen before, if any, stays.
        if (path.empty()) {
            Log::Info("Operation cancelled");
            return;
        }
        ImageDownloader::GetInstance()->LoadTextureFromURL(
            "file://" + path,
            [self](bool ok, ImageDownloader::Texture texture) {
                if (!self || !ok || !texture || !self->imageCropper) return;
                self->imageCropper->Open(std::move(texture),
                                         [self](std::optional<Engine::Gfx::Image> cropped) {
                                             if (self) self->OnCropped(std::move(cropped));
                                         });
            },
            true);
    });
}

// No value means there is no cropped picture, and the earlier choice is kept.
void UIEditProfilePage::OnCropped(std::optional<Engine::Gfx::Image> cropped) {
    if (!cropped) return;
    // Must come before the sprite is made, because that step moves the pixels out of `cropped`.
    profileTexture = cropped->EncodeJpg();
    if (profileImage)
        profileImage->sprite =
            Engine::Sprite::FromImage(std::make_shared<const Engine::Gfx::Image>(std::move(*cropped)));
    avatarId = -1;
}

// False without a profile or without KYC data, which leaves the field editable.
bool UIEditProfilePage::NameLocked() {
    const auto& profile = SessionManager::GetInstance().VerifyOTPResponse();
    return profile && profile->kyc && profile->kyc->NameLocked();
}

void UIEditProfilePage::OnSaveButton() {
    if (Utilities::KeyboardInputFieldManager::Instance)
        Utilities::KeyboardInputFieldManager::Instance->CloseKeyboard();
    const auto& profile = SessionManager::GetInstance().VerifyOTPResponse();
    // A locked name goes as it is on record, whatever the field holds.
    const std::string name = NameLocked() && profile ? profile->name
                             : nameInputText         ? nameInputText->text()
                                                     : std::string();
    // Spaces at the ends do not count: "  Ann " has 3 characters and is refused, "Anna" has 4 and
    // passes.
    if (Characters(Trim(name)) < 4) {
        UIToast::ShowError("Enter a valid name");
        return;
    }
    auto* api = Networking::APIManager::Instance;
    if (!api) return;
    // Shown only after the checks that can return early, since from here on hiding it is up to the
    // two callbacks below.
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Show();
    api->EditProfile(
        profileTexture, profile ? profile->username : std::string(), name, "", avatarId,
        [](const std::string& text) {
            HideLoading();
            auto response = Models::RootResponse<Models::ProfileDetailsResponse>::FromJson(text);
            // A success answer that carries no data is handled as a failure, because the session
            // would have nothing to store.
            if (response && response->success && response->data) {
                SessionManager::GetInstance().SetCompleteProfileData(*response->data);
                UIToast::ShowSuccess(response->msg);
                if (auto* controller = MainViewController::Instance) controller->FetchProfileDetails();
                return;
            }
            // The picture chosen stays for another try.
            UIToast::ShowError(response ? response->msg : std::string("Could not save your profile"));
        },
        [](const std::string& message) {
            UIToast::ShowError(message);
            HideLoading();
        });
}

void UIEditProfilePage::OnSupportButton() {
    if (auto* controller = MainViewController::Instance) controller->OnSupportButton();
}

}  // namespace Kelmir::UI
