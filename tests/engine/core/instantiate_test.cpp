/*
 * Copies object trees with Instantiate and checks what the copy shares with its template.
 * References to objects inside the template must lead to their counterparts in the copy, while
 * references to outside objects stay as they are. The components declare their reference fields
 * with ENGINE_REFS, and the same declaration feeds the lookups by name. Waking is watched too: an
 * active copy wakes during Instantiate, an inactive one when it is first activated.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/instantiate.h"
#include "engine/core/scene_manager.h"
#include "tests/engine/core/probe.h"
#include "tests/support/core/log_recorder.h"
#include "tests/support/core/test_app.h"

using namespace Kelmir::Engine;
using Kelmir::Testing::Journal;
using Kelmir::Testing::LogRecorder;
using Kelmir::Testing::Probe;
using Kelmir::Testing::TestApp;

namespace {

struct Label : Component {
    ENGINE_REFS(Label)
public:
    std::string text;
};

struct UIRow : Component {
    // A reference field has to be listed here to be visited and remapped. `price` is plain data,
    // so it is copied without being listed.
    ENGINE_REFS(UIRow, titleTxt, icon, lobby, labels)
public:
    Ref<Label> titleTxt;
    Ref<GameObject> icon;
    Ref<GameObject> lobby;  // outside the template
    std::vector<Ref<Label>> labels;
    int price = 0;
    // Seen by Awake: the copy is fully wired before it wakes.
    std::string titleSeenOnAwake;

protected:
    // The "<empty>" marker tells an Awake that found no title apart from one that has not run yet.
    void Awake() override { titleSeenOnAwake = titleTxt ? titleTxt->text : "<empty>"; }
};

struct Unique : Component {
    ENGINE_REFS(Unique)
public:
    std::unique_ptr<int> value;  // makes the type impossible to copy
};

TEST(Instantiate, CopiesATemplateWithReferencesRemappedIntoTheCopy) {
    TestApp app;
    auto* lobby = GameObject::Create("Lobby");
    auto* templ = GameObject::Create("RowTemplate", lobby);
    // Switched off before the row is added, so the row's Awake does not run on the template
    // itself.
    templ->SetActive(false);
    auto* title = GameObject::Create("Title", templ)->AddComponent<Label>();
    title->text = "Classic";
    auto* icon = GameObject::Create("Icon", templ);
    auto* row = templ->AddComponent<UIRow>();
    row->titleTxt = title;
    row->icon = icon;
    row->lobby = lobby;
    // One entry inside the template and one null: the first must be remapped, the second must stay
    // null and keep its place.
    row->labels = {title, nullptr};
    row->price = 25;
    auto* list = GameObject::Create("List", lobby);

    // Passing a component copies its whole object with the children and returns the matching
    // component of the copy; `list` becomes the parent.
    UIRow* copy = Instantiate(*row, list);
    ASSERT_NE(copy, nullptr);
    GameObject* copyObject = copy->gameObject();
    EXPECT_EQ(copyObject->Parent(), list);
    EXPECT_EQ(copyObject->name, "RowTemplate");
    EXPECT_FALSE(copyObject->ActiveSelf());  // like its template
    ASSERT_NE(copyObject->Find("Title"), nullptr);

    EXPECT_EQ(copy->titleTxt.get(), copyObject->Find("Title")->GetComponent<Label>());
    EXPECT_NE(copy->titleTxt.get(), title);
    EXPECT_EQ(copy->titleTxt->text, "Classic");
    EXPECT_EQ(copy->icon.get(), copyObject->Find("Icon"));
    EXPECT_EQ(copy->lobby.get(), lobby);  // outside references stay
    ASSERT_EQ(copy->labels.size(), 2u);
    // `titleTxt` and the first label named the same object in the template, so they must also meet
    // in a single object in the copy.
    EXPECT_EQ(copy->labels[0].get(), copy->titleTxt.get());
    EXPECT_FALSE(copy->labels[1]);
    EXPECT_EQ(copy->price, 25);
    // The template is untouched.
    EXPECT_EQ(row->titleTxt.get(), title);

    EXPECT_EQ(copy->titleSeenOnAwake, "");  // an inactive copy has not woken
    copyObject->SetActive(true);
    EXPECT_EQ(copy->titleSeenOnAwake, "Classic");

    // Each copy is independent: destroying one leaves the template and other copies alone.
    auto* second = Instantiate(*templ, list);
    Destroy(copyObject);
    // Destroy is deferred, so a frame has to pass before the child count drops from 2 to 1.
    app.RunFrame(0.01);
    EXPECT_EQ(list->ChildCount(), 1);
    EXPECT_EQ(second->GetComponent<UIRow>()->titleTxt->text, "Classic");
    EXPECT_EQ(row->titleTxt->text, "Classic");
}

TEST(Instantiate, ActiveCopiesWakeAfterTheWholeTreeIsWired) {
    Journal journal;  // outlives the app, whose teardown still writes to it
    TestApp app;
    auto* templ = GameObject::Create("T");
    templ->SetActive(false);
    templ->AddComponent<Probe>("parent", &journal)->logFrameHooks = false;
    GameObject::Create("c", templ)->AddComponent<Probe>("child", &journal)->logFrameHooks = false;
    // Activating the finished template writes its own wake-up lines; they are cleared so that the
    // journal holds just those of the copy.
    templ->SetActive(true);
    journal.clear();
    // With no parent given, the copy becomes a root of the active scene. It has already woken when
    // Instantiate returns, parent before child.
    auto* copy = Instantiate(*templ);
    EXPECT_EQ(copy->Parent(), nullptr);
    EXPECT_EQ(copy->Scene(), SceneManager::GetActiveScene());
    EXPECT_THAT(journal,
                testing::ElementsAre("parent:Awake", "parent:OnEnable", "child:Awake", "child:OnEnable"));
}

TEST(Instantiate, DeclaredFieldsAreFoundByTypeAndNameAndUncopyableComponentsAreReported) {
    TestApp app;
    LogRecorder log;
    auto* templ = GameObject::Create("T");
    auto* row = templ->AddComponent<UIRow>();
    templ->AddComponent<Unique>();
    // The template refers to itself, so the copy must end up referring to itself and not back to
    // the template.
    row->icon = templ;
    EXPECT_EQ(row->TypeName(), "UIRow");
    ASSERT_NE(row->FindRef("icon"), nullptr);
    EXPECT_EQ(row->FindRef("icon")->Target(), templ);
    EXPECT_EQ(row->FindRef("nothing"), nullptr);
    std::vector<std::string> fields;
    row->VisitRefs([&](const RefField& f) { fields.emplace_back(f.field); });
    EXPECT_THAT(fields, testing::ElementsAre("titleTxt", "icon", "lobby"));  // the list is empty

    auto* copy = Instantiate(*templ);
    // The component that cannot be copied is left out and logged, while the rest of the object is
    // still copied.
    EXPECT_EQ(copy->GetComponent<Unique>(), nullptr);
    EXPECT_EQ(copy->GetComponent<UIRow>()->icon.get(), copy);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Unique on \"T\" cannot be copied"));
}

}  // namespace
