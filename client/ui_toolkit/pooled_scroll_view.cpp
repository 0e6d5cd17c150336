// Row recycling for long paged lists.
#include "client/ui_toolkit/pooled_scroll_view.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI::Utilities {

using Engine::GameObject;

namespace {

// Finds the row's binding interface by testing its components in order; the first match wins, and
// a row without one gives null.
IPooledItem* PooledItemOf(GameObject* row) {
    if (!row) return nullptr;
    for (auto* component : row->Components())
        if (auto* item = dynamic_cast<IPooledItem*>(component)) return item;
    return nullptr;
}

}  // namespace

// Builds area, viewport and content as nested objects and puts the view on the content. The three
// references are wired here, so FindParts has only the row height left to work out.
PooledScrollView* PooledScrollView::Create(GameObject* parent, std::string name) {
    auto* area = Engine::UiFactory::CreateObject(parent, std::move(name));
    if (!area) return nullptr;
    Engine::UiFactory::Rect(area)->Stretch();
    // A clear background so that drags between rows still reach the scroll area.
    area->AddComponent<Engine::Image>()->color = Engine::Gfx::Color::Clear();
    auto* viewport = Engine::UiFactory::CreateObject(area, "Viewport");
    Engine::UiFactory::Rect(viewport)->Stretch();
    viewport->AddComponent<Engine::RectMask>();
    auto* content = Engine::UiFactory::CreateObject(viewport, "Content");
    auto* contentRect = Engine::UiFactory::Rect(content);
    // Anchored and pivoted at the top edge, the content grows downwards when its height changes,
    // and its y is 0 at the top and rises as the list scrolls down. ContentY and the window
    // arithmetic rely on this.
    contentRect->anchorMin = {0, 1};
    contentRect->anchorMax = {1, 1};
    contentRect->pivot = {0.5f, 1};
    contentRect->sizeDelta = {0, 0};
    contentRect->anchoredPosition = {0, 0};
    auto* scroll = area->AddComponent<Engine::ScrollRect>();
    scroll->viewport = Engine::UiFactory::Rect(viewport);
    scroll->content = contentRect;
    auto* view = content->AddComponent<PooledScrollView>();
    view->scrollRect = scroll;
    view->contentRectTransform = contentRect;
    view->viewportRectTransform = scroll->viewport;
    return view;
}

// With the default spacing and a template 100 high, itemHeight is 110 and the pitch 120, so row 3
// sits at x 15, y -380.
Engine::Vec2 PooledScrollView::RowPosition(int index) const {
    return {PaddingLeft, -PaddingTop - RowPitch() * static_cast<float>(index)};
}

// Fills in only what is still unset, so references and a row height given beforehand are kept. It
// runs at each build, when the template should be in place.
void PooledScrollView::FindParts() {
    if (!scrollRect) scrollRect = GetComponentInParent<Engine::ScrollRect>(true);
    if (!contentRectTransform) contentRectTransform = GetComponent<Engine::RectTransform>();
    if (!viewportRectTransform && scrollRect) viewportRectTransform = scrollRect->ViewportRect();
    if (itemHeight <= 0 && rowTemplate) {
        if (auto* rect = rowTemplate->GetComponent<Engine::RectTransform>())
            itemHeight = rect->Height() + ItemSpacing;
    }
}

void PooledScrollView::OnEnable() {
    // A build or load cut short by a disable starts again from the beginning.
    if (buildWanted || pendingData) StartBuild();
}

void PooledScrollView::StartBuild() {
    // Noted before the active check, so a request made while the view is disabled is remembered
    // and OnEnable carries it out.
    buildWanted = true;
    if (!IsActiveAndEnabled()) return;
    // An earlier build may still be waiting for the end of its frame; left running, it would add
    // its rows to the same pool.
    StopRoutine(buildRoutine);
    buildRoutine = StartRoutine(BuildAndLoad());
}

