#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_manager.h"
#include "tests/engine/core/probe.h"
#include "tests/support/core/log_recorder.h"
#include "tests/support/core/test_app.h"

using namespace Kelmir::Engine;
using Kelmir::Testing::Journal;
using Kelmir::Testing::LogRecorder;
using Kelmir::Testing::Probe;
using Kelmir::Testing::TestApp;
using testing::ElementsAre;

namespace {

// Runs its own per-frame work through routines and the draw and end-of-frame phases.
class PhaseProbe : public Probe {
    ENGINE_REFS(PhaseProbe)

public:
    using Probe::Probe;

protected:
    void Start() override {
        Probe::Start();
        StartRoutine(EveryFrame());
        StartRoutine(EndOfFrames());
    }
    Routine EveryFrame() {
        for (;;) {
            co_await NextFrame();
            Note("routine");
        }
    }
    Routine EndOfFrames() {
        for (;;) {
            co_await WaitForEndOfFrame();
            Note("endOfFrame");
        }
    }
};

TEST(Lifecycle, HooksRunInTheDocumentedOrderAcrossFrames) {
    Journal journal;  // outlives the app, whose teardown still writes to it
    TestApp app;
    app.onDraw = [&] { journal.push_back("draw"); };
    auto* go = GameObject::Create("p");
    go->AddComponent<PhaseProbe>("p", &journal);
    EXPECT_THAT(journal, ElementsAre("p:Awake", "p:OnEnable"));

    journal.clear();
    app.RunFrame(0.01);  // no fixed step owed yet
    EXPECT_THAT(journal, ElementsAre("p:Start", "p:Update", "p:LateUpdate", "draw", "p:endOfFrame"));

    journal.clear();
    app.RunFrame(0.03);  // 0.04 s of game time: two fixed steps of 0.02
    Destroy(go);         // deferred: the object still runs the rest of this frame
    EXPECT_THAT(journal, ElementsAre("p:FixedUpdate", "p:FixedUpdate", "p:Update", "p:routine",
                                     "p:LateUpdate", "draw", "p:endOfFrame"));
    journal.clear();
    app.RunFrame(0.01);
    EXPECT_THAT(journal, ElementsAre("p:Update", "p:routine", "p:LateUpdate", "draw", "p:endOfFrame",
                                     "p:OnDisable", "p:OnDestroy"));
}

TEST(Lifecycle, NestedObjectsEnableAndDisableWithTheirParents) {
    Journal journal;  // outlives the app, whose teardown still writes to it
    TestApp app;
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent);
    auto* hidden = GameObject::Create("hidden", child);
    hidden->SetActive(false);
    for (auto* o : {parent, child, hidden}) o->AddComponent<Probe>(o->name, &journal)->logFrameHooks = false;
    // An object that never was active has not woken up.
    EXPECT_THAT(journal, ElementsAre("parent:Awake", "parent:OnEnable", "child:Awake", "child:OnEnable"));

    journal.clear();
    parent->SetActive(false);
    EXPECT_THAT(journal, ElementsAre("parent:OnDisable", "child:OnDisable"));
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());

    journal.clear();
    hidden->SetActive(true);  // still under an inactive parent
    EXPECT_TRUE(journal.empty());
    parent->SetActive(true);
    EXPECT_THAT(journal, ElementsAre("parent:OnEnable", "child:OnEnable", "hidden:Awake", "hidden:OnEnable"));

    journal.clear();
    child->SetParent(nullptr);  // now a root: still active, no change
    parent->SetActive(false);
    EXPECT_THAT(journal, ElementsAre("parent:OnDisable"));
    journal.clear();
    child->SetParent(parent);  // under the inactive parent again
    EXPECT_THAT(journal, ElementsAre("child:OnDisable", "hidden:OnDisable"));
}

TEST(Lifecycle, ADisabledComponentSkipsFrameHooksAndStartsWhenFirstEnabled) {
    Journal journal;  // outlives the app, whose teardown still writes to it
    TestApp app;
    auto* go = GameObject::Create("go");
    auto* probe = go->AddComponent<Probe>("p", &journal);
    probe->SetEnabled(false);
    app.StepFrames(3);
    EXPECT_THAT(journal, ElementsAre("p:Awake", "p:OnEnable", "p:OnDisable"));

    journal.clear();
    probe->SetEnabled(true);
    app.RunFrame(0.001);  // too short for a fixed step
    EXPECT_THAT(journal, ElementsAre("p:OnEnable", "p:Start", "p:Update", "p:LateUpdate"));
}

TEST(Lifecycle, DestroyIsDeferredAndReferencesEmptyAfterwards) {
    Journal journal;  // outlives the app, whose teardown still writes to it
    LogRecorder log;
    TestApp app;
    auto* root = GameObject::Create("root");
    auto* child = GameObject::Create("child", root);
    auto* never = GameObject::Create("never", root);
    never->SetActive(false);
    child->AddComponent<Probe>("child", &journal)->logFrameHooks = false;
    never->AddComponent<Probe>("never", &journal);
    Ref<GameObject> rootRef = root;
    Ref<Probe> probeRef = child->GetComponent<Probe>();

    journal.clear();
    Destroy(root);
    Destroy(root);  // a second call is reported and ignored
    EXPECT_TRUE(log.Contains(LogLevel::Error, "already being destroyed"));
    EXPECT_TRUE(rootRef);
    EXPECT_TRUE(root->IsDestroying());
    app.RunFrame(0.01);
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(probeRef.get(), nullptr);
    // Only components that woke up get OnDestroy.
    EXPECT_THAT(journal, ElementsAre("child:Start", "child:OnDisable", "child:OnDestroy"));
    EXPECT_TRUE(SceneManager::GetActiveScene()->RootObjects().empty());
}

