// Closing the tax years on the service's clock.
#include "server/api/tax_year_service.h"

#include <string>
#include <utility>

#include "engine/core/log.h"

namespace Kelmir::Server {

using Engine::Log;

// Closes the most recently ended tax year for the players in batches driven by a timer. Run
// schedules Tick again and again; Tick asks the payout store who is still open, closes them one by
// one and remembers the year once a batch comes back short.
TaxYearService::TaxYearService(Store& store, TaxRule rule, Clock clock, TaxYearConfig config)
    : payouts_(store), rule_(rule), clock_(std::move(clock)), config_(config) {}

bool TaxYearService::Tick() {
    const int64_t now = clock_();
    // The current year's start is the end of the year being closed.
    const int64_t yearEnd = rule_.YearStartMs(now);
    const int64_t yearStart = rule_.PreviousYearStartMs(yearEnd);
    if (yearStart == closedYearStartMs_) return false;
    const auto players = payouts_.YearStillOpen(yearStart, yearEnd, config_.batch);
    int closed = 0;
    for (int64_t userId : players) {
        if (payouts_.CloseTaxYear(userId, rule_, yearStart, yearEnd, now) ==
            PayoutStore::YearCloseOutcome::Busy) {
            Log::Warning("TaxYear: the close of user " + std::to_string(userId) +
                         " waits for the next round");
            // Returning false selects the longer tickMs wait; the year stays unmarked, so the next
            // round resumes with those still open.
            return false;
        }
        ++closed;
    }
    if (closed > 0)
        Log::Info("TaxYear: " + std::to_string(closed) + " players' year " + rule_.YearName(yearStart) +
                  " closed");
    // A full batch may hide more players: exactly 200 leads to another round, which finds none and
    // marks the year.
    if (static_cast<int>(players.size()) < config_.batch) {
        closedYearStartMs_ = yearStart;
        return false;
    }
    return true;
}

void TaxYearService::Run(Scheduler& scheduler) {
    auto round = std::make_shared<std::function<void()>>();
    *round = [this, &scheduler, weak = std::weak_ptr<std::function<void()>>(round)] {
        const bool more = Tick();
        if (auto next = weak.lock()) scheduler.After(more ? config_.batchPauseMs : config_.tickMs, *next);
    };
    // The scheduler keeps the round alive through the copies it holds.
    scheduler.Post([round] { (*round)(); });
    keepAlive_ = round;
}

}  // namespace Kelmir::Server
