// UISettingsPage: the player's summary, the four switches (game sound, music, vibration, push
// notifications), the application version, the ways into profile editing, KYC, history, help and
// the information pages, and logout. The switches act at once and are kept on the device; every
// visit tells the service the push-notification choice.
// Thread safety: main thread only; REST answers arrive on it.
#pragma once

#include <string>

#include "client/shell/ui_page_base.h"
#include "engine/core/event.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace Kelmir::UI {

class UISettingsPage : public UIPageBase {
    ENGINE_REFS_EXTENDS(UISettingsPage, UIPageBase, nameText, mobileText, appversion, kycPending,
                        profileImage, soundOnBtn, musicOnBtn, hapticOnBtn, notificationOnBtn, matchTipsOnBtn)

public:
    // Addresses of this build (settings, not secrets).
    inline static std::string partnerUrl = "https://partners.ludovelmora.example";

    Engine::Ref<Engine::Text> nameText;
    Engine::Ref<Engine::Text> mobileText;
    Engine::Ref<Engine::Text> appversion;
    Engine::Ref<Engine::GameObject> kycPending;
    Engine::Ref<Engine::Image> profileImage;
    Engine::Ref<Engine::Toggle> soundOnBtn;
    Engine::Ref<Engine::Toggle> musicOnBtn;
    Engine::Ref<Engine::Toggle> hapticOnBtn;
    Engine::Ref<Engine::Toggle> notificationOnBtn;
    // The match's prompts and tips.
    Engine::Ref<Engine::Toggle> matchTipsOnBtn;

    using UIPageBase::Show;
    void Show() override;
    void OnSoundToggle(bool on);
    void OnMusicToggle(bool on);
    void OnHapticToggle(bool on);
    void OnNotificationToggle(bool on);
    void OnMatchTipsToggle(bool on);
    void OnEditProfileButton();
    void OnKYCButton();
    void OnBattleHistoryButton(bool isBattle);
    void OnSupportButton();
    // The ways to reach support outside the app.
    void OnSupportInfoButton();
    void OnFaqButton();
    void OnCMSButton();
    void OnSocialButton(std::string url);
    void OnPartnerButton();
    void OnLogoutButton();
    // Writes the summary from the session's profile.
    void ProfileDataUpdated();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SendNotificationStatus();
    Engine::ListenerId profileListener = 0;
    int pictureRequest = 0;
};

}  // namespace Kelmir::UI
