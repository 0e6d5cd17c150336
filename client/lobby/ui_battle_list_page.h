// UIBattleListPage: the battles of one game mode in the order the service sends them; paid
// battles are left out while real-money games are off. Each visit rebuilds the rows.
// Thread safety: main thread only; REST answers arrive on it.
#pragma once

#include <string>
#include <vector>

#include "client/backend/data_models/battle_info.h"
#include "client/lobby/game_wise_assets.h"
#include "client/lobby/ui_battle_item.h"
#include "client/shell/ui_page_base.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UIBattleListPage : public UIPageBase {
    ENGINE_REFS_EXTENDS(UIBattleListPage, UIPageBase, battleItemTemplate, amountLbl)

public:
    Engine::Ref<UIBattleItem> battleItemTemplate;
    Engine::Ref<Engine::Text> amountLbl;
    std::vector<GameWiseAssets> gameElements;
    std::string gameId;

    using UIPageBase::Show;
    void Show(std::shared_ptr<const UIIntentBase> data) override;

    void LoadBattles(const std::string& gameId);
    void WalletDataUpdated();

    void OnHowToPlayButton();
    void OnProfileButton();
    void OnWalletButton();
    void OnAddMoneyButton();
    void OnHistoryButton();
    void OnSupportButton();
    void OnBackButton() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Routine Populate(std::vector<Networking::DataModels::BattleInfo> battles);

    Engine::ListenerId walletListener = 0;
    Engine::RoutineHandle population;
};

}  // namespace Kelmir::UI
