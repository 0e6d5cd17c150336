// Layout of the edit-profile page: the picture with its two sources, the name field and save,
// with the avatar popup, gallery picker and cropper on top.
#include "client/profile/ui_edit_profile_page_layout.h"

#include "client/profile/ui_update_avatar_popup_layout.h"
#include "client/shell/page_text_entry.h"
#include "client/style/lobby_style.h"
#include "client/style/onboarding_style.h"
#include "client/ui_toolkit/kelmir_input_field.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI {

using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;
namespace Metrics = Style::Metrics;
namespace TextSize = Style::TextSize;

// Builds the edit-profile page and connects it in both directions: widgets the page must change
// are stored in its fields, and each button is bound to one of its methods. Header and card hang
// from the root, followed by the avatar popup, the gallery picker and the cropper, which the
// picture buttons rely on. The name and picture stay blank here, because UIEditProfilePage::Show
// fills them from the session on each visit. The page component is added first, as the bindings
// need its pointer.
UIEditProfilePage* BuildUIEditProfilePage(Engine::GameObject* parent) {
    using Page = UIEditProfilePage;
    auto* root = PageRoot(parent, "EditProfilePage");
    auto* page = root->AddComponent<Page>();
    auto* header = Header(root, "Edit profile", Metrics::HeaderHeight);
    auto* back = UiFactory::CreateButton(header, "BackButton", "<", Palette::PrimaryDeep);
    UiFactory::Rect(back->gameObject())->Place({0, 1}, {24, -24}, {72, 72});
    Engine::BindClick(*back, page, &Page::OnBackButton, "UIEditProfilePage.OnBackButton");
    auto* help =
        ButtonAt(header, "SupportButton", "Help", {1, 1}, {-24, -24}, {130, 72}, Palette::PrimaryDeep, Card);
    Engine::BindClick(*help, page, &Page::OnSupportButton, "UIEditProfilePage.OnSupportButton");

    auto* card = CardPanel(root, "ProfileCard", Metrics::HeaderHeight + Metrics::Gap, 640);
    auto* ring = UiFactory::CreateImage(card, "PictureRing", Gold);
    ring->type = Engine::ImageType::Rounded;
    // Half of the 200 side, so the ring is a circle. The picture inside is inset by 8 on each
    // side, leaving 184, and its radius of 92 is again half. Changing the ring's size means
    // changing both radii.
    ring->cornerRadius = 100;
    ring->raycastTarget = false;
    ring->rectTransform()->Place({0.5f, 1}, {0, -32}, {200, 200});
    auto* picture = UiFactory::CreateImage(ring->gameObject(), "ProfileImage", Palette::PicturePlaceholder);
    picture->type = Engine::ImageType::Rounded;
    picture->cornerRadius = 92;
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    picture->rectTransform()->Stretch(8, 8, 8, 8);
    page->profileImage = picture;

    // The two source buttons are 280 wide and centred 150 to either side of the middle, which
    // leaves a gap of 20. They start 256 down, 24 below the ring's end at 32 + 200 = 232.
    auto* gallery = ButtonAt(card, "SelectProfilePicButton", "Gallery", {0.5f, 1}, {-150, -256}, {280, 80},
                             Palette::Primary, Card);
    Engine::BindClick(*gallery, page, &Page::OnSelectProfilePicButtonClick,
                      "UIEditProfilePage.OnSelectProfilePicButtonClick");
    auto* avatar = ButtonAt(card, "ChooseAvatarButton", "Avatar", {0.5f, 1}, {150, -256}, {280, 80},
                            Palette::Primary, Card);
    Engine::BindClick(*avatar, page, &Page::OnChooseAvatarButtonClick,
                      "UIEditProfilePage.OnChooseAvatarButtonClick");

    Label(card, "NameLabel", "Your name", {0, 1}, {Metrics::Margin, -376}, {400, 36}, TextSize::Small, Muted);
    auto* name =
        OnboardingStyle::Input<Utilities::KelmirInputField>(card, "NameInputText", "Your full name", 420);
    // The upper bound on the name is set here; the lower one of 4 characters is checked in
    // OnSaveButton.
    name->characterLimit = 60;
    name->contentType = Engine::InputField::ContentType::Name;
    page->nameInputText = name;
    // Shares a line with the "Your name" caption, from the opposite edge of the card.
    auto* locked = Label(card, "NameLockedNote", "Locked to your PAN", {1, 1}, {-Metrics::Margin, -376},
                         {320, 36}, TextSize::Small, Palette::GoldDeep);
    locked->alignment = Engine::TextAnchor::MiddleRight;
    // Hidden until Show finds the name locked; the same check also makes the field read-only.
    locked->gameObject()->SetActive(false);
    page->nameLockedNote = locked->gameObject();
    auto* save =
        ButtonAt(card, "SaveButton", "Save", {0.5f, 0}, {0, Metrics::Margin}, {624, Metrics::TouchTarget});
    Engine::BindClick(*save, page, &Page::OnSaveButton, "UIEditProfilePage.OnSaveButton");

    // The page tests these three references before use: without the popup the Avatar button does
    // nothing, without the picker the Gallery button does nothing, and without the cropper a
    // picked photo is dropped.
    page->avatarPopup = BuildUIUpdateAvatarPopup(root);
    page->galleryPicker = GalleryPicker::Create(root);
    page->imageCropper = ImageCropper::Create(root);
    EquipTextEntry(page);
    return page;
}

}  // namespace Kelmir::UI
