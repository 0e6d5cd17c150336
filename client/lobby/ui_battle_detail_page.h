// UIBattleDetailPage: one battle with its fee, prizes, prize pool and players waiting, and how the
// entry fee would be taken from the user's balances (from the service's start data). Confirm &
// Play hands the start data to the session and switches to the match; back from the match the
// page loads fresh start data once.
// Thread safety: main thread only; REST answers arrive on it.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "client/backend/data_models/battle_info.h"
#include "client/backend/data_models/start_battle_game_data.h"
#include "client/lobby/game_wise_assets.h"
#include "client/lobby_socket/i_lobby_data.h"
#include "client/shell/ui_page_base.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UIBattleDetailPage : public UIPageBase, public Networking::Lobby::ILobbyData {
    ENGINE_REFS_EXTENDS(UIBattleDetailPage, UIPageBase, entryFee, prizePool, entryFeeBtn, WinAmountRank1,
                        WinAmountRank2, fromMainBal, fromWinBal, fromBonusBal, fromCashbackBal, totalFee,
                        onlinePlayers, feeSplit, deductionDetails, confirmAndPlayButton, computerPlayers)

public:
    Networking::DataModels::BattleInfo _battleInfo;
    std::shared_ptr<Networking::DataModels::StartBattleGameData> startGameData;
    bool needRefresh = false;
    Engine::Ref<Engine::Text> entryFee;
    Engine::Ref<Engine::Text> prizePool;
    Engine::Ref<Engine::Text> entryFeeBtn;
    Engine::Ref<Engine::Text> WinAmountRank1;
    Engine::Ref<Engine::Text> WinAmountRank2;
    Engine::Ref<Engine::Text> fromMainBal;
    Engine::Ref<Engine::Text> fromWinBal;
    Engine::Ref<Engine::Text> fromBonusBal;
    Engine::Ref<Engine::Text> fromCashbackBal;
    Engine::Ref<Engine::Text> totalFee;
    Engine::Ref<Engine::Text> onlinePlayers;
    // Where the entry fees go: what the seats collect, what the prizes pay out, the platform's fee.
    Engine::Ref<Engine::Text> feeSplit;
    Engine::Ref<Engine::GameObject> deductionDetails;
    Engine::Ref<Engine::Button> confirmAndPlayButton;
    // Whether the service may seat computer players in this battle (hidden for one-seat battles).
    Engine::Ref<Engine::Text> computerPlayers;
    std::vector<GameWiseAssets> gameElements;

    using UIPageBase::Show;
    void Show(std::shared_ptr<const UIIntentBase> data) override;
    void OnPlayButton();
    // Opens the rules of this battle's mode.
    void OnHowToPlayButton();
    void OnBackButton() override;
    void OnLobbyData(const Networking::DataModels::LobbyData& data) override;

    // The sum of the prizes; an amount that is not a number counts as 0.
    static float PrizePool(const Networking::DataModels::BattleInfo& battle);
    // "2 players × ₹10 = ₹20 · prizes ₹17 · platform fee ₹3"; empty for a free battle or when a
    // prize is not a number (a split that does not add up is never shown).
    static std::string FeeSplitText(const Networking::DataModels::BattleInfo& battle);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void loadData();
    void SetData();
};

}  // namespace Kelmir::UI
