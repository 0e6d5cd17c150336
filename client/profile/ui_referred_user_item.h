// UIReferredUserItem: one user who signed up with the player's code — name, picture, sign-up
// date, and the state of their first deposit and of the reward.
// Thread safety: main thread only.
#pragma once

#include <memory>

#include "client/backend/data_models/referral_item_info.h"
#include "client/ui_toolkit/i_pooled_item.h"
#include "engine/core/component.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UIReferredUserItem : public Engine::Component, public Utilities::IPooledItem {
    ENGINE_REFS(UIReferredUserItem, profilePic, nameText, amount, onboardedDate, depositDate, rewardDate,
                depositPending, rewardPending)

public:
    Networking::DataModels::ReferralItemInfo _info;
    Engine::Ref<Engine::Image> profilePic;
    Engine::Ref<Engine::Text> nameText;
    Engine::Ref<Engine::Text> amount;
    Engine::Ref<Engine::Text> onboardedDate;
    Engine::Ref<Engine::Text> depositDate;
    Engine::Ref<Engine::Text> rewardDate;
    Engine::Ref<Engine::GameObject> depositPending;
    Engine::Ref<Engine::GameObject> rewardPending;

    void SetData(const Networking::DataModels::ReferralItemInfo& info);
    void SetData(const std::shared_ptr<Utilities::PoolableBase>& data) override;
    void OnClicked() override {}

private:
    int pictureRequest = 0;
};

}  // namespace Kelmir::UI
