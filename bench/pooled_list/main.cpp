// bench_pooled_list: frame time while flinging the tournament list's recycling view, headless
// (software renderer), with 100,000 records beside the same list with 50: the pool is the same
// size either way, so the ratio of the two stays near 1.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/support/frame_timing.h"
#include "client/backend/data_models/tournament_info.h"
#include "client/lobby/ui_tournament_item_layout.h"
#include "client/ui_toolkit/pooled_scroll_view.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/gfx/renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_painter.h"

using namespace Kelmir;
using namespace Kelmir::Engine;

namespace {

// Flings the same scroll view over a long and a short list of made-up tournaments and compares the
// mean frame times. Records creates the whole list up front, Fling loads it and times the frames,
// and main prints both sets of times and their ratio. Both sizes go through one view and one row
// template, so the number of records is the intended difference between the two measurements.
std::shared_ptr<UI::Utilities::PoolableList> Records(int count) {
    auto list = std::make_shared<UI::Utilities::PoolableList>();
    list->reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto t = std::make_shared<Networking::DataModels::TournamentInfo>();
        t->id = i + 1;
        t->end_time = 4'000'000'000'000LL;
        // Derived from the index so that neighbouring rows differ: record 250 has 50 of 100
        // entries available.
        t->available_entries = i % 100;
        t->template_.total_entries = 100;
        // Runs from 100 to 999 and then repeats: record 950 gives 100 + 50 = "150".
        t->template_.prize_pool = std::to_string(100 + i % 900);
        t->template_.entry_fee = std::to_string(i % 50);
        t->template_.tag = "MEGA";
        t->template_.total_winners = 10;
        t->template_.max_entries_per_user = 3;
        list->push_back(std::move(t));
    }
    return list;
}

// Frames of one list flung down and back up again and again: the same motion for every size.
std::vector<double> Fling(App& app, UI::Utilities::PooledScrollView* view, int records, int frames) {
    view->LoadData(Records(records));
    // Lets the newly loaded list go through two frames before timing starts, so the cost of
    // loading isn't counted.
    app.StepFrames(2);
    return Bench::TimeFrames(app, frames, [&](int i) {
        // The direction flips every 40 frames: 3000 at frame 0, -3000 at frame 40, and so on.
        if (i % 40 == 0) view->scrollRect->velocity = {0, (i / 40) % 2 == 0 ? 3000.0f : -3000.0f};
    });
}

double Mean(const std::vector<double>& times) {
    double sum = 0;
    for (double t : times) sum += t;
    // An empty list gives 0, which the caller checks before dividing.
    return times.empty() ? 0 : sum / static_cast<double>(times.size());
}

}  // namespace

int main(int argc, char** argv) {
    // Never below 40, so at least one full push is timed; an argument that isn't a number also
    // ends up as 40.
    int frames = argc > 1 ? std::max(40, std::atoi(argv[1])) : 600;
    auto data = std::filesystem::temp_directory_path() / "bench_pooled_list";
    Log::SetConsole(false);
    App::Options options;
    options.dataPath = data;
    options.logToFile = false;
    App app(options);
    auto renderer = Gfx::Renderer::CreateHeadless();
    if (!renderer) {
        std::fprintf(stderr, "bench_pooled_list: no renderer\n");
        return 1;
    }
    UiPainter painter(*renderer);
    EventSystem events;
    // The painter is captured by reference and must outlive every stepped frame.
    app.onDraw = [&] { painter.DrawFrame(); };
    auto* canvas = UiFactory::CreateCanvas("Canvas");
    auto* holder = UiFactory::CreateObject(canvas, "Holder");
    UiFactory::Rect(holder)->Stretch(9, 140, 9, 200);
    auto* view = UI::Utilities::PooledScrollView::Create(holder, "Scroll");
    // Set before the first Fling, because the view needs a row to copy when data is loaded.
    view->rowTemplate = UI::BuildUITournamentItem(view->gameObject())->gameObject();
    app.StepFrames(2);

    std::printf("pooled_list: %d frames of a flung tournament list, headless 720x1280\n", frames);
    auto large = Fling(app, view, 100000, frames);
    Bench::ReportFrameTimes("100,000 records", large);
    auto small = Fling(app, view, 50, frames);
    Bench::ReportFrameTimes("50 records", small);
    // Long list over short list: means of 2.2 ms and 2.0 ms print 1.10. A value near 1 shows that
    // frame time doesn't grow with the number of records; 0.00 means the short list had no usable
    // mean.
    std::printf("  pool of %d rows either way; mean frame time 100,000 / 50 = %.2f\n", view->PoolSize,
                Mean(small) > 0 ? Mean(large) / Mean(small) : 0.0);
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return 0;
}
