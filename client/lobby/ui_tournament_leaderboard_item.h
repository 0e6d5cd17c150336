// UITournamentLeaderboardItem: one entry of a tournament's ranking, on the podium or as a row of
// the recycling list: rank, the entry number as an ordinal, name, picture, points and, once the
// result is final, the prize. The user's own entries are marked.
// Thread safety: main thread only.
#pragma once

#include <memory>

#include "client/backend/data_models/tournament_leaderboard_item.h"
#include "client/ui_toolkit/i_pooled_item.h"
#include "engine/core/component.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UITournamentLeaderboardItem : public Engine::Component, public Utilities::IPooledItem {
    ENGINE_REFS(UITournamentLeaderboardItem, selfBase, entryNumber, entryCaption, rankText, amount, username,
                profileImage, entryIcon)

public:
    Networking::DataModels::TournamentLeaderboardItem _info;
    // Optional: shown on the user's own entries.
    Engine::Ref<Engine::GameObject> selfBase;
    Engine::Ref<Engine::Text> entryNumber;
    // Optional: the word "Entry" before the entry number, so that "1st" never reads as a rank;
    // hidden on an empty podium place.
    Engine::Ref<Engine::GameObject> entryCaption;
    Engine::Ref<Engine::Text> rankText;
    Engine::Ref<Engine::Text> amount;
    Engine::Ref<Engine::Text> username;
    Engine::Ref<Engine::Image> profileImage;
    Engine::Ref<Engine::Image> entryIcon;

    void SetData(const std::shared_ptr<Utilities::PoolableBase>& data) override;
    void SetData(const Networking::DataModels::TournamentLeaderboardItem& entry);
    // An empty podium place: no texts, the placeholder picture.
    void Clear();
    void OnClicked() override {}

    // The signed-in user's id, from the session.
    static int OwnUserId();
};

}  // namespace Kelmir::UI
