// UIBattleHistoryItem: one finished battle — the player and one opponent with pictures, scores
// (only in the scoring mode) and the winner's mark; the winnings or the entry fee; the game,
// room and date. The border is green for a win and red for a loss. A tap opens the detail.
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <memory>

#include "client/backend/data_models/battle_history_info.h"
#include "client/ui_toolkit/i_pooled_item.h"
#include "engine/core/component.h"
#include "engine/gfx/color.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UIBattleHistoryItem : public Engine::Component, public Utilities::IPooledItem {
    ENGINE_REFS(UIBattleHistoryItem, profileImageSelf, scoreSelf, wonObjectSelf, profileImageOpponent,
                usernameOpponent, scoreOpponent, wonObjectOpponent, date, gameName, roomCode, winningAmount,
                entryAmount, entryAmountObject, winningAmountObject, lostObject, bgBorder, button,
                computerBadgeOpponent)

public:
    std::shared_ptr<Networking::DataModels::BattleHistoryInfo> _info;
    Engine::Ref<Engine::Image> profileImageSelf;
    Engine::Ref<Engine::Text> scoreSelf;
    Engine::Ref<Engine::GameObject> wonObjectSelf;
    Engine::Ref<Engine::Image> profileImageOpponent;
    Engine::Ref<Engine::Text> usernameOpponent;
    // Shown when the service played the opponent's seat (Style::ComputerBadge).
    Engine::Ref<Engine::GameObject> computerBadgeOpponent;
    Engine::Ref<Engine::Text> scoreOpponent;
    Engine::Ref<Engine::GameObject> wonObjectOpponent;
    Engine::Ref<Engine::Text> date;
    Engine::Ref<Engine::Text> gameName;
    Engine::Ref<Engine::Text> roomCode;
    Engine::Ref<Engine::Text> winningAmount;
    Engine::Ref<Engine::Text> entryAmount;
    Engine::Ref<Engine::GameObject> entryAmountObject;
    Engine::Ref<Engine::GameObject> winningAmountObject;
    Engine::Ref<Engine::GameObject> lostObject;
    Engine::Ref<Engine::Image> bgBorder;
    // The row's own button; each copy binds it to itself, under the battle's id for automation.
    Engine::Ref<Engine::Button> button;
    Engine::Gfx::Color greenColor;
    Engine::Gfx::Color redColor;

    void SetData(const std::shared_ptr<Utilities::PoolableBase>& data) override;
    void OnClicked() override;

    // The score label's text: a muted "Score" caption and the number.
    static std::string ScoreText(int score);
    // Whether the battle's mode shows scores (mode "3").
    static bool ShowsScores(const Networking::DataModels::BattleHistoryInfo& info);
    // The player's own entry and the first other one; null when missing.
    static const Networking::DataModels::UserInfo* Own(const Networking::DataModels::BattleHistoryInfo& info);
    static const Networking::DataModels::UserInfo* Opponent(
        const Networking::DataModels::BattleHistoryInfo& info);
    // Puts the picture at `url` on `image` (cached); the placeholder while none arrives. A picture
    // that arrives when `stillWanted` says no (its row shows another record by then) is dropped.
    static void LoadPicture(Engine::Image* image, const std::string& url,
                            std::function<bool()> stillWanted = {});
};

}  // namespace Kelmir::UI
