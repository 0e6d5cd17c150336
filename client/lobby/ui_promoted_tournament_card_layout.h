// Layout of the home page's promoted tournament card.
#pragma once

#include "client/lobby/ui_promoted_tournament_card.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

class HomePage;

// A purple card `top` below the parent's top: the tag and the countdown, the prize pool, the entry
// fee and "See all", which opens the tournament list through the home page. Starts inactive.
UIPromotedTournamentCard* BuildUIPromotedTournamentCard(Engine::GameObject* parent, HomePage* page,
                                                        float top);

}  // namespace Kelmir::UI
