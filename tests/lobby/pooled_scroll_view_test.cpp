// The recycling list on the manual clock: the pool's size, flings that step one row at a time,
// the end event against a one-request-at-a-time subscriber, and the empty, short and reload
// cases.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/ui_toolkit/pooled_scroll_view.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_factory.h"
#include "tests/support/core/test_app.h"

namespace {

using namespace Kelmir::UI::Utilities;
using Kelmir::Engine::GameObject;
using Kelmir::Engine::UiFactory;
using Kelmir::Testing::TestApp;

struct Record : PoolableBase {
    explicit Record(int i) : index(i) {}
    int index;
};

// Every bind, in order, across all rows.
std::vector<int> bindLog;

class TestRow : public Kelmir::Engine::Component, public IPooledItem {
    ENGINE_REFS(TestRow)

public:
    int bound = -1;
    void SetData(const std::shared_ptr<PoolableBase>& data) override {
        bound = static_cast<const Record&>(*data).index;
        bindLog.push_back(bound);
        gameObject()->SetActive(true);
    }
    void OnClicked() override {}
};

std::shared_ptr<PoolableList> Records(int from, int count) {
    auto list = std::make_shared<PoolableList>();
    for (int i = from; i < from + count; ++i) list->push_back(std::make_shared<Record>(i));
    return list;
}

// A 600 x 1000 list of 120-unit rows: itemHeight 130, pitch 140, a pool of ceil(1000/130)+2 = 10.
struct ListFixture {
    TestApp app;
    PooledScrollView* view = nullptr;

    ListFixture() {
        bindLog.clear();
        auto* canvas = UiFactory::CreateCanvas("Canvas");
        auto* holder = UiFactory::CreateObject(canvas, "Holder");
        UiFactory::Rect(holder)->Place({0.5f, 0.5f}, {0, 0}, {600, 1000});
        view = PooledScrollView::Create(holder, "List");
        auto* row = UiFactory::CreateObject(view->gameObject(), "Row");
        UiFactory::Rect(row)->sizeDelta = {560, 120};
        row->AddComponent<TestRow>();
        row->SetActive(false);
        view->rowTemplate = row;
        app.StepFrames(1);
    }

    void Load(std::shared_ptr<PoolableList> list) {
        view->LoadData(std::move(list));
        app.StepFrames(1);
        bindLog.clear();
    }

    float ContentY() const { return view->contentRectTransform->anchoredPosition.y; }

    // The records the active rows show; fails on a row shown twice or out of its place.
    std::set<int> Window() const {
        std::set<int> shown;
        for (const auto& object : view->itemPool) {
            if (!object->ActiveSelf()) continue;
            int bound = object->GetComponent<TestRow>()->bound;
            EXPECT_TRUE(shown.insert(bound).second) << "record " << bound << " is shown twice";
            auto position = object->GetComponent<Kelmir::Engine::RectTransform>()->anchoredPosition;
            EXPECT_FLOAT_EQ(position.y, view->RowPosition(bound).y) << "record " << bound;
        }
        return shown;
    }

    // Every record whose row overlaps the viewport at the current scroll position.
    std::set<int> ExpectedInView(int count) const {
        std::set<int> want;
        float top = ContentY(), bottom = top + 1000;
        for (int i = 0; i < count; ++i) {
            float rowTop = view->PaddingTop + view->RowPitch() * static_cast<float>(i);
            if (rowTop + 120 > top && rowTop < bottom) want.insert(i);
            if (rowTop > bottom) break;
        }
        return want;
    }

