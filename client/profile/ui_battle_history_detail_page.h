// UIBattleHistoryDetailPage: one finished battle in full — both players with scores, winnings and
// winner marks, the game, room, entry fee and battle id, and the check of its dice recomputed
// from the seeds the service reveals after the match.
// Thread safety: main thread only.
#pragma once

#include <memory>
#include <vector>

#include "client/backend/data_models/battle_history_info.h"
#include "client/shell/ui_page_base.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UIBattleHistoryDetailPage : public UIPageBase {
    ENGINE_REFS_EXTENDS(UIBattleHistoryDetailPage, UIPageBase, profileImageSelf, usernameSelf, scoreSelf,
                        winningAmountSelf, wonObjectsSelf, profileImageOpponent, usernameOpponent,
                        scoreOpponent, winningAmountOpponent, wonObjectsOpponent, date, gameName, roomCode,
                        entryAmount, battleId, scoreObject, diceCheck, computerBadgeOpponent)

public:
    std::shared_ptr<Networking::DataModels::BattleHistoryInfo> _info;
    Engine::Ref<Engine::Image> profileImageSelf;
    Engine::Ref<Engine::Text> usernameSelf;
    Engine::Ref<Engine::Text> scoreSelf;
    Engine::Ref<Engine::Text> winningAmountSelf;
    std::vector<Engine::Ref<Engine::GameObject>> wonObjectsSelf;
    Engine::Ref<Engine::Image> profileImageOpponent;
    Engine::Ref<Engine::Text> usernameOpponent;
    // Shown when the service played the opponent's seat (Style::ComputerBadge).
    Engine::Ref<Engine::GameObject> computerBadgeOpponent;
    Engine::Ref<Engine::Text> scoreOpponent;
    Engine::Ref<Engine::Text> winningAmountOpponent;
    std::vector<Engine::Ref<Engine::GameObject>> wonObjectsOpponent;
    Engine::Ref<Engine::Text> date;
    Engine::Ref<Engine::Text> gameName;
    Engine::Ref<Engine::Text> roomCode;
    Engine::Ref<Engine::Text> entryAmount;
    Engine::Ref<Engine::Text> battleId;
    Engine::Ref<Engine::GameObject> scoreObject;
    // "Dice verified", "Dice check failed at roll N: ...", or that there was nothing to check.
    Engine::Ref<Engine::Text> diceCheck;

    void Show(std::shared_ptr<const UIIntentBase> data) override;
    using UIPageBase::Show;
    void OnBackButton() override;
    void SetData();
};

}  // namespace Kelmir::UI
