// Paging of a game history tab.
#include "client/profile/ui_history_list.h"

#include "client/shell/ui_loading_screen.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Kelmir::UI {

using Engine::Log;

namespace {

// Loads a history tab page by page. OnEnable starts again at page 0 and OnReachingEnd moves to the
// next page; both go through Load, which numbers the request, and OnPage puts the rows into the
// view. The derived list supplies the request, the parsing and the texts.
void HideLoading() {
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Hide();
}

}  // namespace

void UIHistoryList::Start() {
    if (!pooledScrollView) return;
    Engine::Ref<UIHistoryList> self(this);
    endListener = pooledScrollView->OnReachingEnd.AddListener([self] {
        if (self) self->OnReachingEnd();
    });
}

void UIHistoryList::OnDestroy() {
    if (pooledScrollView && endListener) pooledScrollView->OnReachingEnd.RemoveListener(endListener);
}

void UIHistoryList::OnEnable() {
    pageNo = 0;
    canLoadMore = true;
    Load();
}

void UIHistoryList::OnReachingEnd() {
    if (!canLoadMore) return;
    ++pageNo;
    Load();
}

void UIHistoryList::Load() {
    if (!canLoadMore) return;
    // Closed before the request goes out, so reaching the end again while it runs does not ask
    // twice; OnPage reopens it if more rows follow.
    canLoadMore = false;
    const int page = pageNo;
    // If the tab is shown as request 1 and shown again as request 2, answer 1 finds generation at
    // 2 and is dropped.
    const int request = ++generation;
    if (page == 0 && UILoadingScreen::Instance) UILoadingScreen::Instance->Show();
    Engine::Ref<UIHistoryList> self(this);
    // Copied here so the failure handler can log it without needing the list.
    const std::string operation = OperationName();
    RequestPage(
        page,
        [self, page, request](const std::string& text) {
            HideLoading();
            // A tab shown again meanwhile asked afresh; this answer is stale.
            if (self && request == self->generation) self->OnPage(page, text);
        },
        [operation](const std::string& message) {
            Log::Error(operation + " failed : " + message);
            HideLoading();
        });
}

void UIHistoryList::OnPage(int page, const std::string& text) {
    std::string message;
    auto data = ReadPage(text, message);
    if (!data) {
        Log::Info(OperationName() + " refused: " + message);
        if (errorMessage) {
            errorMessage->text = message;
            errorMessage->gameObject()->SetActive(true);
        }
        return;
    }
    if (errorMessage) errorMessage->gameObject()->SetActive(false);
    // The first page replaces the rows of an earlier visit; later pages are appended.
    if (page == 0) {
        if (errorMessage) {
            errorMessage->text = EmptyMessage();
            errorMessage->gameObject()->SetActive(data->rows->empty());
        }
        if (pooledScrollView) {
            pooledScrollView->ClearData();
            pooledScrollView->LoadData(data->rows);
        }
    } else if (pooledScrollView) {
        pooledScrollView->AddData(*data->rows);
    }
    canLoadMore = data->hasMore;
}

}  // namespace Kelmir::UI
