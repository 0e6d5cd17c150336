// The dice every player can check. Before the first roll the service commits to a secret server
// seed by publishing its SHA-256; each player's client adds a seed of its own. Draw number n
// (1, 2, ...) is read from HMAC-SHA-256 keyed with the server seed over the client seeds in seat
// order and n, so neither side alone chooses any value, and once the server seed is revealed
// anyone can recompute every draw. docs/FAIRNESS.md explains it for players.
//
//   message  = clientSeed[first seat] ":" clientSeed[next seat] ... ":" n
//   code     = HMAC-SHA-256(key = server seed text, message)
//   die      = 1 + (first byte of code below 252) % 6
//
// Move and tournament modes deal each seat's dice from the same draws before the first turn:
// value p of the k-th of s seats is draw p * s + k + 1 (DealtDrawNumber).
//
// When all 32 bytes are 252 or above (about one match in 2^190), the next code is taken over the
// message + ":1", then + ":2", and so on. Bounds other than 6 use the same rule with the largest
// multiple of the bound that fits in a byte (above 256: in four-byte big-endian words).
// Thread safety: one instance per match, used by one thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/rules/dice_source.h"

namespace Kelmir::Server::Rules {

class FairDice final : public DiceSource {
public:
    FairDice(std::string serverSeed, std::vector<std::string> clientSeeds);
    ~FairDice() override;
    FairDice(const FairDice&) = delete;
    FairDice& operator=(const FairDice&) = delete;

    // Draw number Draws() + 1.
    std::optional<uint32_t> Uniform(uint32_t bound) override;
    // Values drawn so far: in classic modes, the number of the last roll.
    uint64_t Draws() const { return draws_; }

    // The value of draw `number` in [0, bound) for these seeds; empty for bound 0 or when the
    // digest cannot be computed.
    std::optional<uint32_t> Derive(uint64_t number, uint32_t bound) const;

    // A new server seed: 32 bytes from `source`, as 64 lowercase hex digits. Empty when the source
    // fails.
    static std::optional<std::string> NewServerSeed(DiceSource& source);
    // The draw behind a dealt value (move and tournament modes): value `position` (from 0) of the
    // seat at `seatIndex` among `seatCount` seats in seat order. Classic rolls are drawn in order.
    static uint64_t DealtDrawNumber(size_t seatIndex, size_t position, size_t seatCount) {
        return position * seatCount + seatIndex + 1;
    }
    // The commitment published before the first roll: SHA-256 of the seed text, lowercase hex.
    static std::string Commitment(std::string_view serverSeed);
    // Whether a client's seed can go into the message: 1..64 characters of [0-9A-Za-z_-], so the
    // separator stays unambiguous.
    static bool IsValidClientSeed(std::string_view seed);

private:
    using Digest = std::array<unsigned char, 32>;
    bool Code(std::string_view message, Digest& out) const;

    struct Keyed;  // the HMAC key's inner and outer hash states, prepared once
    std::unique_ptr<Keyed> keyed_;
    std::string prefix_;  // the client seeds joined, each followed by ':'
    uint64_t draws_ = 0;
};

}  // namespace Kelmir::Server::Rules
