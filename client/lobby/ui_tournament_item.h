// UITournamentItem: one row of the tournament list, recycled by the list's PooledScrollView:
// prize pool, entry fee, tag, how full it is, winners, entries per user and a live countdown to
// its end. A tap opens the tournament's detail page.
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "client/backend/data_models/tournament_info.h"
#include "client/ui_toolkit/i_pooled_item.h"
#include "engine/core/component.h"
#include "engine/gfx/color.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UITournamentItem : public Engine::Component, public Utilities::IPooledItem {
    ENGINE_REFS(UITournamentItem, prizePool, entryFee, endDateTime, tagText, tagObject, filledText,
                totalWinners, allowedEntries, entriesSlider, button, endsCaption, entryFeeObject,
                resultObject)

public:
    Networking::DataModels::TournamentInfo _Info;
    Engine::Ref<Engine::Text> prizePool;
    Engine::Ref<Engine::Text> entryFee;
    Engine::Ref<Engine::Text> endDateTime;
    Engine::Ref<Engine::Text> tagText;
    // The badge holding `tagText`.
    Engine::Ref<Engine::GameObject> tagObject;
    Engine::Ref<Engine::Text> filledText;
    Engine::Ref<Engine::Text> totalWinners;
    Engine::Ref<Engine::Text> allowedEntries;
    Engine::Ref<Engine::Slider> entriesSlider;
    // The row's own button; bound to OnClicked under the tournament's id at each bind.
    Engine::Ref<Engine::Button> button;
    // Optional. While it runs: the "Ends in" caption and the fee; once it has ended: its result
    // offered in the fee's place, and "Ended" where the countdown stood.
    Engine::Ref<Engine::GameObject> endsCaption;
    Engine::Ref<Engine::GameObject> entryFeeObject;
    Engine::Ref<Engine::GameObject> resultObject;
    // Whether the row shows its tournament as ended.
    bool ended = false;
    Engine::Gfx::Color redColor = Engine::Gfx::Color::Rgb(0xE53935);
    Engine::Gfx::Color defaultColor = Engine::Gfx::Color::Rgb(0xFFC700);
    int64_t _remainingTime = 0;

    void SetData(const std::shared_ptr<Utilities::PoolableBase>& data) override;
    void UpdateData() {}
    void OnClicked() override;
    void UpdateRemainingTimer(int64_t endTime);

protected:
    void Update() override;

private:
    void ShowEnded(bool isEnded);
};

}  // namespace Kelmir::UI
