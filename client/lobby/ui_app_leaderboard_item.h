// UIAppLeaderboardItem: one standing of the app leaderboard (the own row, a podium place or a
// list row): rank, name, winnings and picture. As a list row it is a pooled item.
// Thread safety: main thread only.
#pragma once

#include <memory>

#include "client/backend/data_models/leaderboard_item_info.h"
#include "client/ui_toolkit/i_pooled_item.h"
#include "engine/core/component.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UIAppLeaderboardItem : public Engine::Component, public Utilities::IPooledItem {
    ENGINE_REFS(UIAppLeaderboardItem, rankText, amount, username, profileImage)

public:
    Networking::DataModels::LeaderboardItemInfo _info;
    Engine::Ref<Engine::Text> rankText;
    Engine::Ref<Engine::Text> amount;
    Engine::Ref<Engine::Text> username;
    Engine::Ref<Engine::Image> profileImage;

    void SetData(const Networking::DataModels::LeaderboardItemInfo& info);
    void SetData(const std::shared_ptr<Utilities::PoolableBase>& data) override;
    void OnClicked() override {}
    void Clear();

private:
    int pictureRequest = 0;  // the newest picture asked for; older answers are dropped
};

}  // namespace Kelmir::UI