// Replaces the pool with rows sized for the current viewport. If there is no usable template it
// stops with poolBuilt false and buildWanted still true, so the next enable tries again and a
// waiting load is kept.
Engine::Routine PooledScrollView::BuildPool() {
    FindParts();
    DestroyPool();
    // The viewport has its laid-out size only at the end of the frame.
    co_await Engine::WaitForEndOfFrame();
    if (itemHeight <= 0 || !rowTemplate) {
        Engine::Log::Error("PooledScrollView: no row template with a height on " + gameObject()->Path());
        co_return;
    }
    float viewportHeight = viewportRectTransform ? viewportRectTransform->Height() : 0;
    // A viewport of 1000 with itemHeight 110 gives 10 rows plus 2, so 12. Dividing by itemHeight
    // rather than the larger pitch errs towards more rows.
    PoolSize = static_cast<int>(std::ceil(viewportHeight / itemHeight)) + 2;
    UpdateContentSize();
    float rowWidth = contentRectTransform ? contentRectTransform->Width() - PaddingLeft - PaddingRight : 0;
    for (int i = 0; i < PoolSize; ++i) {
        GameObject* row = Engine::Instantiate(*rowTemplate, gameObject());
        if (!row) break;
        row->SetActive(false);
        if (auto* rect = row->GetComponent<Engine::RectTransform>()) {
            // Top-left anchors and pivot make anchoredPosition the offset of the row's top-left
            // corner, which is what RowPosition returns.
            rect->anchorMin = rect->anchorMax = rect->pivot = {0, 1};
            if (rowWidth > 0) rect->SetWidth(rowWidth);
            rect->anchoredPosition = RowPosition(i);
        }
        row->name = "pooled _ " + std::to_string(i);
        itemPool.emplace_back(row);
    }
    poolBuilt = true;
    buildWanted = false;
    firstVisibleIndex = 0;
    UpdateVisibleItems();
}

Engine::Routine PooledScrollView::BuildAndLoad() {
    co_await BuildPool();
    if (!poolBuilt || !pendingData) co_return;
    // Until this point the view still works on the old list, and AddData appends to the pending
    // one. Emptying pendingData makes IsReady true and sends later appends to dataList.
    dataList = std::exchange(pendingData, nullptr);
    // A new first page starts at its first record, wherever the old list was scrolled to.
    if (scrollRect) scrollRect->StopMovement();
    // Must come before UpdateVisibleItems, which derives the window from this position and would
    // otherwise move it back to the old place.
    if (contentRectTransform) contentRectTransform->anchoredPosition.y = 0;
    lastUpdateY = 0;
    firstVisibleIndex = 0;
    UpdateContentSize();
    UpdateAllItems();
    // The window is already at record 0, so no row moves; the pass is needed for its check of the
    // end, which lets a short first page ask for more.
    UpdateVisibleItems();
}

void PooledScrollView::DestroyPool() {
    for (auto& row : itemPool)
        if (row) Engine::Destroy(row.get());
    itemPool.clear();
    PoolSize = 0;
    poolBuilt = false;
}

void PooledScrollView::LoadData(std::shared_ptr<PoolableList> newDataList) {
    // Null becomes an empty list because a null pendingData means that no load is waiting.
    pendingData = newDataList ? std::move(newDataList) : std::make_shared<PoolableList>();
    StartBuild();
}

void PooledScrollView::AddData(const PoolableList& newDataList) {
    if (pendingData) {
        // The first page is still waiting for its pool: append behind it.
        pendingData->insert(pendingData->end(), newDataList.begin(), newDataList.end());
        return;
    }
    // This is the list handed to LoadData, so its other holders see it grow too.
    dataList->insert(dataList->end(), newDataList.begin(), newDataList.end());
    // The new height has to be set before the recycling pass, since IsNearEnd measures against it.
    UpdateContentSize();
    UpdateAllItems();
    // A page that leaves the view still near its end (a short or filtered page) asks for the next
    // one at once rather than waiting for the user to drag.
    UpdateVisibleItems();
}

void PooledScrollView::AddData(std::shared_ptr<PoolableBase> newData) {
    if (pendingData) {
        pendingData->push_back(std::move(newData));
        return;
    }
    dataList->push_back(std::move(newData));
    UpdateContentSize();
    UpdateVisibleItems();
}

