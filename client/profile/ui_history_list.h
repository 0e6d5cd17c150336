// UIHistoryList: what the two tabs of the game history share — a pooled list loaded page by page
// from the service, restarting at the first page whenever the tab is shown, with a message when
// there is nothing or the service refused. A tab names its operation, its rows and its empty text.
// Thread safety: main thread only; REST answers arrive on it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "client/ui_toolkit/pooled_scroll_view.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UIHistoryList : public Engine::Component {
public:
    Engine::Ref<Utilities::PooledScrollView> pooledScrollView;
    Engine::Ref<Engine::Text> errorMessage;
    // Also the guard against a second request while one runs.
    bool canLoadMore = true;
    int pageNo = 0;

    void Load();
    void OnReachingEnd();

protected:
    using Answer = std::function<void(const std::string&)>;
    // One page the service sent.
    struct HistoryPage {
        std::shared_ptr<Utilities::PoolableList> rows;
        bool hasMore = false;
    };

    // The operation's name for the log.
    virtual std::string OperationName() const = 0;
    // Shown when the first page is empty.
    virtual std::string EmptyMessage() const = 0;
    virtual void RequestPage(int page, Answer onSuccess, Answer onFailed) = 0;
    // The page of an accepted answer; nothing, with the service's message, otherwise.
    virtual std::optional<HistoryPage> ReadPage(const std::string& text, std::string& message) const = 0;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnPage(int page, const std::string& text);
    // Hides the loading screen if this list's first-page load showed it.
    void ReleaseLoading();

    int generation = 0;
    bool showsLoading = false;
    Engine::ListenerId endListener = 0;
};

}  // namespace Kelmir::UI
