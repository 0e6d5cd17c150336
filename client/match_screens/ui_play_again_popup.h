// UIPlayAgainPopup: another match of the battle just played, from its result screen. It fetches
// the battle's start data ("game/start", which costs nothing), shows the entry fee and where it is
// taken from, as the battle's detail page does, and on Confirm & Play starts the new match in a
// fresh gameplay scene; the fee is taken when the game server redeems the new token.
// Ownership: a component of the popup object on the result screen (inactive until the start data
// is in). Thread safety: main thread only.
#pragma once
#include <memory>

#include "client/backend/data_models/start_battle_game_data.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace Kelmir::Ludo::Gameplay::UI {

class UIPlayAgainPopup : public Engine::Component {
    ENGINE_REFS(UIPlayAgainPopup, entryFee, fromMainBal, fromWinBal, fromBonusBal, fromCashbackBal, totalFee,
                entryFeeBtn, confirmAndPlayButton)

public:
    Engine::Ref<Engine::Text> entryFee;
    Engine::Ref<Engine::Text> fromMainBal;
    Engine::Ref<Engine::Text> fromWinBal;
    Engine::Ref<Engine::Text> fromBonusBal;
    Engine::Ref<Engine::Text> fromCashbackBal;
    Engine::Ref<Engine::Text> totalFee;
    Engine::Ref<Engine::Text> entryFeeBtn;
    Engine::Ref<Engine::Button> confirmAndPlayButton;

    // The start data of the next match, once fetched for the battle being offered.
    std::shared_ptr<Networking::DataModels::StartBattleGameData> startGameData;

    // Fetches the start data of `battleId` and shows the fee; a refusal (no balance, a battle
    // withdrawn) or a failed request is shown as a toast and the popup stays closed.
    void Open(int battleId);
    void OnConfirmAndPlayButton();
    void OnCancelButton();

    // The battle of the match the gameplay scene played: the one its start data named, else the
    // one its room named; 0 when neither is known.
    static int PlayedBattleId();

private:
    void SetData();
    // The battle a request is out for; 0 when none is.
    int requestedBattle = 0;
};

}  // namespace Kelmir::Ludo::Gameplay::UI
