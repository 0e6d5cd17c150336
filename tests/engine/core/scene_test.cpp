/*
 * Checks how scenes are loaded, unloaded and switched by comparing a journal of strings with the
 * exact order expected. The fixture registers three scene builders and a load listener that append
 * to one journal, and Page adds its own lines when it awakes and is destroyed. A load or unload is
 * a request, so the tests run a frame to have it carried out and then read the scene list and the
 * journal. Clearing the journal between steps limits an expectation to what happened since.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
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

// Reports in Awake what the builder set after adding it.
struct Page : Component {
    ENGINE_REFS(Page)
public:
    std::string title;
    // Not owned. It stays null until the builder assigns it, and both hooks dereference it without
    // a check, so a Page needs its journal before Awake runs.
    Journal* journal = nullptr;

protected:
    void Awake() override { journal->push_back("awake " + title); }
    void OnDestroy() override { journal->push_back("destroy " + title); }
};

class Scenes : public testing::Test {
protected:
    void SetUp() override {
        for (std::string name : {"Init", "Main", "Ludo"}) {
            // The builder runs later, when the scene is loaded, so name is captured by value; the
            // loop variable is gone by then.
            SceneManager::RegisterScene(name, [this, name](Scene& scene) {
                journal.push_back("build " + name);
                auto* root = scene.CreateObject(name + "Root");
                auto* page = root->AddComponent<Page>();
                page->journal = &journal;
                page->title = name;                  // set after AddComponent: Awake must still see it
                GameObject::Create(name + "Extra");  // lands in the scene being built
            });
        }
        listener = SceneManager::onSceneLoaded.AddListener([this](Scene& scene, LoadSceneMode mode) {
            journal.push_back("loaded " + scene.Name() +
                              (mode == LoadSceneMode::Single ? " single" : " additive"));
        });
    }
    // Keeps the order LoadedScenes gives. The tests compare with ElementsAre, so the order counts
    // as well as the names.
    std::vector<std::string> SceneNames() {
        std::vector<std::string> names;
        for (auto* s : SceneManager::LoadedScenes()) names.push_back(s->Name());
        return names;
    }

    Journal journal;  // outlives the app, whose teardown still writes to it
    TestApp app;
    ListenerId listener = 0;
};

// Each block starts from the scenes the block before it left loaded, so the blocks cannot be
// reordered on their own.
TEST_F(Scenes, SingleAndAdditiveLoadsAndUnloads) {
    // A fresh app starts with this one scene. It holds no Page, so its replacement by Init leaves
    // no destroy line in the journal.
    EXPECT_THAT(SceneNames(), ElementsAre("Untitled"));
    EXPECT_TRUE(SceneManager::LoadScene("Init"));
    EXPECT_THAT(SceneNames(), ElementsAre("Untitled"));  // carried out at the end of the frame
    app.RunFrame(0.01);
    EXPECT_THAT(SceneNames(), ElementsAre("Init"));
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Init");
    ASSERT_EQ(SceneManager::GetActiveScene()->RootCount(), 2);
    EXPECT_NE(SceneManager::GetActiveScene()->Find("InitRoot"), nullptr);
    EXPECT_THAT(journal, ElementsAre("build Init", "awake Init", "loaded Init single"));

    journal.clear();
    SceneManager::LoadScene("Main", LoadSceneMode::Additive);
    app.RunFrame(0.01);
    EXPECT_THAT(SceneNames(), ElementsAre("Init", "Main"));
    // An additive load leaves the active scene as it was. After the explicit switch, an object
    // created without a parent lands in Main.
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Init");
    EXPECT_TRUE(SceneManager::SetActiveScene(SceneManager::GetSceneByName("Main")));
    EXPECT_EQ(GameObject::Create("made")->Scene()->Name(), "Main");

    SceneManager::UnloadScene("Init");
    app.RunFrame(0.01);
    EXPECT_THAT(SceneNames(), ElementsAre("Main"));
    EXPECT_THAT(journal, ElementsAre("build Main", "awake Main", "loaded Main additive", "destroy Init"));

    journal.clear();
    SceneManager::LoadScene("Ludo", LoadSceneMode::Additive);
    // One frame carries out both requests in the order made: Ludo is built and announced in full,
    // then Main and Ludo are destroyed before Init is built.
    SceneManager::LoadScene("Init");  // in the same frame: after Ludo, and replaces everything
    app.RunFrame(0.01);
    EXPECT_THAT(SceneNames(), ElementsAre("Init"));
    EXPECT_THAT(journal, ElementsAre("build Ludo", "awake Ludo", "loaded Ludo additive", "destroy Main",
                                     "destroy Ludo", "build Init", "awake Init", "loaded Init single"));
}

TEST_F(Scenes, SurvivingObjectsOutliveSingleLoads) {
    SceneManager::LoadScene("Init");
    app.RunFrame(0.01);
    auto* keeper = GameObject::Create("APIManager");
    auto* probe = keeper->AddComponent<Probe>("keeper", &journal);
    // Update lines would break the exact match below; Start is still logged.
    probe->logFrameHooks = false;
    DontDestroyOnLoad(keeper);
    // A Ref turns false once its object is destroyed, so it can be tested after the load, which a
    // raw pointer could not.
    Ref<GameObject> initRoot = SceneManager::GetActiveScene()->Find("InitRoot");
    EXPECT_EQ(keeper->Scene()->Name(), SceneManager::SurvivingSceneName);

    journal.clear();
    SceneManager::LoadScene("Main");
    app.RunFrame(0.01);
    EXPECT_FALSE(initRoot);
    EXPECT_EQ(keeper->GetComponent<Probe>(), probe);
    // The keeper was created after the previous frame, so its Start falls in this one, ahead of
    // the scene change at the frame's end.
    EXPECT_THAT(journal, ElementsAre("keeper:Start", "destroy Init", "build Main", "awake Main",
                                     "loaded Main single"));
    // Surviving objects keep getting frames.
    probe->logFrameHooks = true;
    app.RunFrame(0.001);
    EXPECT_THAT(journal, testing::Contains("keeper:Update"));

    LogRecorder log;
    DontDestroyOnLoad(GameObject::Create("child", keeper));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "only root objects"));
}

TEST_F(Scenes, ListenersMayRemoveThemselvesAndMisuseIsLogged) {
    LogRecorder log;
    int calls = 0;
    // Captured by reference, since AddListener returns the id after the lambda has been made. The
    // listener reads it when the event fires.
    ListenerId once = 0;
    once = SceneManager::onSceneLoaded.AddListener([&](Scene& scene, LoadSceneMode) {
        ++calls;
        SceneManager::SetActiveScene(&scene);
        SceneManager::onSceneLoaded.RemoveListener(once);
    });
    SceneManager::LoadScene("Init");
    SceneManager::LoadScene("Main", LoadSceneMode::Additive);
    app.RunFrame(0.01);
    // Two scenes load, but the listener removed itself during the first. Main is additive, so the
    // Init it made active stays active.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Init");

    // Both misuses are refused at once, without a frame. Ludo is registered but not loaded, which
    // gives a different message from an unknown name.
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no scene is registered as \"Nowhere\""));
    EXPECT_FALSE(SceneManager::UnloadScene("Ludo"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Ludo\" is not loaded"));
}

}  // namespace
