// CompleteProfilePage: a new account picks a unique user name, gives its full name, optionally a
// referrer's code, and a picture (a gallery photo cropped square, or a stock avatar), then enters
// the lobby. Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/onboarding/ui_avatar_chooser.h"
#include "client/shell/ui_page_base.h"
#include "client/ui_toolkit/gallery_picker.h"
#include "client/ui_toolkit/image_cropper.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"

namespace Kelmir::UI {

class CompleteProfilePage : public UIPageBase {
    ENGINE_REFS_EXTENDS(CompleteProfilePage, UIPageBase, userName, fullName, referralCode, profileImage,
                        avatarPopup, galleryPicker, imageCropper)

public:
    Engine::Ref<Engine::InputField> userName;
    Engine::Ref<Engine::InputField> fullName;
    Engine::Ref<Engine::InputField> referralCode;
    Engine::Ref<Engine::Image> profileImage;
    Engine::Ref<UIAvatarChooser> avatarPopup;
    Engine::Ref<GalleryPicker> galleryPicker;
    Engine::Ref<ImageCropper> imageCropper;
    // JPEG bytes of a cropped photo; empty when none.
    std::vector<std::uint8_t> profileTexture;
    int avatarId = -1;

    void Show() override;
    void setUserData();
    void OnAvatarUpdated(int avatarId, const Engine::Sprite& avatarSprite);
    void OnSelectProfilePicButtonClick();
    // A picked photo (path "" when cancelled): loaded, then cropped.
    void OnPicturePicked(const std::string& path);
    void OnCropped(std::optional<Engine::Gfx::Image> cropped);
    void OnChooseAvatarButtonClick();
    void OnSubmitButtonClick();

    // The first failed check's message: a user name and a full name, each non-blank.
    static std::optional<std::string> CheckForm(const std::string& userName, const std::string& fullName);

    static CompleteProfilePage* Create(Engine::GameObject* parent);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::ListenerId avatarListener = 0;
};

}  // namespace Kelmir::UI
