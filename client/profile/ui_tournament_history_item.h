// UITournamentHistoryItem: one tournament the player took part in — the player's rank and
// entries played, the winnings or the entry fee, the prize places and the end date. A tap opens
// the tournament's detail page.
// Thread safety: main thread only.
#pragma once

#include <memory>

#include "client/backend/data_models/tournament_info.h"
#include "client/ui_toolkit/i_pooled_item.h"
#include "engine/core/component.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UITournamentHistoryItem : public Engine::Component, public Utilities::IPooledItem {
    ENGINE_REFS(UITournamentHistoryItem, profileImageSelf, rankSelf, playedEntries, wonObjectSelf, date,
                maxWinners, winningAmount, entryAmount, entryAmountObject, winningAmountObject, lostObject,
                button)

public:
    std::shared_ptr<Networking::DataModels::TournamentInfo> _info;
    Engine::Ref<Engine::Image> profileImageSelf;
    Engine::Ref<Engine::Text> rankSelf;
    Engine::Ref<Engine::Text> playedEntries;
    Engine::Ref<Engine::GameObject> wonObjectSelf;
    Engine::Ref<Engine::Text> date;
    Engine::Ref<Engine::Text> maxWinners;
    Engine::Ref<Engine::Text> winningAmount;
    Engine::Ref<Engine::Text> entryAmount;
    Engine::Ref<Engine::GameObject> entryAmountObject;
    Engine::Ref<Engine::GameObject> winningAmountObject;
    Engine::Ref<Engine::GameObject> lostObject;
    // The row's own button; each copy binds it to itself, under the tournament's id.
    Engine::Ref<Engine::Button> button;

    void SetData(const std::shared_ptr<Utilities::PoolableBase>& data) override;
    void OnClicked() override;
};

}  // namespace Kelmir::UI
