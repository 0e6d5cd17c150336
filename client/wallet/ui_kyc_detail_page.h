// UIKycDetailPage: the state of the player's PAN verification. A verified PAN, or one on file
// under review, shows its number masked (as every page shows account numbers) and the name on
// record, with its state; otherwise the page takes a PAN and sends it for verification. Every
// show refetches the profile (which carries the KYC state) behind the loading screen. Help opens
// the host's support-ticket chat.
// Thread safety: main thread only; REST answers arrive on it.
#pragma once

#include <string>

#include "client/shell/ui_page_base.h"
#include "engine/core/event.h"
#include "engine/gfx/color.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UIKycDetailPage : public UIPageBase {
    ENGINE_REFS_EXTENDS(UIKycDetailPage, UIPageBase, verifyPANSection, verifiedPANSection, panNumberInput,
                        panNumber, panName, profileImage, panStatusText)

public:
    static constexpr size_t PanLength = 10;

    Engine::Ref<Engine::GameObject> verifyPANSection;
    Engine::Ref<Engine::GameObject> verifiedPANSection;
    Engine::Ref<Engine::InputField> panNumberInput;
    Engine::Ref<Engine::Text> panNumber;
    Engine::Ref<Engine::Text> panName;
    Engine::Ref<Engine::Image> profileImage;
    // The state of the PAN on file: verified, or under review.
    Engine::Ref<Engine::Text> panStatusText;
    Engine::Gfx::Color verifiedColor;
    Engine::Gfx::Color reviewColor;

    using UIPageBase::Show;
    void Show() override;
    void Hide() override;
    void OnBackButton() override;

    void ProfileDataUpdated();
    void setUserData();
    void OnSubmitPANButtonClick();
    void RequestPANVerification();
    void OnHelpButton();

    // "VERIFIED" and "VALIDATED", exactly, count as done.
    static bool PanDone(const std::string& panStatus);
    // All but the last four characters as "X", as the service masks account numbers.
    static std::string MaskedPan(const std::string& pan);

private:
    Engine::ListenerId profileListener = 0;
    bool requesting = false;
};

}  // namespace Kelmir::UI
