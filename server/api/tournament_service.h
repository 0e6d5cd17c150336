// TournamentService: runs the tournaments on the service's clock. Each round, templates that
// repeat open their next tournament, tournaments whose end has come close (or, while an entry is
// still being played, move their end by the template's extra time; entries stay closed after the
// first end), and a batch of prizes is paid. Payouts go in batches with pauses between, so a
// large tournament never holds up the service thread, and a payout cut short (a crash) goes on
// at the next round without paying anyone twice.
// Thread safety: service thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "server/net/scheduler.h"
#include "server/store/tournament_store.h"

namespace Kelmir::Server {

struct TournamentConfig {
    int64_t tickMs = 1000;
    int payoutBatch = 100;
    // Between two payout batches, so that other work gets the thread.
    int64_t payoutPauseMs = 50;
    // Completed tournaments stay in the list this long.
    int64_t keepCompletedMs = 24LL * 60 * 60 * 1000;
};

class TournamentService {
public:
    using Clock = std::function<int64_t()>;  // milliseconds since the epoch

    TournamentService(Store& store, Clock clock, TournamentConfig config = {});

    // One round; true while prizes are still waiting to be paid.
    bool Tick();
    // Runs rounds on the scheduler from now on, for as long as the scheduler runs.
    void Run(Scheduler& scheduler);
    // The dice every entry of a new tournament plays: each face four times, shuffled with the
    // system's secure generator.
    static std::vector<int> NewDiceStack();

    TournamentStore& Tournaments() { return tournaments_; }
    const TournamentConfig& Config() const { return config_; }

private:
    void OpenRepeating(int64_t nowMs);
    void CloseDue(int64_t nowMs);
    bool PayWaiting(int64_t nowMs);

    TournamentStore tournaments_;
    Clock clock_;
    TournamentConfig config_;
    std::shared_ptr<std::function<void()>> keepAlive_;
};

}  // namespace Kelmir::Server
