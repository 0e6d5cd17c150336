// UIBattleHistoryList: the battles tab of the game history — a pooled list loaded page by page
// from the service, restarting at the first page whenever the tab is shown, with a message when
// there is nothing or the service refused.
// Thread safety: main thread only; REST answers arrive on it.
#pragma once

#include "client/ui_toolkit/pooled_scroll_view.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UIBattleHistoryList : public Engine::Component {
    ENGINE_REFS(UIBattleHistoryList, pooledScrollView, errorMessage)

public:
    Engine::Ref<Utilities::PooledScrollView> pooledScrollView;
    Engine::Ref<Engine::Text> errorMessage;
    // Also the guard against a second request while one runs.
    bool canLoadMore = true;
    int pageNo = 0;

    void Load();
    void OnReachingEnd();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    int generation = 0;
    Engine::ListenerId endListener = 0;
};

}  // namespace Kelmir::UI
