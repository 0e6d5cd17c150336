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

void UIHistoryList::OnDisable() {
    // A hidden tab's answer in flight is stale; the loading screen it showed is not its to keep.
    ++generation;
    ReleaseLoading();
}

void UIHistoryList::ReleaseLoading() {
    if (!showsLoading) return;
    showsLoading = false;
    HideLoading();
}

void UIHistoryList::OnReachingEnd() {
    if (!canLoadMore) return;
    ++pageNo;
    Load();
}

void UIHistoryList::Load() {
    if (!canLoadMore) return;
    canLoadMore = false;
    const int page = pageNo;
    const int request = ++generation;
    if (page == 0 && UILoadingScreen::Instance) {
        UILoadingScreen::Instance->Show();
        showsLoading = true;
    }
    Engine::Ref<UIHistoryList> self(this);
    const std::string operation = OperationName();
    // Only the answer to the list's latest request ends its loading: a stale one (the tab was
    // hidden or shown again meanwhile) must not hide a loading screen another load still needs.
    RequestPage(
        page,
        [self, page, request](const std::string& text) {
            if (!self || request != self->generation) return;
            self->ReleaseLoading();
            self->OnPage(page, text);
        },
        [self, request, operation](const std::string& message) {
            Log::Error(operation + " failed : " + message);
            if (self && request == self->generation) self->ReleaseLoading();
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
