// Recycling of chat bubbles over measured message heights.
#include "client/support_chat/pooled_chat_view.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI::SupportChat {

using Engine::GameObject;

namespace {

// Shows a long conversation through a small pool of rows that are moved and bound again as the
// content scrolls. The data calls change dataList, UpdateContentHeight then rebuilds tops from
// heights cached by id, and Refit places and binds the rows; that order matters, since Refit reads
// both. LateUpdate runs ScrollCheck, which refits after movement and raises the paging events.
// Messages may arrive before the pool exists: Refit then does nothing, and BuildPool binds them
// with its closing Refit.
IPooledChatItem* ChatItemOf(GameObject* row) {
    if (!row) return nullptr;
    for (auto* component : row->Components())
        if (auto* item = dynamic_cast<IPooledChatItem*>(component)) return item;
    return nullptr;
}

// Where an id occurs twice, the copy that stood first in the list wins, because the sort is stable
// and unique keeps the first of equals. Ids 5, 3, 5 become 3, 5 with the earlier 5, so a message
// already held is not replaced by one pushed behind it.
void SortAndDedupe(std::vector<PooledChatView::Message>& list) {
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    list.erase(
        std::unique(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.id == b.id; }),
        list.end());
}

}  // namespace

PooledChatView* PooledChatView::Create(GameObject* parent, const std::string& name) {
    auto* area = Engine::UiFactory::CreateObject(parent, name);
    Engine::UiFactory::Rect(area)->Stretch();
    // A clear background so that drags between bubbles still reach the scroll area.
    area->AddComponent<Engine::Image>()->color = Engine::Gfx::Color::Clear();
    auto* viewport = Engine::UiFactory::CreateObject(area, "Viewport");
    Engine::UiFactory::Rect(viewport)->Stretch();
    viewport->AddComponent<Engine::RectMask>();
    auto* content = Engine::UiFactory::CreateObject(viewport, "Content");
    auto* contentRect = Engine::UiFactory::Rect(content);
    // Anchored and pivoted at the top, so a new height extends the content downwards and
    // anchoredPosition.y is 0 when the first message is in view. The horizontal stretch gives it
    // the viewport's width.
    contentRect->anchorMin = {0, 1};
    contentRect->anchorMax = {1, 1};
    contentRect->pivot = {0.5f, 1};
    contentRect->sizeDelta = {0, 0};
    contentRect->anchoredPosition = {0, 0};
    auto* container = Engine::UiFactory::CreateObject(content, "ChildContainer");
    Engine::UiFactory::Rect(container)->Stretch();
    auto* scroll = area->AddComponent<Engine::ScrollRect>();
    scroll->viewport = Engine::UiFactory::Rect(viewport);
    scroll->content = contentRect;
    // The view sits on the content object, which is where the fallbacks in FindParts look from.
    auto* view = content->AddComponent<PooledChatView>();
    view->scrollRect = scroll;
    view->contentRectTransform = contentRect;
    view->viewportRectTransform = scroll->viewport;
    view->childContainer = Engine::UiFactory::Rect(container);
    return view;
}

// Fills only references that are still empty, so what Create or a caller has set stays. Without a
// separate container the rows go directly under the content.
void PooledChatView::FindParts() {
    if (!scrollRect) scrollRect = GetComponentInParent<Engine::ScrollRect>(true);
    if (!contentRectTransform) contentRectTransform = GetComponent<Engine::RectTransform>();
    if (!viewportRectTransform && scrollRect) viewportRectTransform = scrollRect->ViewportRect();
    if (!childContainer) childContainer = contentRectTransform;
}

void PooledChatView::Start() {
    FindParts();
    StartRoutine(BuildPool());
}

Engine::Routine PooledChatView::BuildPool() {
    co_await Engine::WaitForEndOfFrame();
    // On this path the pool stays empty and IsReady stays false; the data calls still store and
    // measure messages, but nothing is shown.
    if (!bubbleTemplate || !childContainer) {
        Engine::Log::Error("PooledChatView: no bubble template on " + gameObject()->Path());
        co_return;
    }
    PoolSize = BuiltPoolSize;
    UpdateContentHeight();
    for (int i = 0; i < PoolSize; ++i) {
        GameObject* row = Engine::Instantiate(*bubbleTemplate, childContainer->gameObject());
        if (!row) break;
        row->SetActive(false);
        if (auto* rect = row->GetComponent<Engine::RectTransform>()) {
            // Top anchor and top pivot let Refit place a row by its message's top alone; the
            // horizontal stretch makes it as wide as the container.
            rect->anchorMin = {0, 1};
            rect->anchorMax = {1, 1};
            rect->pivot = {0.5f, 1};
            rect->sizeDelta.x = 0;
        }
        row->name = bubbleTemplate->name + std::to_string(i);
        itemPool.emplace_back(row);
    }
    firstVisibleIndex = 0;
    Refit(true);
}

