// Opening, closing and paying tournaments on the service's clock.
#include "server/api/tournament_service.h"

#include <string>
#include <utility>

#include "engine/core/log.h"
#include "server/api/secrets.h"

namespace Kelmir::Server {

using Engine::Log;

// Drives the life of tournaments from a repeating timer: opens the next one of each repeating
// template, closes those that are due and pays prizes in batches. Tick runs these steps in that
// order with one clock reading, and its result tells Run whether to come back after the short
// payout pause or the normal tick.
TournamentService::TournamentService(Store& store, Clock clock, TournamentConfig config)
    : tournaments_(store), clock_(std::move(clock)), config_(config) {}

std::vector<int> TournamentService::NewDiceStack() {
    std::vector<int> stack;
    for (int face = 1; face <= 6; ++face)
        for (int i = 0; i < 4; ++i) stack.push_back(face);
    // Fisher-Yates over unbiased draws: six random digits, the top remainder rejected.
    for (size_t i = stack.size() - 1; i > 0; --i) {
        const int64_t span = static_cast<int64_t>(i) + 1;
        // At the first step span is 24 and 1000000 % 24 is 16, so the limit is 999984 and the 16
        // draws from there up are drawn again; keeping them would favour the low remainders.
        const int64_t limit = 1'000'000 - 1'000'000 % span;
        int64_t draw = 0;
        do {
            draw = std::stoll(Secrets::RandomDigits(6));
        } while (draw >= limit);
        std::swap(stack[i], stack[static_cast<size_t>(draw % span)]);
    }
    return stack;
}

bool TournamentService::Tick() {
    const int64_t now = clock_();
    OpenRepeating(now);
    CloseDue(now);
    // Paying comes after closing, so results frozen in this round can be paid at once.
    return PayWaiting(now);
}

void TournamentService::Run(Scheduler& scheduler) {
    auto round = std::make_shared<std::function<void()>>();
    *round = [this, &scheduler, weak = std::weak_ptr<std::function<void()>>(round)] {
        const bool more = Tick();
        if (auto next = weak.lock()) scheduler.After(more ? config_.payoutPauseMs : config_.tickMs, *next);
    };
    // The scheduler keeps the round alive through the copies it holds.
    scheduler.Post([round] { (*round)(); });
    keepAlive_ = round;
}

void TournamentService::OpenRepeating(int64_t nowMs) {
    for (const auto& p : tournaments_.Templates()) {
        if (p.repeatEveryMs <= 0) continue;
        auto latest = tournaments_.Latest(p.id);
        // Tests the scheduled end, so the next tournament need not wait for extra time. After a
        // long stop one tournament is created per template; missed ones are not made up for.
        if (latest && latest->scheduledEndAtMs > nowMs) continue;
        tournaments_.Create(p.id, nowMs, NewDiceStack());
    }
}

void TournamentService::CloseDue(int64_t nowMs) {
    for (const auto& t : tournaments_.Due(nowMs)) {
        if (tournaments_.EntriesInPlay(t.id)) {
            // Matches still running at the end may finish; nobody new may enter.
            if (t.tmpl.extraTimeMs > 0 && tournaments_.Extend(t.id, nowMs + t.tmpl.extraTimeMs))
                Log::Info("Tournaments: #" + std::to_string(t.id) + " extended while entries are played");
            // Without extra time, or if extending fails, it simply stays open until a later round
            // finds no entry in play.
            continue;
        }
        if (tournaments_.FreezeResults(t.id))
            Log::Info("Tournaments: #" + std::to_string(t.id) + " closed, results final");
        else
            Log::Error("Tournaments: #" + std::to_string(t.id) + " could not be closed");
    }
}

bool TournamentService::PayWaiting(int64_t nowMs) {
    bool more = false;
    for (const auto& t : tournaments_.Paying()) {
        const int paid = tournaments_.PayPrizes(t.id, config_.payoutBatch, nowMs);
        if (paid < 0) {
            Log::Error("Tournaments: paying the prizes of #" + std::to_string(t.id) + " failed; retrying");
            // Asks for the short pause, so a failed payment is retried soon.
            more = true;
            continue;
        }
        if (paid > 0)
            Log::Info("Tournaments: #" + std::to_string(t.id) + " paid " + std::to_string(paid) + " prizes");
        // With a batch of 50, 120 prizes go out as 50, 50 and 20, and the short batch leads to
        // Complete. Each round pays one batch per tournament, so a large one does not hold up the
        // others.
        if (paid >= config_.payoutBatch) {
            more = true;
            continue;
        }
        if (tournaments_.Complete(t.id)) Log::Info("Tournaments: #" + std::to_string(t.id) + " completed");
    }
    return more;
}

}  // namespace Kelmir::Server
