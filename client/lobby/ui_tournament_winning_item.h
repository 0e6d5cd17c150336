// UITournamentWinningItem: one row of a tournament's prize table: a single rank with its medal
// ("Rank 1") or a range of ranks ("Rank 4 to 10"), and the amount.
// Thread safety: main thread only.
#pragma once

#include <vector>

#include "client/backend/data_models/tournament_winning_item.h"
#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UITournamentWinningItem : public Engine::Component {
    ENGINE_REFS(UITournamentWinningItem, rankBases, rankHolder, rankNumber, rankText, amount)

public:
    static constexpr float SingleRankWidth = 48;
    static constexpr float RankRangeWidth = 100;

    Networking::DataModels::TournamentWinningItem _info;
    // Medal backgrounds for ranks 1, 2, 3 ... in order.
    std::vector<Engine::Ref<Engine::GameObject>> rankBases;
    Engine::Ref<Engine::RectTransform> rankHolder;
    Engine::Ref<Engine::Text> rankNumber;
    Engine::Ref<Engine::Text> rankText;
    Engine::Ref<Engine::Text> amount;

    void SetData(const Networking::DataModels::TournamentWinningItem& prize);
};

}  // namespace Kelmir::UI