// Works only through the bubble settling its height inside SetData, so it can be read straight
// after. The result is kept by id: changed text under the same id keeps its old height until
// LoadData or ClearData empties the cache.
float PooledChatView::Measure(const Message& message) {
    if (auto it = idWiseHeight.find(message.id); it != idWiseHeight.end()) return it->second;
    float height = 0;
    if (RefHeightCalc) {
        auto* rect = RefHeightCalc->gameObject()->GetComponent<Engine::RectTransform>();
        if (rect && contentRectTransform) rect->SetWidth(contentRectTransform->Width());
        // Without this, SetData would return early for an id the reference bubble already holds.
        RefHeightCalc->Reset();
        RefHeightCalc->SetData(message);
        if (rect) height = rect->Height();
    }
    idWiseHeight[message.id] = height;
    return height;
}

// Builds one entry more than there are messages. With the default paddings and spacing, heights 50
// and 80 give tops 20, 80 and 170, and a content height of 190; the last entry includes the
// spacing after the last message.
void PooledChatView::UpdateContentHeight() {
    tops.assign(1, PaddingTop);
    for (const auto& message : dataList) tops.push_back(tops.back() + Measure(message) + ItemSpacing);
    if (contentRectTransform) contentRectTransform->SetHeight(ContentHeight());
}

float PooledChatView::ContentHeight() const {
    float sum = tops.empty() ? PaddingTop : tops.back();
    return sum + PaddingBottom;
}

// An index equal to the message count is valid and gives the end of the last message; anything
// further out gives 0.
float PooledChatView::MessageTop(int index) const {
    if (index < 0 || index >= static_cast<int>(tops.size())) return 0;
    return tops[static_cast<size_t>(index)];
}

float PooledChatView::MessageHeight(int index) const {
    if (index < 0 || index >= static_cast<int>(dataList.size())) return 0;
    auto it = idWiseHeight.find(dataList[static_cast<size_t>(index)].id);
    return it == idWiseHeight.end() ? 0 : it->second;
}

int PooledChatView::IndexAt(float contentY) const {
    if (dataList.empty()) return 0;
    // The last message whose top is at or above the viewport's top.
    auto it = std::upper_bound(tops.begin(), tops.end() - 1, contentY);
    // With tops 20, 80 and 170 the search covers only 20 and 80, as the last entry is an end and
    // not a message. A contentY of 100 gives index 1; a contentY of 0 lies in the top padding,
    // gives -1 and is clamped to 0.
    int index = static_cast<int>(it - tops.begin()) - 1;
    return std::clamp(index, 0, static_cast<int>(dataList.size()) - 1);
}

// Grows as the content moves up, so it is also the distance of the viewport's top from the
// content's top, the same scale as tops.
float PooledChatView::ContentY() const {
    return contentRectTransform ? contentRectTransform->anchoredPosition.y : 0;
}

void PooledChatView::SetContentY(float y) {
    if (contentRectTransform) contentRectTransform->anchoredPosition.y = y;
}

bool PooledChatView::Contains(int id) const {
    auto it = std::lower_bound(dataList.begin(), dataList.end(), id,
                               [](const Message& m, int value) { return m.id < value; });
    return it != dataList.end() && it->id == id;
}

// Picks the window of messages from the scroll position. With 40 messages, 15 rows and message 20
// at the viewport's top, the window starts at 18; near the end it stops at 25, so that no row runs
// past the last message.
void PooledChatView::Refit(bool rebind) {
    if (itemPool.empty()) return;
    const int count = static_cast<int>(dataList.size());
    const int pool = static_cast<int>(itemPool.size());
    int desired = std::clamp(IndexAt(ContentY()) - RowsAbove, 0, std::max(0, count - pool));
    int shift = desired - firstVisibleIndex;
    if (shift != 0) {
        // Rows that left one edge of the window go to the other; the rest keep their message.
        if (std::abs(shift) < pool) {
            // Moving from 16 to 18 rotates by 2: the rows of messages 16 and 17 go to the back and
            // take the two new ones. A shift of a whole pool or more leaves no message in common,
            // so rotating would gain nothing.
            if (shift > 0)
                std::rotate(itemPool.begin(), itemPool.begin() + shift, itemPool.end());
            else
                std::rotate(itemPool.begin(), itemPool.end() + shift, itemPool.end());
        }
        firstVisibleIndex = desired;
        rebind = true;
    }
    if (!rebind) return;
    for (int k = 0; k < pool; ++k) {
        GameObject* row = itemPool[static_cast<size_t>(k)].get();
        if (!row) continue;
        int index = firstVisibleIndex + k;
        // With fewer messages than rows, the surplus rows are hidden.
        if (index >= count) {
            row->SetActive(false);
            continue;
        }
        if (auto* rect = row->GetComponent<Engine::RectTransform>())
            rect->anchoredPosition = {0, -MessageTop(index)};
        if (auto* item = ChatItemOf(row)) item->SetData(dataList[static_cast<size_t>(index)]);
        // Needed even when SetData returns early: a row hidden by a shorter list still holds its
        // id and would otherwise stay hidden.
        row->SetActive(true);
    }
}

