// UIPromotedTournamentCard: the tournament the service promotes on the home page (the first of
// "promoted_tournament" that has not ended): its tag, prize pool, entry fee and a live countdown.
// A tap opens its detail page; while none is promoted the plain tournaments button stands in its
// place.
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "client/backend/data_models/tournament_info.h"
#include "engine/core/component.h"
#include "engine/gfx/color.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UIPromotedTournamentCard : public Engine::Component {
    ENGINE_REFS(UIPromotedTournamentCard, tagText, prizePool, entryFee, endDateTime, endsCaption, button,
                plainButton)

public:
    // The tournament shown, if any.
    std::optional<Networking::DataModels::TournamentInfo> _info;
    Engine::Ref<Engine::Text> tagText;
    Engine::Ref<Engine::Text> prizePool;
    Engine::Ref<Engine::Text> entryFee;
    Engine::Ref<Engine::Text> endDateTime;
    Engine::Ref<Engine::GameObject> endsCaption;
    // The card's own button, bound to OnClicked.
    Engine::Ref<Engine::Button> button;
    // Shown instead of the card while no tournament is promoted.
    Engine::Ref<Engine::GameObject> plainButton;
    Engine::Gfx::Color redColor = Engine::Gfx::Color::Rgb(0xE53935);
    Engine::Gfx::Color defaultColor = Engine::Gfx::Color::Rgb(0xFFC700);
    int64_t _remainingTime = 0;

    // Shows the first promoted tournament that has not ended, or hides the card.
    void SetData(const std::vector<Networking::DataModels::TournamentInfo>& promoted);
    // Opens the tournament's detail page.
    void OnClicked();

protected:
    void Update() override;

private:
    bool ended = false;
};

}  // namespace Kelmir::UI
