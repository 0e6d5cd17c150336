// UIEditProfilePage: changes the display name and the picture (a stock avatar, or a gallery
// photo cropped square). A name the page refuses is never sent; a picture chosen and not saved
// goes with the next save. Once a PAN is verified or under review the name is the one on the PAN:
// the field is locked, says so, and a save sends the name on record.
// Thread safety: main thread only; REST answers arrive on it.
#pragma once

#include <string>
#include <vector>

#include "client/profile/ui_update_avatar_popup.h"
#include "client/shell/ui_page_base.h"
#include "client/ui_toolkit/gallery_picker.h"
#include "client/ui_toolkit/image_cropper.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"

namespace Kelmir::UI {

class UIEditProfilePage : public UIPageBase {
    ENGINE_REFS_EXTENDS(UIEditProfilePage, UIPageBase, nameInputText, profileImage, avatarPopup,
                        galleryPicker, imageCropper, nameLockedNote)

public:
    Engine::Ref<Engine::InputField> nameInputText;
    Engine::Ref<Engine::Image> profileImage;
    Engine::Ref<UIUpdateAvatarPopup> avatarPopup;
    Engine::Ref<GalleryPicker> galleryPicker;
    Engine::Ref<ImageCropper> imageCropper;
    // Shown while the name is locked to the PAN.
    Engine::Ref<Engine::GameObject> nameLockedNote;
    // JPEG bytes of a cropped photo waiting to be sent; empty when none.
    std::vector<uint8_t> profileTexture;
    // A chosen stock avatar; -1 for none.
    int avatarId = -1;

    using UIPageBase::Show;
    void Show() override;
    void OnBackButton() override;
    void OnSelectProfilePicButtonClick();
    void OnChooseAvatarButtonClick();
    void OnSaveButton();
    void OnSupportButton();
    void OnAvatarUpdated(int index, const Engine::Sprite& sprite);
    void OnCropped(std::optional<Engine::Gfx::Image> cropped);
    // The session's KYC state has a PAN verified or under review.
    static bool NameLocked();

protected:
    void OnEnable() override;
};

}  // namespace Kelmir::UI
