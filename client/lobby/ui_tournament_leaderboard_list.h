// UITournamentLeaderboardList: the leaderboard tab of the tournament detail page: the top three
// entries on a podium, then every other entry in a paged recycling list led by the user's own
// entries. It loads its first page whenever it is switched on.
// Thread safety: main thread only; REST answers arrive on it.
#pragma once

#include <vector>

#include "client/backend/data_models/tournament_leaderboard_item.h"
#include "client/lobby/ui_tournament_leaderboard_item.h"
#include "client/ui_toolkit/pooled_scroll_view.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UITournamentLeaderboardList : public Engine::Component {
    ENGINE_REFS(UITournamentLeaderboardList, pooledScrollView, rank1Player, rank2Player, rank3Player,
                errorMessage)

public:
    Engine::Ref<Utilities::PooledScrollView> pooledScrollView;
    Engine::Ref<UITournamentLeaderboardItem> rank1Player;
    Engine::Ref<UITournamentLeaderboardItem> rank2Player;
    Engine::Ref<UITournamentLeaderboardItem> rank3Player;
    Engine::Ref<Engine::Text> errorMessage;
    bool canLoadMore = true;
    int pageNo = 0;
    int tournamentId = 0;

    void SetTournamentId(int id) { tournamentId = id; }
    void UpdateTopPlayers(const std::vector<Networking::DataModels::TournamentLeaderboardItem>& users);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Load();
    void OnReachingEnd();

    Engine::ListenerId endListener = 0;
    int generation = 0;
};

}  // namespace Kelmir::UI
