// Layout of the avatar popup: a sheet over a scrim with a grid of avatars and the confirm button.
#include "client/profile/ui_update_avatar_popup_layout.h"

#include "client/profile/ui_avatar_item_layout.h"
#include "client/style/lobby_style.h"
#include "engine/ui/button.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI {

using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;
namespace Metrics = Style::Metrics;

// The popup component sits on the full-screen scrim, the parent of the sheet, so switching its
// object off hides scrim and sheet together. The caller gets it inactive and activates it to open
// it.
UIUpdateAvatarPopup* BuildUIUpdateAvatarPopup(Engine::GameObject* parent) {
    auto* scrim = UiFactory::CreateImage(parent, "UpdateAvatarPopup", Palette::Scrim);
    scrim->rectTransform()->Stretch();
    auto* root = scrim->gameObject();
    auto* popup = root->AddComponent<UIUpdateAvatarPopup>();
    auto* sheet = UiFactory::CreateImage(root, "Sheet", Card);
    sheet->type = Engine::ImageType::Rounded;
    sheet->cornerRadius = Metrics::CardRadius;
    sheet->rectTransform()->Place({0.5f, 0}, {0, 0}, {720, 440});
    Label(sheet->gameObject(), "Title", "Choose an avatar", {0, 1}, {Metrics::Margin, -24}, {480, 48},
          Style::TextSize::Heading, Ink)
        ->bold = true;
    auto* close = ButtonAt(sheet->gameObject(), "CloseButton", "X", {1, 1}, {-Metrics::Margin, -20}, {64, 64},
                           Palette::Field, Ink);
    Engine::BindClick(*close, popup, &UIUpdateAvatarPopup::OnCloseButton,
                      "UIUpdateAvatarPopup.OnCloseButton");

    // One row of the stock avatars.
    auto* grid = UiFactory::CreateObject(sheet->gameObject(), "Grid");
    // Room for eight cells of 76 with seven gaps of 8: 608 + 56 = 664, which leaves 28 on either
    // side of the 720 wide sheet. It matches the default avatarCount of 8; a change to the count,
    // the cell or the spacing below needs a new width here.
    UiFactory::Rect(grid)->Place({0.5f, 1}, {0, -140}, {8 * 76 + 7 * 8, 76});
    auto* row = grid->AddComponent<Engine::HorizontalLayoutGroup>();
    row->spacing = 8;
    // Built inside the grid because SetAvatarData puts its copies under the template's parent,
    // where the layout group lines them up.
    auto* item = BuildUIAvatarItem(grid);
    item->gameObject()->SetActive(false);
    popup->itemTemplate = item;

    auto* confirm = ButtonAt(sheet->gameObject(), "UpdateAvatarButton", "Use this avatar", {0.5f, 0}, {0, 40},
                             {672, Metrics::TouchTarget});
    Engine::BindClick(*confirm, popup, &UIUpdateAvatarPopup::OnUpdateAvatar,
                      "UIUpdateAvatarPopup.OnUpdateAvatar");
    // Comes last, when itemTemplate is set: the next activation runs OnEnable, which needs it to
    // fill the grid.
    root->SetActive(false);
    return popup;
}

}  // namespace Kelmir::UI
