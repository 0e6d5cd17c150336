// PooledChatView: the support conversation as a recycling list of bubbles of different heights.
// It keeps PoolSize bubble rows (15) and slides them over the messages as the content scrolls.
// Each message is measured once on the reference bubble and its height cached by id, so the
// content height is exact before any bubble shows. Older messages are prepended without moving
// what is on screen; newer ones are appended. Near the top it raises OnReachingTop, near the
// bottom OnReachingEnd (level-triggered while the content moves that way: subscribers ignore
// repeats).
//
// Geometry (content space, y down from the top): message i starts PaddingTop + the sum of
// (height + ItemSpacing) over the messages before it; the content is PaddingTop + PaddingBottom +
// the sum over all messages high.
// Thread safety: main thread only. The view owns its rows (children of childContainer).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "client/backend/data_models/support_chat_message.h"
#include "client/support_chat/ui_chat_item.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace Kelmir::UI::SupportChat {

class PooledChatView : public Engine::Component {
    ENGINE_REFS(PooledChatView, bubbleTemplate, RefHeightCalc, scrollRect, contentRectTransform,
                viewportRectTransform, childContainer, itemPool)

public:
    using Message = Networking::DataModels::SupportChatMessage;
    static constexpr int BuiltPoolSize = 15;
    // Rows kept above the viewport's top, so a short scroll up never shows a gap.
    static constexpr int RowsAbove = 2;
    static constexpr float TopTriggerDistance = 300;

    // The row every pool object is copied from; keep it inactive.
    Engine::Ref<Engine::GameObject> bubbleTemplate;
    // A bubble outside the pool, only for measuring.
    Engine::Ref<UIChatItem> RefHeightCalc;
    float ItemSpacing = 10;
    float PaddingTop = 20;
    float PaddingBottom = 20;
    int PoolSize = 0;
    Engine::Ref<Engine::ScrollRect> scrollRect;
    Engine::Ref<Engine::RectTransform> contentRectTransform;
    Engine::Ref<Engine::RectTransform> viewportRectTransform;
    Engine::Ref<Engine::RectTransform> childContainer;
    // itemPool[k] shows message firstVisibleIndex + k.
    std::vector<Engine::Ref<Engine::GameObject>> itemPool;
    std::vector<Message> dataList;  // sorted by id, oldest first
    int firstVisibleIndex = 0;
    std::map<int, float> idWiseHeight;
    Engine::Event<> OnReachingEnd;
    Engine::Event<> OnReachingTop;

    // Replaces every message and goes to the top; an empty list changes nothing.
    void LoadData(std::vector<Message> newDataList);
    // Adds the messages not held yet; the scroll position stays.
    void AppendData(const std::vector<Message>& newDataList);
    // Adds older messages above, keeping the messages on screen where they are.
    void PrependData(const std::vector<Message>& newDataList);
    // Forgets every message and height, and hides the rows.
    void ClearData();

    float ContentHeight() const;
    // Distance of message `index` from the content's top.
    float MessageTop(int index) const;
    float MessageHeight(int index) const;
    bool IsReady() const { return !itemPool.empty(); }

    // A vertical scroll area under `parent` (stretched over it) whose content carries the view
    // and its row container. Set `bubbleTemplate` and `RefHeightCalc` before the first frame.
    static PooledChatView* Create(Engine::GameObject* parent, const std::string& name);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    Engine::Routine BuildPool();
    void FindParts();
    float Measure(const Message& message);
    void UpdateContentHeight();
    // Moves the window of rows to the messages around the viewport and binds them; `rebind`
    // binds every row even when the window did not move.
    void Refit(bool rebind);
    void ScrollCheck();
    int IndexAt(float contentY) const;
    float ContentY() const;
    void SetContentY(float y);
    bool Contains(int id) const;

    std::vector<float> tops;  // MessageTop of every message, then the end of the last
    float lastY = 0;
};

}  // namespace Kelmir::UI::SupportChat