void PooledScrollView::ClearData() {
    pendingData = nullptr;
    dataList->clear();
    firstVisibleIndex = 0;
    UpdateContentSize();
    UpdateVisibleItems();
    // The pass rebinds only rows that change place, so the others would still show old records if
    // they were not hidden here.
    for (auto& row : itemPool)
        if (row) row->SetActive(false);
}

// Ten records at pitch 120 give 1240 with the default padding; an empty list still has a height of
// 40.
void PooledScrollView::UpdateContentSize() {
    if (!contentRectTransform) return;
    float height = RowPitch() * static_cast<float>(RecordCount()) + PaddingTop + PaddingBottom;
    contentRectTransform->SetHeight(height);
}

void PooledScrollView::UpdateAllItems() {
    for (int k = 0; k < static_cast<int>(itemPool.size()); ++k) {
        int index = firstVisibleIndex + k;
        if (index >= RecordCount()) continue;
        // Rows hidden past the end keep their old place; put them where their record belongs.
        Bind(itemPool[k].get(), index);
    }
}

void PooledScrollView::Bind(GameObject* row, int index) {
    if (!row) return;
    if (index < 0 || index >= RecordCount()) {
        row->SetActive(false);
        return;
    }
    if (auto* rect = row->GetComponent<Engine::RectTransform>()) rect->anchoredPosition = RowPosition(index);
    if (auto* item = PooledItemOf(row)) item->SetData((*dataList)[static_cast<size_t>(index)]);
}

float PooledScrollView::ContentY() const {
    return contentRectTransform ? contentRectTransform->anchoredPosition.y : 0;
}

// Near means within five itemHeights of the last scroll position. For 20 records (height 2440), a
// viewport of 1000 and itemHeight 110, that starts at y 890. Content shorter than the viewport
// counts as near the end from the start.
bool PooledScrollView::IsNearEnd() const {
    if (!contentRectTransform) return false;
    float viewportHeight = viewportRectTransform ? viewportRectTransform->Height() : 0;
    return ContentY() >= contentRectTransform->Height() - viewportHeight - 5 * itemHeight;
}

// Keeps the rule that itemPool[k] belongs to record firstVisibleIndex + k, which UpdateAllItems
// depends on. Each step therefore moves one row between the ends of the pool and shifts the index
// by one.
void PooledScrollView::UpdateVisibleItems() {
    if (itemPool.empty() || RowPitch() <= 0) return;
    lastUpdateDone = false;
    // At y 400 with pitch 120 this is 380 / 120, rounded down to 3. Within the top padding or when
    // pulled above the top it is negative and becomes 0.
    int target = static_cast<int>(std::floor((ContentY() - PaddingTop) / RowPitch()));
    if (target < 0) target = 0;
    // One row at a time, so every record between the old and the new window is bound in turn.
    while (firstVisibleIndex != target) {
        if (firstVisibleIndex < target) {
            Engine::Ref<GameObject> row = itemPool.front();
            itemPool.erase(itemPool.begin());
            itemPool.push_back(row);
            // With 12 rows showing records 0 to 11, the front row goes to the back and takes
            // record 12. The index must be read before the increment below.
            Bind(row.get(), firstVisibleIndex + PoolSize);
            ++firstVisibleIndex;
        } else {
            Engine::Ref<GameObject> row = itemPool.back();
            itemPool.pop_back();
            itemPool.insert(itemPool.begin(), row);
            Bind(row.get(), firstVisibleIndex - 1);
            --firstVisibleIndex;
        }
    }
    if (IsNearEnd()) OnReachingEnd.Invoke();
    lastUpdateDone = true;
}

// Skips the pass while the list is at rest or has moved no more than half an itemHeight since the
// last one made here; the spare rows cover that lag.
void PooledScrollView::LateUpdate() {
    if (!lastUpdateDone || !scrollRect || scrollRect->velocity.y == 0) return;
    float y = ContentY();
    if (std::fabs(y - lastUpdateY) <= itemHeight / 2) return;
    lastUpdateY = y;
    UpdateVisibleItems();
}

}  // namespace Kelmir::UI::Utilities