TEST(Lifecycle, DestroyingOneComponentKeepsTheObject) {
    Journal journal;  // outlives the app, whose teardown still writes to it
    TestApp app;
    auto* go = GameObject::Create("go");
    auto* a = go->AddComponent<Probe>("a", &journal);
    go->AddComponent<Probe>("b", &journal)->logFrameHooks = false;
    a->logFrameHooks = false;
    journal.clear();
    Destroy(a);
    app.RunFrame(0.01);
    EXPECT_THAT(journal, ElementsAre("a:Start", "b:Start", "a:OnDisable", "a:OnDestroy"));
    ASSERT_EQ(go->GetComponents<Probe>().size(), 1u);
    EXPECT_EQ(go->GetComponent<Probe>()->tag, "b");
}

// Changes the tree from inside Update: creates, re-parents and destroys.
class TreeChanger : public Component {
    ENGINE_REFS(TreeChanger)

public:
    Journal* journal = nullptr;
    GameObject* sibling = nullptr;

protected:
    void Update() override {
        auto* made = GameObject::Create("made", gameObject()->Parent());
        made->AddComponent<Probe>("made", journal);
        sibling->SetParent(made);
        Destroy(gameObject());
    }
};

TEST(Lifecycle, TreeChangesDuringAWalkJoinTheNextFrame) {
    Journal journal;  // outlives the app, whose teardown still writes to it
    TestApp app;
    auto* root = GameObject::Create("root");
    auto* changer = GameObject::Create("changer", root)->AddComponent<TreeChanger>();
    changer->journal = &journal;
    changer->sibling = GameObject::Create("sibling", root);
    changer->sibling->AddComponent<Probe>("sibling", &journal);
    app.RunFrame(0.005);  // short frames: no fixed steps in this test
    app.RunFrame(0.005);
    EXPECT_THAT(journal,
                ElementsAre("sibling:Awake", "sibling:OnEnable", "sibling:Start", "made:Awake",
                            "made:OnEnable", "sibling:Update", "sibling:LateUpdate", "made:Start",
                            "made:Update", "sibling:Update", "made:LateUpdate", "sibling:LateUpdate"));
    EXPECT_EQ(root->Find("changer"), nullptr);
    EXPECT_NE(root->Find("made/sibling"), nullptr);
}

class Thrower : public Component {
    ENGINE_REFS(Thrower)

public:
    Ref<GameObject> missing;

protected:
    void Update() override { missing->SetActive(false); }
};

TEST(Lifecycle, AnExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    Journal journal;  // outlives the app, whose teardown still writes to it
    LogRecorder log;
    TestApp app;
    GameObject::Create("a")->AddComponent<Thrower>();
    GameObject::Create("b")->AddComponent<Probe>("b", &journal);
    app.RunFrame(0.01);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Thrower on \"a\".Update raised")) << log.Dump();
    EXPECT_THAT(journal, testing::Contains("b:Update"));
}

struct Marker : Component {
    ENGINE_REFS(Marker)
};
struct OtherMarker : Marker {
    ENGINE_REFS(OtherMarker)
};

TEST(Lifecycle, FindsComponentsOnChildrenAndParents) {
    TestApp app;
    LogRecorder log;
    auto* root = GameObject::Create("root");
    auto* a = GameObject::Create("a", root);
    auto* b = GameObject::Create("b", a);
    auto* off = GameObject::Create("off", root);
    off->SetActive(false);
    auto* deep = b->AddComponent<OtherMarker>();
    auto* hidden = off->AddComponent<Marker>();

    EXPECT_EQ(root->GetComponentInChildren<Marker>(), deep);  // derived types match
    EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 2u);
    EXPECT_EQ(off->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(off->GetComponentInChildren<Marker>(true), hidden);
    EXPECT_EQ(b->GetComponentInParent<Marker>(), deep);
    EXPECT_EQ(deep->GetComponentInParent<OtherMarker>(), deep);
    EXPECT_EQ(a->GetComponentInParent<Marker>(), nullptr);
    EXPECT_EQ(root->Find("a/b"), b);
    EXPECT_EQ(root->Find("off"), off);
    EXPECT_EQ(root->Find("a/x"), nullptr);
    EXPECT_EQ(b->Path(), "root/a/b");
    EXPECT_EQ(deep->TypeName(), "OtherMarker");

    b->SetSiblingIndex(0);
    off->SetAsFirstSibling();
    EXPECT_EQ(root->Child(0), off);
    EXPECT_EQ(a->SiblingIndex(), 1);

    root->SetParent(b);  // a cycle: refused
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot be moved under itself"));
    EXPECT_EQ(root->Parent(), nullptr);
}

}  // namespace
