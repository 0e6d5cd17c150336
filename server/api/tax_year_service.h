// TaxYearService: closes each player's tax year on the service's clock. Once a year has ended,
// every round closes a batch of the players whose close has not run yet (the year-end tax of
// docs/TAX.md, one transaction each), with a pause between batches so the service thread stays
// free; when none is left the service looks again only when the next year ends. A close cut short
// (a crash, a busy database) goes on at the next round; a player's year closes once, however many
// instances run it.
// Thread safety: service thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "server/net/scheduler.h"
#include "server/store/payout_store.h"
#include "server/store/tax_rule.h"

namespace Kelmir::Server {

struct TaxYearConfig {
    int64_t tickMs = 60 * 1000;
    int batch = 200;
    int64_t batchPauseMs = 50;
};

class TaxYearService {
public:
    using Clock = std::function<int64_t()>;  // milliseconds since the epoch

    TaxYearService(Store& store, TaxRule rule, Clock clock, TaxYearConfig config = {});

    // One round: closes up to a batch of players of the year that ended last. True while players
    // are still waiting for it.
    bool Tick();
    // Runs rounds on the scheduler from now on, for as long as the scheduler runs.
    void Run(Scheduler& scheduler);

private:
    PayoutStore payouts_;
    TaxRule rule_;
    Clock clock_;
    TaxYearConfig config_;
    int64_t closedYearStartMs_ = -1;  // the last year found closed for everyone
    std::shared_ptr<std::function<void()>> keepAlive_;
};

}  // namespace Kelmir::Server