    int RowObjects() const {
        int rows = 0;
        for (auto* child : view->gameObject()->Children())
            if (child->GetComponent<TestRow>()) ++rows;
        return rows;
    }
};

TEST(PooledScrollView, AHundredThousandRecordsUseOnlyThePoolAndAFlingBindsEachRecordOnceInOrder) {
    ListFixture list;
    const int count = 100000;
    list.Load(Records(0, count));
    EXPECT_FLOAT_EQ(list.view->itemHeight, 130);
    EXPECT_EQ(list.view->PoolSize, 10);
    EXPECT_EQ(list.RowObjects(), 10 + 1) << "the pool and the template, whatever the record count";
    EXPECT_FLOAT_EQ(list.view->contentRectTransform->Height(), 140.0f * count + 40);
    EXPECT_EQ(list.Window(), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(list.view->itemPool[0]->name, "pooled _ 0");

    // A fling fast enough to cross hundreds of rows in a frame.
    list.view->scrollRect->velocity = {0, 3000000};
    int lastBound = 9;
    for (int frame = 0; frame < 40 && list.view->scrollRect->velocity.y != 0; ++frame) {
        list.app.StepFrames(1);
        for (int bound : bindLog) {
            ASSERT_EQ(bound, lastBound + 1) << "a record was skipped or bound again on frame " << frame;
            lastBound = bound;
        }
        bindLog.clear();
        std::set<int> shown = list.Window();
        for (int want : list.ExpectedInView(count))
            ASSERT_TRUE(shown.count(want)) << "record " << want << " is in view but not shown";
    }
    EXPECT_GT(lastBound, 2000) << "the fling went far";
    EXPECT_EQ(list.RowObjects(), 11);

    // Back to the top: upward steps, never below record 0.
    list.view->scrollRect->velocity = {0, -60000000};
    for (int frame = 0; frame < 200 && list.ContentY() > 0; ++frame) {
        list.app.StepFrames(1);
        for (int bound : bindLog) ASSERT_GE(bound, 0);
        bindLog.clear();
    }
    list.app.StepSeconds(2);
    EXPECT_EQ(list.view->firstVisibleIndex, 0);
    EXPECT_EQ(list.Window(), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(PooledScrollView, TheEndEventRepeatsOnEveryPassYetAOneAtATimeSubscriberSendsOneRequestPerApproach) {
    ListFixture list;
    list.Load(Records(0, 30));
    int events = 0, requests = 0;
    bool requestRunning = false;
    list.view->OnReachingEnd.AddListener([&] {
        ++events;
        if (requestRunning) return;
        requestRunning = true;
        ++requests;
    });
    EXPECT_EQ(events, 0) << "30 rows of 140 are far from the end at the top";

    // Drag the list slowly to its end: many passes end near it.
    for (int frame = 0; frame < 600 && list.ContentY() < 4240 - 1000 - 1; ++frame) {
        list.view->scrollRect->velocity = {0, 1500};
        list.app.StepFrames(1);
    }
    EXPECT_GT(events, 1) << "level-triggered: each pass near the end raises it";
    EXPECT_EQ(requests, 1);

    // The next page arrives: its rows are bound in place, and the next approach asks again.
    requestRunning = false;
    list.view->AddData(*Records(30, 30));
    EXPECT_FLOAT_EQ(list.view->contentRectTransform->Height(), 140.0f * 60 + 40);
    list.Window();
    for (int frame = 0; frame < 900 && list.ContentY() < 8440 - 1000 - 1; ++frame) {
        list.view->scrollRect->velocity = {0, 1500};
        list.app.StepFrames(1);
    }
    EXPECT_EQ(requests, 2);
    list.app.StepSeconds(3);
    std::set<int> shown = list.Window();
    for (int want : list.ExpectedInView(60)) EXPECT_TRUE(shown.count(want)) << want;
}

TEST(PooledScrollView, ShortEmptyAndReloadedLists) {
    ListFixture list;
    EXPECT_EQ(list.Window(), std::set<int>{}) << "a new list shows nothing";

    list.Load(Records(0, 3));
    EXPECT_EQ(list.Window(), (std::set<int>{0, 1, 2})) << "the other seven rows stay hidden";

    list.Load(Records(0, 0));
    EXPECT_EQ(list.Window(), std::set<int>{});
    EXPECT_FLOAT_EQ(list.view->contentRectTransform->Height(), 40) << "only the two paddings";

    // Scrolled deep into a list, cleared, then a new first page: it starts at its first record.
    list.Load(Records(0, 500));
    list.view->scrollRect->velocity = {0, 40000};
    list.app.StepFrames(20);
    ASSERT_GT(list.view->firstVisibleIndex, 20);
    auto caller = Records(0, 5);
    list.view->ClearData();
    EXPECT_EQ(list.Window(), std::set<int>{});
    list.view->LoadData(caller);
    list.app.StepFrames(1);
    EXPECT_EQ(list.view->dataList, caller) << "the view works on the caller's list";
    EXPECT_FLOAT_EQ(list.ContentY(), 0);
    std::set<int> shown = list.Window();
    EXPECT_EQ(shown, (std::set<int>{0, 1, 2, 3, 4}));
    list.view->ClearData();
    EXPECT_TRUE(caller->empty()) << "cleared in place";

    // A page answer that lands after the list was cleared for a new filter shows nothing.
    list.view->LoadData(Records(0, 5));
    list.view->ClearData();
    list.app.StepFrames(2);
    EXPECT_EQ(list.Window(), std::set<int>{});
}

}  // namespace
