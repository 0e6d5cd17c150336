// The cost of fair dice: one die on the service (the draw a roll waits for), and the client's
// check of a whole classic match after its game over (about 200 dice, the e2e match's size).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "client/match/fair_dice_check.h"
#include "common/digest.h"
#include "server/rules/fair_dice.h"

namespace {

const std::string ServerSeed = "3b9e4f0c8a1d27e5b6c4f9a0d3e7b1c2a5f8e0d4c7b3a6f9e2d5c8b1a4f7e0d3";
const std::vector<std::string> ClientSeeds = {"a1b2c3d4e5f60718a1b2c3d4e5f60718", ""};

void BM_ServiceDie(benchmark::State& state) {
    Kelmir::Server::Rules::FairDice dice(ServerSeed, ClientSeeds);
    for (auto _ : state) benchmark::DoNotOptimize(dice.RollDie());
}
BENCHMARK(BM_ServiceDie);

void BM_ClientCheckOfAMatch(benchmark::State& state) {
    using namespace Kelmir::Ludo::Data;
    FairDiceRecord record;
    record.serverSeed = ServerSeed;
    record.serverSeedHash = Kelmir::Digest::Sha256Hex(ServerSeed);
    for (int seat : {0, 2}) {
        ClientSeed seed;
        seed.playerId = seat;
        seed.clientSeed = ClientSeeds[seat / 2];
        record.clientSeeds.push_back(seed);
    }
    const auto count = static_cast<int>(state.range(0));
    for (int n = 1; n <= count; ++n) {
        DiceRoll roll;
        roll.rollNumber = n;
        roll.playerId = n % 2 ? 0 : 2;
        roll.dice = FairDiceCheck::DeriveDie(ServerSeed, ClientSeeds, n);
        record.diceRolls.push_back(roll);
    }
    FairDiceCheck::Witness witness;
    witness.seat = 0;
    witness.clientSeed = ClientSeeds[0];
    witness.seedSent = true;
    witness.commitmentAt = 1;
    witness.seedSentAt = 1.2;
    witness.seen = record.diceRolls;
    for (auto _ : state) benchmark::DoNotOptimize(FairDiceCheck::Check(record, &witness));
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ClientCheckOfAMatch)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