void PooledChatView::LoadData(std::vector<Message> newDataList) {
    if (newDataList.empty()) return;
    if (scrollRect) scrollRect->StopMovement();
    SetContentY(0);
    if (childContainer) childContainer->anchoredPosition = {0, 0};
    // Keeps ScrollCheck from taking the jump to the top for movement.
    lastY = 0;
    idWiseHeight.clear();
    dataList = std::move(newDataList);
    SortAndDedupe(dataList);
    firstVisibleIndex = 0;
    UpdateContentHeight();
    // A row bound to an id that is also in the new list would otherwise keep its old content.
    for (auto& row : itemPool)
        if (auto* item = ChatItemOf(row.get())) item->Reset();
    Refit(true);
}

// Newer ids sort behind those held, so the tops of the existing messages, and with them the view,
// do not move. A message already held is skipped, even if its text differs.
void PooledChatView::AppendData(const std::vector<Message>& newDataList) {
    if (newDataList.empty()) return;
    for (const auto& message : newDataList)
        if (!Contains(message.id)) dataList.push_back(message);
    SortAndDedupe(dataList);
    UpdateContentHeight();
    Refit(true);
}

void PooledChatView::PrependData(const std::vector<Message>& newDataList) {
    if (newDataList.empty()) return;
    // The message at the viewport's top stays where the user sees it.
    int anchorId = dataList.empty() ? -1 : dataList[static_cast<size_t>(IndexAt(ContentY()))].id;
    // Must be taken before the list changes. It is negative while the viewport's top lies in the
    // top padding, for example 0 - 20 = -20.
    float anchorOffset = dataList.empty() ? 0 : ContentY() - MessageTop(IndexAt(ContentY()));
    int oldFirstId =
        itemPool.empty() || dataList.empty()
            ? -1
            : dataList[static_cast<size_t>(std::min<int>(firstVisibleIndex, dataList.size() - 1))].id;
    int added = 0;
    for (const auto& message : newDataList) {
        if (Contains(message.id)) continue;
        dataList.push_back(message);
        ++added;
    }
    if (added == 0) return;
    SortAndDedupe(dataList);
    UpdateContentHeight();
    auto indexOf = [this](int id) {
        auto it =
            std::find_if(dataList.begin(), dataList.end(), [id](const Message& m) { return m.id == id; });
        return it == dataList.end() ? -1 : static_cast<int>(it - dataList.begin());
    };
    // The rows keep their messages: the window's first index follows its message.
    if (oldFirstId >= 0) firstVisibleIndex = std::max(0, indexOf(oldFirstId));
    if (anchorId >= 0) {
        // If the message at the top moves from 80 to 380 and the offset was 20, the content goes
        // from 100 to 400.
        float y = MessageTop(indexOf(anchorId)) + anchorOffset;
        // Shifted by the same amount, so that ScrollCheck sees only the movement that did not come
        // from this correction.
        lastY += y - ContentY();
        SetContentY(y);
    }
    Refit(true);
}

void PooledChatView::ClearData() {
    for (auto& row : itemPool) {
        if (auto* item = ChatItemOf(row.get())) item->Reset();
        // Hidden at once: the next conversation never shows the last one's bubbles.
        if (row) row->SetActive(false);
    }
    idWiseHeight.clear();
    dataList.clear();
    firstVisibleIndex = 0;
    UpdateContentHeight();
    Refit(true);
}

void PooledChatView::ScrollCheck() {
    const float y = ContentY();
    const float moved = y - lastY;
    lastY = y;
    const float velocity = scrollRect ? scrollRect->velocity.y : 0;
    if (moved == 0 && velocity == 0) return;
    Refit(false);
    // Only the player's scrolling asks for more: a programmatic jump or the animation to the
    // bottom moves the content without a velocity.
    const bool byPlayer = velocity != 0 || (scrollRect && scrollRect->IsDragging());
    if (!byPlayer) return;
    // Positive means towards newer messages. During a drag without velocity, the distance moved
    // since the last frame decides.
    const float direction = velocity != 0 ? velocity : moved;
    const float viewport = viewportRectTransform ? viewportRectTransform->Height() : 0;
    // y is the viewport's top, so this fires once less than half a viewport remains below. With a
    // viewport of 800 and content of 3000 it starts at 1800, where 400 are left.
    if (direction > 0 && y >= ContentHeight() - 1.5f * viewport) OnReachingEnd.Invoke();
    if (direction < 0 && y <= TopTriggerDistance) OnReachingTop.Invoke();
}

void PooledChatView::LateUpdate() {
    ScrollCheck();
}

}  // namespace Kelmir::UI::SupportChat
