// bench_pooled_chat: the support chat's pooled view, headless (software renderer): the time to
// load a conversation (every message measured once) and to prepend an older page, and the frame
// time while flinging 2,000 messages of three heights beside 40 — the pool is 15 bubbles either way.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/frame_timing.h"
#include "client/support_chat/pooled_chat_view.h"
#include "client/support_chat/ui_chat_item_layout.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/gfx/renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_painter.h"

using namespace Kelmir;
using namespace Kelmir::Engine;
using Message = Networking::DataModels::SupportChatMessage;

namespace {

// Ids run upward from `from`, and the id alone picks sender and text, so equal arguments give
// equal conversations. Id 1000 gives sender 0 (1000 % 4 is 0) and the second text (1000 % 3 is 1).
std::vector<Message> Messages(int from, int count) {
    static const char* texts[] = {
        "ok", "A longer message that has to wrap onto a second line of its bubble",
        "A very long message that wraps over several lines, because the deposit of yesterday evening did "
        "not reach the wallet and the player wants to know when it will be credited back."};
    std::vector<Message> list;
    for (int i = 0; i < count; ++i) {
        Message m;
        m.id = from + i;
        m.user_id = m.id % 4 == 0 ? 0 : 7;
        m.message = texts[m.id % 3];
        m.created_at = "2026-12-24 07:30:00";
        list.push_back(std::move(m));
    }
    return list;
}

// Times only the call itself on a monotonic clock; work the view leaves to later frames is not
// counted.
double Millis(const std::function<void()>& work) {
    auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Starts from a cleared view, so messages of an earlier measurement do not count. The two frames
// stepped after loading stay outside the returned times.
std::vector<double> Fling(App& app, UI::SupportChat::PooledChatView* view, int count, int frames) {
    view->ClearData();
    view->LoadData(Messages(100000, count));
    app.StepFrames(2);
    return Bench::TimeFrames(app, frames, [&](int i) {
        // A new push every 40 frames, in alternating directions, keeps the list moving: 4000 at
        // frame 0, -4000 at frame 40, 4000 again at frame 80. The default 600 frames get 15
        // pushes.
        if (i % 40 == 0) view->scrollRect->velocity = {0, (i / 40) % 2 == 0 ? 4000.0f : -4000.0f};
    });
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number reads as 0 and is raised to 40, the length of one push.
    int frames = argc > 1 ? std::max(40, std::atoi(argv[1])) : 600;
    auto data = std::filesystem::temp_directory_path() / "bench_pooled_chat";
    Log::SetConsole(false);
    App::Options options;
    options.dataPath = data;
    options.logToFile = false;
    App app(options);
    auto renderer = Gfx::Renderer::CreateHeadless();
    if (!renderer) {
        std::fprintf(stderr, "bench_pooled_chat: no renderer\n");
        return 1;
    }
    UiPainter painter(*renderer);
    EventSystem events;
    // The painter is captured by reference, so frames may be stepped only while it exists.
    app.onDraw = [&] { painter.DrawFrame(); };
    auto* canvas = UiFactory::CreateCanvas("Canvas");
    auto* holder = UiFactory::CreateObject(canvas, "Holder");
    UiFactory::Rect(holder)->Stretch(0, 128, 0, 120);
    auto* view = UI::SupportChat::PooledChatView::Create(holder, "Chat");
    auto* bubble = UI::SupportChat::BuildUIChatItem(view->childContainer->gameObject(), "ChatBubble");
    // The template sits inside the chat's own container, so it is switched off to keep it from
    // showing as a message.
    bubble->gameObject()->SetActive(false);
    view->bubbleTemplate = bubble->gameObject();
    auto* measure = UiFactory::CreateObject(canvas, "Measuring");
    // The measuring bubble stays active but lies 4000 units from its anchor, outside the 1280 high
    // frame, so it is never seen.
    UiFactory::Rect(measure)->Place({0.5f, 0}, {0, -4000}, {720, 0});
    view->RefHeightCalc = UI::SupportChat::BuildUIChatItem(measure, "MeasuringBubble");
    app.StepFrames(3);

    std::printf("pooled_chat: support chat view, headless 720x1280\n");
    view->ClearData();
    // Building the messages is part of each of these three times. The order matters for the ids:
    // load gives 1000 to 1499, prepend 500 to 999 and append 1500 to 1519, one unbroken run of
    // 1,020 messages.
    double load = Millis([&] { view->LoadData(Messages(1000, 500)); });
    double prepend = Millis([&] { view->PrependData(Messages(500, 500)); });
    double append = Millis([&] { view->AppendData(Messages(1500, 20)); });
    std::printf("  load 500 messages %8.2f ms   prepend 500 older %8.2f ms   append 20 newer %8.2f ms\n",
                load, prepend, append);
    auto large = Fling(app, view, 2000, frames);
    Bench::ReportFrameTimes("2,000 messages", large);
    auto small = Fling(app, view, 40, frames);
    Bench::ReportFrameTimes("40 messages", small);
    std::printf("  pool of %d bubbles either way\n", view->PoolSize);
    std::error_code ec;
    // With the error code overload a directory that cannot be removed does not throw, and the run
    // still ends with 0.
    std::filesystem::remove_all(data, ec);
    return 0;
}
