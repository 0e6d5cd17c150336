// HomePage: the lobby's root page. It shows the player's picture, the total balance, the banner
// strip, the game tiles with live online counts, unread badges for notifications and support, and
// leads into the battle lists, tournaments, wallet, add money, notifications and support.
// Thread safety: main thread only; REST answers arrive on it.
#pragma once

#include <memory>
#include <string>

#include "client/lobby/ui_banner_view.h"
#include "client/lobby/ui_game_tiles_view.h"
#include "client/lobby/ui_promoted_tournament_card.h"
#include "client/shell/ui_alert_badge.h"
#include "client/shell/ui_page_base.h"
#include "engine/core/event.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class HomePage : public UIPageBase {
    ENGINE_REFS_EXTENDS(HomePage, UIPageBase, bannerView, gameTilesView, amountLbl, notificationBadge,
                        supportBadge, addMoneyBtn, profileImage, promotedTournament)

public:
    Engine::Ref<UIBannerView> bannerView;
    Engine::Ref<UIGameTilesView> gameTilesView;
    Engine::Ref<Engine::Text> amountLbl;
    Engine::Ref<UIAlertBadge> notificationBadge;
    Engine::Ref<UIAlertBadge> supportBadge;
    Engine::Ref<Engine::Button> addMoneyBtn;
    Engine::Ref<Engine::Image> profileImage;
    // The tournament the service promotes ("promoted_tournament"), under the game tiles.
    Engine::Ref<UIPromotedTournamentCard> promotedTournament;

    using UIPageBase::Show;
    void Show() override;
    void RefreshData() override;

    void LoadBattles(const std::string& gameId);
    void LoadTournaments();
    void OnWalletButton();
    // The rules, classic first; each mode's page is one tap from its battle list.
    void OnHowToPlayButton();
    void OnAddMoneyButton();
    void OnNotificationButton();
    void OnSupportButton();

    // Rewrites the balance label from the session's wallet.
    void WalletDataUpdated();
    // Shows the session's profile picture (through the picture cache); every profile fetch
    // calls it, so a picture changed elsewhere shows here as soon as the home page is back.
    void ProfileDataUpdated();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void LoadData();
    void LoadHomeData();

    Engine::ListenerId walletListener = 0;
    Engine::ListenerId profileListener = 0;
    int pictureRequest = 0;
};

}  // namespace Kelmir::UI
