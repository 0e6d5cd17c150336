// PooledScrollView: a vertical list of any length that keeps only a few row objects alive. It sits
// on the content rectangle of a scroll area; PoolSize copies of the row template (enough to cover
// the viewport, plus two) are moved from one edge of the window to the other as the content
// scrolls and bound to the record that comes into view. Near the end of the content it raises
// OnReachingEnd so the owning page can fetch the next page and append it.
//
// Geometry (content space, y down from the top): row i sits at x = PaddingLeft,
// y = -PaddingTop - pitch * i, where pitch = template height + 2 * ItemSpacing (itemHeight already
// holds one ItemSpacing); the content is pitch * count + PaddingTop + PaddingBottom high.
//
// Calling pattern: on show, ClearData() and request page one; LoadData(records) with its answer;
// on OnReachingEnd, when more pages exist and no request runs, request the next and AddData() it.
// The event is raised on every recycling pass that ends near the end, so the subscriber must
// ignore repeats.
// Thread safety: main thread only. The view owns its row objects (children of the content).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "client/ui_toolkit/i_pooled_item.h"
#include "client/ui_toolkit/poolable_base.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace Kelmir::UI::Utilities {

class PooledScrollView : public Engine::Component {
    ENGINE_REFS(PooledScrollView, rowTemplate, scrollRect, contentRectTransform, viewportRectTransform,
                itemPool)

public:
    // The row every pool object is copied from; one of its components implements IPooledItem.
    // Keep it inactive (it is never shown itself).
    Engine::Ref<Engine::GameObject> rowTemplate;
    float ItemSpacing = 10;
    float PaddingTop = 20;
    float PaddingBottom = 20;
    float PaddingLeft = 15;
    float PaddingRight = 15;
    int PoolSize = 0;
    Engine::Ref<Engine::ScrollRect> scrollRect;
    Engine::Ref<Engine::RectTransform> contentRectTransform;
    Engine::Ref<Engine::RectTransform> viewportRectTransform;
    float itemHeight = 0;
    std::vector<Engine::Ref<Engine::GameObject>> itemPool;
    std::shared_ptr<PoolableList> dataList = std::make_shared<PoolableList>();
    int firstVisibleIndex = 0;
    float lastUpdateY = 0;
    bool lastUpdateDone = true;
    Engine::Event<> OnReachingEnd;

    // Replaces the data with the caller's list (kept, not copied). Returns at once; the rows are
    // bound once the pool has been rebuilt for the current viewport, with the first record at
    // the top.
    void LoadData(std::shared_ptr<PoolableList> newDataList);
    // Appends records, rebinds the rows of the window and runs a recycling pass (which raises
    // OnReachingEnd again when the list is still near its end).
    void AddData(const PoolableList& newDataList);
    // Appends one record and runs a recycling pass.
    void AddData(std::shared_ptr<PoolableBase> newData);
    // Empties the data list in place, goes back to the first record and hides every row. A load
    // still waiting for its pool is dropped.
    void ClearData();

    // Template height plus twice ItemSpacing.
    float RowPitch() const { return itemHeight + ItemSpacing; }
    // The content position of row `index` (its top-left corner).
    Engine::Vec2 RowPosition(int index) const;
    // True once the pool exists and no LoadData is waiting for it.
    bool IsReady() const { return poolBuilt && !pendingData; }

    // A vertical scroll area under `parent` (stretched over it) whose content carries the view.
    // Build the row template under the returned view's object, keep it inactive and set
    // `rowTemplate` before the first frame.
    static PooledScrollView* Create(Engine::GameObject* parent, std::string name);

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    Engine::Routine BuildPool();
    Engine::Routine BuildAndLoad();
    void StartBuild();
    void FindParts();
    void DestroyPool();
    void UpdateContentSize();
    void UpdateAllItems();
    void UpdateVisibleItems();
    // Places the row at `index` and binds it, or hides it when `index` is past the data.
    void Bind(Engine::GameObject* row, int index);
    bool IsNearEnd() const;
    float ContentY() const;
    int RecordCount() const { return static_cast<int>(dataList->size()); }

    std::shared_ptr<PoolableList> pendingData;
    Engine::RoutineHandle buildRoutine;
    bool poolBuilt = false;
    bool buildWanted = true;
};

}  // namespace Kelmir::UI::Utilities
