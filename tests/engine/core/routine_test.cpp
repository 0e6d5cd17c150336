/*
 * Drives coroutines owned by a component and checks when they resume, when they stop and what
 * becomes of their frames. StartRoutine runs the body up to its first wait; after that, the frames
 * stepped by the test app resume it. Results come back through pointers to the test's local
 * variables, which must outlive the routine. A RoutineHandle tests true while its routine is alive
 * and false once it has ended or been stopped.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "tests/support/core/log_recorder.h"
#include "tests/support/core/test_app.h"

using namespace Kelmir::Engine;
using Kelmir::Testing::LogRecorder;
using Kelmir::Testing::TestApp;

namespace {

struct Host : Component {
    ENGINE_REFS(Host)
};

// Sets a flag when the routine's frame is destroyed, to show that nothing dangles.
struct FrameGuard {
    bool* destroyed;
    // Runs when the coroutine frame holding the guard is destroyed, whether the routine finished
    // or was stopped midway.
    ~FrameGuard() { *destroyed = true; }
};

Routine Steps(int* step) {
    *step = 1;
    co_await NextFrame();
    *step = 2;
    co_await NextFrame();
    *step = 3;
}

// The guard is set up before the wait, so it exists as soon as the routine has started. Without a
// `frameGone` pointer it writes to `dummy`, which is declared first and so is still alive when the
// guard goes.
Routine WaitThenMark(double seconds, bool* done, bool* frameGone = nullptr) {
    bool dummy = false;
    FrameGuard guard{frameGone ? frameGone : &dummy};
    co_await WaitForSeconds(seconds);
    *done = true;
}

Host* MakeHost(const char* name = "host") {
    return GameObject::Create(name)->AddComponent<Host>();
}

TEST(Routine, RunsAtOnceToTheFirstWaitThenOneStepPerFrame) {
    TestApp app;
    int step = 0;
    auto handle = MakeHost()->StartRoutine(Steps(&step));
    EXPECT_EQ(step, 1);
    EXPECT_TRUE(handle);
    app.RunFrame(1.0 / 60);
    EXPECT_EQ(step, 2);
    app.RunFrame(1.0 / 60);
    // The second frame runs the last step and falls off the end, so the handle turns empty in that
    // same frame.
    EXPECT_EQ(step, 3);
    EXPECT_FALSE(handle);  // ended
}

TEST(Routine, AOneSecondWaitResumesOnTheFirstFrameAtOrPastOneSecond) {
    TestApp app;
    bool done = false;
    MakeHost()->StartRoutine(WaitThenMark(1.0, &done));
    // The default step is 1/60 s: 59 frames make about 0.983 s, and the 60th reaches 1.0.
    app.StepFrames(59);
    EXPECT_FALSE(done);
    app.StepFrames(1);
    EXPECT_TRUE(done);
    EXPECT_NEAR(Time::CurrentTime(), 1.0, 1e-9);

    // With uneven frames it is the first frame that reaches the time, not a later one.
    bool late = false;
    MakeHost("h2")->StartRoutine(WaitThenMark(1.0, &late));
    // The wait is due one second after its start: 0.7 falls short, and the next frame passes it at
    // 1.4.
    app.StepFrames(1, 0.7);
    EXPECT_FALSE(late);
    app.StepFrames(1, 0.7);
    EXPECT_TRUE(late);
}

TEST(Routine, GameTimeWaitsFollowTheTimeScaleAndRealTimeWaitsDoNot) {
    TestApp app;
    bool game = false, real = false;
    auto* host = MakeHost();
    host->StartRoutine(WaitThenMark(1.0, &game));
    // The flag is a parameter and not a capture. Parameters are copied into the coroutine frame,
    // while captures would live in the temporary lambda, which is gone before the routine resumes.
    host->StartRoutine([](bool* flag) -> Routine {
        co_await WaitForSecondsRealtime(1.0);
        *flag = true;
    }(&real));
    // At scale 0 game time stands still, so two seconds of frames complete the real-time wait and
    // leave the other where it was.
    Time::SetTimeScale(0);
    app.StepSeconds(2);
    EXPECT_TRUE(real);
    EXPECT_FALSE(game);
    Time::SetTimeScale(2);
    // Half a second at scale 2 is 1.0 s of game time, just enough for the wait.
    app.StepSeconds(0.5);
    EXPECT_TRUE(game);
}

TEST(Routine, AStoppedRoutineNeverResumesAndItsFrameIsGone) {
    TestApp app;
    bool done = false, frameGone = false;
    auto* host = MakeHost();
    auto handle = host->StartRoutine(WaitThenMark(0.5, &done, &frameGone));
    host->StopRoutine(handle);
    // No frame has run since the stop, so the coroutine frame is destroyed inside StopRoutine
    // itself.
    EXPECT_TRUE(frameGone);
    EXPECT_FALSE(handle);
    app.StepSeconds(2);
    EXPECT_FALSE(done);
    host->StopRoutine(handle);  // stopping again is harmless
}

TEST(Routine, StopsWhenItsOwnerIsDisabledDeactivatedOrDestroyed) {
    TestApp app;
    struct Case {
        const char* name;
        void (*act)(Host*);
    } cases[] = {
        {"component disabled", [](Host* h) { h->SetEnabled(false); }},
        {"object deactivated", [](Host* h) { h->gameObject()->SetActive(false); }},
        {"parent deactivated",
         [](Host* h) {
             auto* parent = GameObject::Create("parent");
             // Here the host stays active itself and goes off through its parent.
             h->gameObject()->SetParent(parent);
             parent->SetActive(false);
         }},
        {"object destroyed", [](Host* h) { Destroy(h->gameObject()); }},
        {"component destroyed", [](Host* h) { Destroy(h); }},
    };
    for (auto& c : cases) {
        bool done = false, frameGone = false;
        auto* host = MakeHost(c.name);
        auto handle = host->StartRoutine(WaitThenMark(0.1, &done, &frameGone));
        c.act(host);
        // Destroy takes effect at the end of a frame, so one is needed. At 1/60 s it is too short
        // for the 0.1 s wait, so a destroyed coroutine frame means the routine was stopped and not
        // finished.
        app.StepFrames(1);
        EXPECT_TRUE(frameGone) << c.name;
        EXPECT_FALSE(handle) << c.name;
        app.StepSeconds(1);
        EXPECT_FALSE(done) << c.name;
    }
    // Switching the owner back on does not bring a stopped routine back.
    bool done = false;
    auto* host = MakeHost("again");
    host->StartRoutine(WaitThenMark(0.1, &done));
    host->SetEnabled(false);
    host->SetEnabled(true);
    app.StepSeconds(1);
    EXPECT_FALSE(done);
}

TEST(Routine, ConditionsEndOfFrameAndNestedRoutines) {
    TestApp app;
    std::vector<std::string> journal;
    bool open = false;
    app.onDraw = [&] { journal.push_back("draw"); };
    auto* host = MakeHost();

    auto child = [](std::vector<std::string>* j) -> Routine {
        j->push_back("child starts");
        co_await NextFrame();
        j->push_back("child ends");
    };
    // Started on its own and later awaited through its handle, so its 0.1 s count from here and
    // not from the moment of the await.
    auto other = host->StartRoutine([](std::vector<std::string>* j) -> Routine {
        co_await WaitForSeconds(0.1);
        j->push_back("other ends");
    }(&journal));
    host->StartRoutine(
        [](std::vector<std::string>* j, bool* gate, auto makeChild, RoutineHandle wait) -> Routine {
            co_await WaitUntil([gate] { return *gate; });
            j->push_back("gate open");
            co_await WaitWhile([gate] { return *gate; });
            j->push_back("gate closed");
            // The child is created at this point, so its first line follows directly on "gate
            // closed"; the parent goes on in the frame in which the child ends.
            co_await makeChild(j);
            j->push_back("after child");
            co_await wait;
            j->push_back("after other");
            co_await WaitForEndOfFrame();
            j->push_back("end of frame");
        }(&journal, &open, child, other));

    // Two frames with the gate shut: the condition is tested but nothing is written except the
    // draws.
    app.StepFrames(2);
    EXPECT_THAT(journal, testing::ElementsAre("draw", "draw"));
    journal.clear();
    open = true;  // checked from the coming frame on
    app.StepFrames(1);
    open = false;
    // Frame 4 closes the gate and starts the child, frame 5 ends it, and frame 6 brings the total
    // to 6/60 = 0.1 s. The final wait then resumes after that frame's draw.
    app.StepFrames(3);  // the other routine's 0.1 s are over in the last of these
    EXPECT_THAT(journal, testing::ElementsAre("gate open", "draw",                    //
                                              "gate closed", "child starts", "draw",  //
                                              "child ends", "after child", "draw",    //
                                              "other ends", "after other", "draw", "end of frame"));
}

TEST(Routine, ExceptionsEndTheRoutineAndMisuseIsLogged) {
    TestApp app;
    LogRecorder log;
    auto* host = MakeHost();
    bool caught = false;
    host->StartRoutine([](bool* caughtFlag) -> Routine {
        auto failing = []() -> Routine {
            co_await NextFrame();
            throw std::runtime_error("socket went away");
        };
        try {
            // An exception in an awaited routine comes out of the co_await, so the waiting routine
            // can catch it and carry on.
            co_await failing();
        } catch (const std::runtime_error&) {
            *caughtFlag = true;
        }
        co_await NextFrame();
        throw std::runtime_error("unhandled");
    }(&caught));
    // The first frame raises the inner exception and the second the unhandled one, so three are
    // enough.
    app.StepFrames(3);
    EXPECT_TRUE(caught);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Routine of Host stopped by an exception: unhandled"));

    host->gameObject()->SetActive(false);
    int step = 0;
    // With its owner inactive the routine is refused: the handle is empty and the body does not
    // run even to its first wait, so `step` stays 0.
    EXPECT_FALSE(host->StartRoutine(Steps(&step)));
    EXPECT_EQ(step, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Cannot start a routine on Host"));
}

// Stops its own routine from inside it, as a toast does when a new message restarts its timer.
struct SelfStopper : Component {
    ENGINE_REFS(SelfStopper)
public:
    RoutineHandle handle;
    int resumed = 0;
    Routine Loop() {
        for (;;) {
            co_await NextFrame();
            ++resumed;
            // The body keeps running after this call, so its coroutine frame has to stay alive
            // until the next suspension.
            StopRoutine(handle);
            gameObject()->SetActive(false);  // and its owner goes off too, in the same step
        }
    }
};

TEST(Routine, ARoutineCanStopItself) {
    TestApp app;
    auto* s = GameObject::Create("s")->AddComponent<SelfStopper>();
    // The handle is assigned after StartRoutine returns. Loop waits a frame before using it, so it
    // never stops an unset handle.
    s->handle = s->StartRoutine(s->Loop());
    app.StepFrames(5);
    // Five frames would give five resumes if the stop had not taken hold.
    EXPECT_EQ(s->resumed, 1);
    EXPECT_FALSE(s->handle);
}

}  // namespace
