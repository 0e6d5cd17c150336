/*
 * Exercises a queue that hands work from other threads to the main thread, two text helpers and a
 * dictionary with two levels of keys. The dispatcher tests set up an app and one object carrying
 * the dispatcher component, queue actions and then run a frame, which is when the actions are
 * executed. The futures returned on queueing then tell whether an action finished or threw. The
 * remaining tests need no app and call the helpers directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <thread>

#include "client/ui_toolkit/int_extension.h"
#include "client/ui_toolkit/main_thread_dispatcher.h"
#include "client/ui_toolkit/multi_key_dictionary.h"
#include "client/ui_toolkit/string_extension.h"
#include "engine/core/game_object.h"
#include "tests/support/core/test_app.h"

using namespace Kelmir::Engine;
using Kelmir::Extensions::IntExtension;
using Kelmir::Extensions::MainThreadDispatcher;
using Kelmir::Extensions::StringExtension;
using Kelmir::Testing::TestApp;

namespace {

// A wait of zero seconds just polls, so a task that has not run gives false instead of hanging the
// test.
bool Ready(const std::shared_future<void>& f) {
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

TEST(MainThreadDispatcher, RunsWorkFromManyThreadsInQueueOrderOnTheMainThread) {
    TestApp app;
    GameObject::Create("Dispatcher")->AddComponent<MainThreadDispatcher>();
    const auto mainThread = std::this_thread::get_id();

    std::mutex queueOrder;  // makes the queue order observable: a number per queued action
    int nextTicket = 0;
    std::vector<int> ran;
    std::vector<std::shared_future<void>> tasks;
    bool allOnMain = true;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                // The lock spans both taking the ticket and queueing the action. If it were
                // released in between, another thread could queue ticket 6 ahead of ticket 5 and
                // the order check would fail with a correct queue. It also guards tasks, which the
                // four threads share.
                std::lock_guard lock(queueOrder);
                int ticket = nextTicket++;
                tasks.push_back(MainThreadDispatcher::RunOnMainThread([&, ticket] {
                    // No lock is needed here, as the actions run one after another during
                    // RunFrame, after the workers have joined.
                    allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
                    ran.push_back(ticket);
                }));
            }
        });
    }
    for (auto& w : workers) w.join();
    EXPECT_TRUE(ran.empty());  // nothing runs before a frame
    app.RunFrame(0.01);
    // Four threads times 50 actions. The assertion stops the test before the loop below could
    // index past the end of ran.
    ASSERT_EQ(ran.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(ran[static_cast<size_t>(i)], i);
    EXPECT_TRUE(allOnMain);
    for (auto& f : tasks) EXPECT_TRUE(Ready(f));
}

TEST(MainThreadDispatcher, TasksFailWithTheActionsExceptionAndLaterWorkWaitsAFrame) {
    TestApp app;
    GameObject::Create("Dispatcher")->AddComponent<MainThreadDispatcher>();
    // The exception does not come out of RunFrame. It is kept in the future and thrown again by
    // get.
    auto failing = MainThreadDispatcher::RunOnMainThread([] { throw std::runtime_error("no socket"); });
    bool inner = false;
    std::shared_future<void> innerTask;
    auto outer = MainThreadDispatcher::RunOnMainThread(
        [&] { innerTask = MainThreadDispatcher::RunOnMainThread([&] { inner = true; }); });
    app.RunFrame(0.01);
    ASSERT_TRUE(Ready(failing));
    EXPECT_THROW(
        {
            try {
                failing.get();
            } catch (const std::runtime_error& e) {
                // The message is checked here, then the exception is rethrown so that EXPECT_THROW
                // still sees its type.
                EXPECT_STREQ(e.what(), "no socket");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_NO_THROW(outer.get());
    EXPECT_FALSE(inner);  // queued while the queue ran: next frame
    app.RunFrame(0.01);
    EXPECT_TRUE(inner);
    EXPECT_TRUE(Ready(innerTask));
}

// 11, 12 and 13 take "th" although they end in 1, 2 and 3, while 21 goes back to "st". Zero and
// the negative rows take "th" too.
TEST(IntExtension, ConvertToOrdinal) {
    struct Case {
        int number;
        bool isSup;
        const char* text;
    } cases[] = {
        {1, false, "1st"},       {2, false, "2nd"},     {3, false, "3rd"},     {4, false, "4th"},
        {0, false, "0th"},       {11, false, "11th"},   {12, false, "12th"},   {13, false, "13th"},
        {21, false, "21st"},     {111, false, "111st"}, {112, false, "112nd"}, {23, true, "23<sup>rd"},
        {14, true, "14<sup>th"}, {-1, false, "-1th"},   {-23, false, "-23th"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IntExtension::ConvertToOrdinal(c.number, c.isSup), c.text) << c.number;
}

// Letter case is ignored, but length and spaces count. The last rows use bytes outside ASCII,
// which are negative where char is signed and must not be passed to the C character functions as
// they are.
TEST(StringExtension, EqualsIgnoreCase) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"SUCCESS", "success", true},
        {"Success", "SUCCESS", true},
        {"", "", true},
        {"success", "successs", false},
        {"UNAUTHORIZED_ACCESS", "unauthorized_access", true},
        {"ok", "o k", false},
        {"\xFF", "\xFF", true},
        {"\xFF", "\xFE", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringExtension::EqualsIgnoreCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST(MultiKeyDictionary, InnerMapsAreMadeOnFirstAccess) {
    MultiKeyDictionary<std::string, int, std::string> d;
    EXPECT_FALSE(d.ContainsKey("battle", 1));
    EXPECT_TRUE(d["battle"].empty());
    // Indexing with an absent key stores an empty inner map, which counts as an entry before any
    // value has been put in it.
    EXPECT_EQ(d.size(), 1u);
    d["battle"][1] = "classic";
    EXPECT_TRUE(d.ContainsKey("battle", 1));
    EXPECT_FALSE(d.ContainsKey("battle", 2));
    EXPECT_FALSE(d.ContainsKey("tournament", 1));
    ASSERT_NE(d.TryGet("battle", 1), nullptr);
    EXPECT_EQ(*d.TryGet("battle", 1), "classic");
}

}  // namespace
