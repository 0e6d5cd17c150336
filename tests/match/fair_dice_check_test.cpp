// The client's dice check: the worked example of docs/FAIRNESS.md (values computed outside this
// code), every fault naming the first roll that cannot be trusted, and the match state store
// recording a match and checking it at the game over.
#include "client/match/fair_dice_check.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "client/match/ludo_data_manager.h"
#include "common/digest.h"
#include "tests/support/core/emulated_command.h"
#include "tests/support/core/log_recorder.h"

namespace {

using namespace Kelmir::Ludo::Data;
using Kelmir::Engine::LogLevel;
using Kelmir::Testing::LogRecorder;
using Verdict = FairDiceCheck::Verdict;

// These constants belong together: the commitment is the SHA-256 of the server seed, and the roll
// code and dice expected below derive from the seeds. Changing one seed means working out the
// dependent values again.
const std::string ServerSeed = "3b9e4f0c8a1d27e5b6c4f9a0d3e7b1c2a5f8e0d4c7b3a6f9e2d5c8b1a4f7e0d3";
const std::string Commitment = "66b1bbb873c22492b8e67dd25ca024fd1d7614ea1381d3c569ef9dc046a5abb0";
const std::string OwnSeed = "a1b2c3d4e5f60718";

// An empty seed still gets an entry. The bot's seat has one, and the derivation below is likewise
// given two seeds, the second of them empty.
ClientSeed Seed(int seat, const std::string& seed) {
    ClientSeed s;
    s.playerId = seat;
    s.clientSeed = seed;
    return s;
}

DiceRoll Roll(int number, int seat, int dice) {
    DiceRoll roll;
    roll.rollNumber = number;
    roll.playerId = seat;
    roll.dice = dice;
    return roll;
}

// A match of `count` honest rolls, seats taking turns: seat 0 (this client) and a bot in seat 2.
FairDiceRecord HonestMatch(int count) {
    // The seeds are listed in the same order as those passed to DeriveDie, own seed first and the
    // empty one second, so the record and its dice agree.
    FairDiceRecord record;
    record.serverSeedHash = Commitment;
    record.serverSeed = ServerSeed;
    record.clientSeeds = {Seed(0, OwnSeed), Seed(2, "")};
    // Roll numbers start at 1, so roll n sits at index n - 1. Odd numbers go to seat 0 and even
    // ones to seat 2.
    for (int n = 1; n <= count; ++n)
        record.diceRolls.push_back(
            Roll(n, n % 2 ? 0 : 2, FairDiceCheck::DeriveDie(ServerSeed, {OwnSeed, ""}, n)));
    return record;
}

// A move-mode match of `count` dice where seat 0 plays two dice (an extra roll) for each of seat
// 2's: each seat plays its own dealt stack, so the j-th die of seat 0 is draw 2j + 1 and of seat 2
// draw 2j + 2, whatever the order they are played in.
FairDiceRecord DealtMatch(int count) {
    FairDiceRecord record = HonestMatch(0);
    record.dealt = true;
    int played[2] = {0, 0};
    for (int i = 0; i < count; ++i) {
        const int k = i % 3 == 2 ? 1 : 0;
        const int number = FairDiceCheck::DealtRollNumber(k, played[k]++, 2);
        record.diceRolls.push_back(
            Roll(number, k * 2, FairDiceCheck::DeriveDie(ServerSeed, {OwnSeed, ""}, number)));
    }
    return record;
}

std::vector<int> OwnDealtStack(int length) {
    std::vector<int> stack;
    for (int p = 0; p < length; ++p)
        stack.push_back(
            FairDiceCheck::DeriveDie(ServerSeed, {OwnSeed, ""}, FairDiceCheck::DealtRollNumber(0, p, 2)));
    return stack;
}

// What an attentive client would hold after the match: its seat, the seed it sent and its own copy
// of the dice. Being a copy, it can be changed without touching the record, and the other way
// round.
FairDiceCheck::Witness Own(const FairDiceRecord& record) {
    FairDiceCheck::Witness witness;
    witness.seat = 0;
    witness.clientSeed = OwnSeed;
    witness.seen = record.diceRolls;
    return witness;
}

TEST(FairDiceCheck, TheWorkedExampleOfTheFairnessPageVerifies) {
    // The test reads the page itself, so an edit to its example that breaks the numbers fails
    // here. If the page cannot be opened, the text is empty and the search for the fence stops the
    // test.
    std::ifstream in(std::string(LUDO_SOURCE_DIR) + "/docs/FAIRNESS.md");
    const std::string page(std::istreambuf_iterator<char>(in), {});
    const size_t start = page.find("```json\n");
    ASSERT_NE(start, std::string::npos);
    // The opening fence with its line break is 8 characters long. Skipping them keeps the search
    // from finding the opening fence again, and the same 8 come off the length of the extracted
    // text.
    const size_t end = page.find("```", start + 8);
    const auto record = FairDiceRecord::FromJson(page.substr(start + 8, end - start - 8));
    ASSERT_TRUE(record.has_value());
    FairDiceCheck::Witness witness;
    witness.seat = 0;
    witness.clientSeed = OwnSeed;
    // This witness knows its seat and seed but has seen no dice, which must not count as a fault.
    const auto result = FairDiceCheck::Check(*record, &witness);
    EXPECT_EQ(result.verdict, Verdict::Verified) << result.reason;
    EXPECT_EQ(result.rolls, 3);
    EXPECT_EQ(result.Headline(), "Dice verified");

    EXPECT_EQ(Kelmir::Digest::Sha256Hex(ServerSeed), Commitment);
    // The code of roll 1 starts with 2a, which is 42, and 42 % 6 + 1 gives 1, the first value in
    // the list below.
    EXPECT_EQ(FairDiceCheck::RollCode(ServerSeed, {OwnSeed, ""}, 1),
              "2a95c3d5b581b11e6ab8daeb7feb0a0b99a34ce70548ba5a78001a2b9fadad7a");
    const int expected[] = {1, 2, 2, 1, 2, 6, 2, 3, 2, 1};
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(FairDiceCheck::DeriveDie(ServerSeed, {OwnSeed, ""}, n), expected[n - 1]);
    // Roll 71's code starts fc 94: the 252 is skipped.
    EXPECT_EQ(FairDiceCheck::DeriveDie(ServerSeed, {OwnSeed, ""}, 71), 5);
}

TEST(FairDiceCheck, AnHonestMatchVerifiesWithOrWithoutWhatThisClientSaw) {
    const FairDiceRecord record = HonestMatch(120);
    const auto witness = Own(record);
    EXPECT_EQ(FairDiceCheck::Check(record, &witness).verdict, Verdict::Verified);
    EXPECT_EQ(FairDiceCheck::Check(record).verdict, Verdict::Verified);
    // A client that was cut off for a while saw only some of the dice.
    auto partial = witness;
    partial.seen.erase(partial.seen.begin() + 10, partial.seen.begin() + 40);
    EXPECT_EQ(FairDiceCheck::Check(record, &partial).rolls, 120);
    EXPECT_EQ(FairDiceCheck::Check(record, &partial).verdict, Verdict::Verified);
    const FairDiceRecord dealt = DealtMatch(24);
    auto dealtWitness = Own(dealt);
    dealtWitness.dealtStack = OwnDealtStack(18);
    EXPECT_EQ(FairDiceCheck::Check(dealt, &dealtWitness).verdict, Verdict::Verified)
        << FairDiceCheck::Check(dealt, &dealtWitness).reason;
    EXPECT_EQ(FairDiceCheck::Check(dealt).verdict, Verdict::Verified);
    // The same dice read as rolled in order are not the match's.
    auto asRolled = dealt;
    asRolled.dealt = false;
    EXPECT_EQ(FairDiceCheck::Check(asRolled).verdict, Verdict::Failed);
    EXPECT_EQ(FairDiceCheck::Check(FairDiceRecord{}).verdict, Verdict::NoDice);
    EXPECT_EQ(FairDiceCheck::Check(FairDiceRecord{}).Headline(), "");
}

// Each fault fails the check and names the first roll that cannot be trusted.
TEST(FairDiceCheck, EveryFaultNamesTheFirstRollItSpoils) {
    // The first roll whose die changes when seat 2's seed is not the empty one.
    int otherSeedRoll = 1;
    while (FairDiceCheck::DeriveDie(ServerSeed, {OwnSeed, "x"}, otherSeedRoll) ==
           FairDiceCheck::DeriveDie(ServerSeed, {OwnSeed, ""}, otherSeedRoll))
        ++otherSeedRoll;

    struct Case {
        const char* what;
        std::function<void(FairDiceRecord&, FairDiceCheck::Witness&)> spoil;
        int roll;
        const char* reason;
    };
    const Case cases[] = {
        {"a changed die",
         [](auto& r, auto& w) {
             r.diceRolls[16].dice = r.diceRolls[16].dice % 6 + 1;
             w.seen.clear();
         },
         17, "The seeds give a"},
        {"a changed server seed", [](auto& r, auto&) { r.serverSeed = "4" + ServerSeed.substr(1); }, 1,
         "not the one the game server committed to"},
        {"no commitment", [](auto& r, auto&) { r.serverSeedHash = ""; }, 1, "no commitment"},
        {"no revealed seed", [](auto& r, auto&) { r.serverSeed.Reset(); }, 1, "did not reveal"},
        {"another client seed for this seat", [](auto& r, auto&) { r.clientSeeds[0].clientSeed = "b0b"; }, 1,
         "Your client's seed was not used"},
        {"this seat left out", [](auto& r, auto&) { r.clientSeeds.erase(r.clientSeeds.begin()); }, 1,
         "Your client's seed was not used"},
        {"a changed seed of the other seat", [](auto& r, auto&) { r.clientSeeds[1].clientSeed = "x"; },
         otherSeedRoll, "The seeds give a"},
        {"a seat named twice", [](auto& r, auto&) { r.clientSeeds.push_back(Seed(2, "")); }, 1, "twice"},
        {"a roll dropped from the record",
         [](auto& r, auto& w) {
             r.diceRolls.erase(r.diceRolls.begin() + 8);
             w.seen.clear();
         },
         9, "Roll 9 is missing"},
        {"the record differs from the die on screen",
         [](auto& r, auto& w) {
             // Record and seeds agree, but this client saw another value.
             w.seen[11].dice = w.seen[11].dice % 6 + 1;
             (void)r;
         },
         12, "You saw a"},
        {"a die on screen beyond the record",
         [](auto& r, auto& w) {
             r.diceRolls.resize(30);
             (void)w;
         },
         31, "missing from the record"},
        {"a die on screen without its number",
         [](auto&, auto& w) { w.seen.insert(w.seen.begin(), Roll(0, 0, 3)); }, 1, "without its roll number"},
    };
    for (const Case& c : cases) {
        FairDiceRecord record = HonestMatch(40);
        auto witness = Own(record);
        c.spoil(record, witness);
        const auto result = FairDiceCheck::Check(record, &witness);
        EXPECT_EQ(result.verdict, Verdict::Failed) << c.what;
        EXPECT_EQ(result.firstBadRoll, c.roll) << c.what;
        EXPECT_NE(result.reason.find(c.reason), std::string::npos) << c.what << ": " << result.reason;
        EXPECT_EQ(result.Headline(), "Dice check failed at roll " + std::to_string(c.roll)) << c.what;
    }

    // Dealt modes: the same faults, and a die given out of its seat's stack order.
    const Case dealtCases[] = {
        {"a changed die",
         [](auto& r, auto& w) {
             r.diceRolls[9].dice = r.diceRolls[9].dice % 6 + 1;
             w.seen.clear();
         },
         10, "The seeds give a"},
        {"two dice of one seat swapped",
         [](auto& r, auto& w) {
             std::swap(r.diceRolls[4], r.diceRolls[6]);
             w.seen.clear();
         },
         5, "not the next die the seeds dealt its seat"},
        {"a stack shown at the start that the seeds do not deal",
         [](auto&, auto& w) { w.dealtStack[3] = w.dealtStack[3] % 6 + 1; }, 1,
         "Die 4 of the dice you were dealt"},
        {"the record differs from the die on screen",
         [](auto&, auto& w) { w.seen[7].dice = w.seen[7].dice % 6 + 1; }, 8, "You saw a"},
        {"a roll of a seat without a seed", [](auto& r, auto&) { r.diceRolls[2].playerId = 1; }, 3,
         "without a seed"},
    };
    for (const Case& c : dealtCases) {
        FairDiceRecord record = DealtMatch(24);
        auto witness = Own(record);
        witness.dealtStack = OwnDealtStack(18);
        c.spoil(record, witness);
        const auto result = FairDiceCheck::Check(record, &witness);
        EXPECT_EQ(result.verdict, Verdict::Failed) << c.what;
        EXPECT_EQ(result.firstBadRoll, c.roll) << c.what;
        EXPECT_NE(result.reason.find(c.reason), std::string::npos) << c.what << ": " << result.reason;
    }
}

// With the times this client saw, the check proves the order: the commitment arrived before its
// seed went out. Any other order fails at roll 1, whatever the dice.
TEST(FairDiceCheck, TheOrderOfCommitmentAndSeedIsProvedOrFails) {
    const FairDiceRecord record = HonestMatch(20);
    struct Case {
        const char* what;
        double commitmentAt, seedSentAt;
        bool sent;
        const char* says;
    } cases[] = {
        {"the honest order", 3.0, 3.4, true,
         "Your seed went out only after the service's promise had arrived (0.4 s later)"},
        {"the seed before the commitment", 3.0, 2.5, true, "before the game server's commitment"},
        {"no commitment when the seed went out", -1, 2.5, true, "before the game server's commitment"},
        {"the match started before the seed could go", 3.0, -1, false, "never sent"},
    };
    for (const Case& c : cases) {
        auto witness = Own(record);
        witness.commitmentAt = c.commitmentAt;
        witness.seedSentAt = c.seedSentAt;
        witness.seedSent = c.sent;
        const auto result = FairDiceCheck::Check(record, &witness);
        const bool honest = std::string(c.what) == "the honest order";
        EXPECT_EQ(result.verdict, honest ? Verdict::Verified : Verdict::Failed) << c.what;
        EXPECT_NE((honest ? result.order : result.reason).find(c.says), std::string::npos)
            << c.what << ": " << result.reason << result.order;
        if (!honest) EXPECT_EQ(result.firstBadRoll, 1) << c.what;
    }
}

// ludo-verify-dice answers in its exit status: 0 verified, 1 a roll that does not match, 2 a
// record it cannot read; it finds the record in a whole client log.
TEST(FairDiceCheck, TheCommandSaysSoInItsExitStatus) {
    const std::string tool =
        Kelmir::Testing::EmulatedCommand(LUDO_BINARY_DIR "/tools/verify_dice/ludo-verify-dice");
    const std::string dir = ::testing::TempDir();
    auto run = [&](const std::string& name, const std::string& text, const std::string& args = "") {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        const int status = std::system((tool + " --quiet " + args + " " + path + " > /dev/null").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    FairDiceRecord record = HonestMatch(30);
    EXPECT_EQ(
        run("honest.log", "[log] start\n[log] Dice record: " + record.ToJson() + "\n[log] Dice check\n"), 0);
    EXPECT_EQ(run("own.json", record.ToJson(), "--seat 0 --seed " + OwnSeed), 0);
    EXPECT_EQ(run("other.json", record.ToJson(), "--seat 0 --seed 1234"), 1);
    record.diceRolls[20].dice = record.diceRolls[20].dice % 6 + 1;
    EXPECT_EQ(run("changed.json", record.ToJson()), 1);
    EXPECT_EQ(run("garbage.json", "{\"diceRolls\":"), 2);
}

// The history detail page checks a match from its game/history entry (the keys the service
// writes there), without anything this client saw.
TEST(FairDiceCheck, AGameHistoryEntryCarriesWhatTheCheckNeeds) {
    const FairDiceRecord match = HonestMatch(12);
    nlohmann::json rolls = nlohmann::json::array();
    for (const auto& roll : match.diceRolls)
        rolls.push_back(
            {{"roll_number", roll.rollNumber}, {"player_id", roll.playerId}, {"dice", roll.dice}});
    nlohmann::json entry = {
        {"id", 4},
        {"room_code", "R1"},
        {"server_seed_hash", Commitment},
        {"server_seed", ServerSeed},
        {"client_seeds",
         {{{"player_id", 0}, {"client_seed", OwnSeed}}, {{"player_id", 2}, {"client_seed", ""}}}},
        {"dice_rolls", rolls}};
    auto info = Kelmir::Networking::DataModels::BattleHistoryInfo::FromJson(entry.dump());
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(FairDiceCheck::Check(FairDiceCheck::FromHistory(*info)).verdict, Verdict::Verified);
    info->dice_rolls[5].dice = info->dice_rolls[5].dice % 6 + 1;
    EXPECT_EQ(FairDiceCheck::Check(FairDiceCheck::FromHistory(*info)).firstBadRoll, 6);
    // A move-mode entry: its dealt dice are checked as dealt, whatever the entry's flag says.
    nlohmann::json dealtRolls = nlohmann::json::array();
    for (const auto& roll : DealtMatch(24).diceRolls)
        dealtRolls.push_back(
            {{"roll_number", roll.rollNumber}, {"player_id", roll.playerId}, {"dice", roll.dice}});
    entry["game_id"] = 3;
    entry["dice_rolls"] = dealtRolls;
    auto move = Kelmir::Networking::DataModels::BattleHistoryInfo::FromJson(entry.dump());
    ASSERT_TRUE(move.has_value());
    EXPECT_EQ(FairDiceCheck::Check(FairDiceCheck::FromHistory(*move)).verdict, Verdict::Verified)
        << FairDiceCheck::Check(FairDiceCheck::FromHistory(*move)).reason;
    move->dice_rolls[7].dice = move->dice_rolls[7].dice % 6 + 1;
    EXPECT_EQ(FairDiceCheck::Check(FairDiceCheck::FromHistory(*move)).Headline(),
              "Dice check failed at roll 8");
    // An entry from before the service kept dice has nothing to check.
    auto old = Kelmir::Networking::DataModels::BattleHistoryInfo::FromJson(R"({"id":3,"room_code":"R0"})");
    ASSERT_TRUE(old.has_value());
    EXPECT_EQ(FairDiceCheck::Check(FairDiceCheck::FromHistory(*old)).verdict, Verdict::NoDice);
}

// The store records a match as it arrives and checks it before the result screens hear of it.
struct StoreDiceTest : ::testing::Test {
    // The store keeps its state in statics that survive from one test to the next, so listeners,
    // the user id and the dice record are set anew. The seed must be known before the first
    // snapshot arrives.
    StoreDiceTest() {
        LudoDataManager::ClearAllListeners();
        LudoDataManager::SetSelfUserId("11");
        LudoDataManager::BeginDiceRecord(OwnSeed);
    }

    // Seat 0 belongs to the user id set in the constructor. The game id matters too: the default
    // "1" has its dice checked, while the last test passes "3", a mode without a check.
    static GameRoom Room(RoomState state, const std::string& hash, const std::string& gameId = "1") {
        GameRoom room;
        room.roomId = "R1";
        room.roomState = state;
        room.gameId = gameId;
        room.serverSeedHash = hash;
        User self;
        self.userId = "11";
        room.users.push_back(self);
        Player seat0, seat2;
        seat0.userId = "11";
        seat0.playerId = 0;
        seat2.userId = "bot-2";
        seat2.playerId = 2;
        room.players = {seat0, seat2};
        return room;
    }

    // Feeds the dice in one at a time as player input, the way the store collects what this client
    // saw.
    void Play(const FairDiceRecord& record) {
        for (const DiceRoll& roll : record.diceRolls) {
            PlayerInput input;
            input.dice = roll.dice;
            input.currentPlayerId = roll.playerId;
            input.rollNumber = roll.rollNumber;
            store.SetInputData(input);
        }
    }

    static Gameover Reveal(const FairDiceRecord& record) {
        Gameover over;
        over.serverSeed = record.serverSeed;
        over.serverSeedHash = record.serverSeedHash;
        over.clientSeeds = record.clientSeeds;
        over.diceRolls = record.diceRolls;
        return over;
    }

    LudoDataManager store;
    LogRecorder log;
};

TEST_F(StoreDiceTest, AWholeMatchVerifiesAndItsRecordIsLogged) {
    const FairDiceRecord record = HonestMatch(60);
    LudoDataManager::SetRoomData(Room(RoomState::WAITING, Commitment));
    ASSERT_TRUE(LudoDataManager::DiceRecord().MaySendSeed());
    LudoDataManager::DiceSeedSent();  // what the controller does on this snapshot
    LudoDataManager::SetRoomData(Room(RoomState::STARTED, Commitment));
    EXPECT_FALSE(LudoDataManager::DiceRecord().MaySendSeed()) << "the dice are fixed once it starts";
    Play(record);
    LudoDataManager::SetRoomData(Room(RoomState::STARTED, Commitment));  // a rejoin's snapshot
    store.SetGameoverData(Reveal(record));

    const auto& dice = LudoDataManager::DiceRecord();
    ASSERT_TRUE(dice.Checked());
    EXPECT_EQ(dice.Result().verdict, Verdict::Verified) << dice.Result().reason;
    EXPECT_EQ(dice.Result().rolls, 60);
    EXPECT_EQ(dice.Record().serverSeedHash, Commitment);
    EXPECT_TRUE(log.Contains(LogLevel::Plain, "Dice record: " + dice.Record().ToJson()));
    EXPECT_TRUE(log.Contains(LogLevel::Plain, "Dice check: Dice verified (60 rolls)"));
    EXPECT_NE(dice.Result().order.find("after the service's promise had arrived"), std::string::npos);
}

TEST_F(StoreDiceTest, OnlyACommitmentMadeBeforeTheFirstDieCounts) {
    const FairDiceRecord record = HonestMatch(20);
    // The started snapshot carried no commitment; the one that came after the dice is too late.
    LudoDataManager::SetRoomData(Room(RoomState::STARTED, ""));
    Play(record);
    LudoDataManager::SetRoomData(Room(RoomState::STARTED, Commitment));
    store.SetGameoverData(Reveal(record));
    EXPECT_EQ(LudoDataManager::DiceRecord().Result().verdict, Verdict::Failed);
    EXPECT_EQ(LudoDataManager::DiceRecord().Result().firstBadRoll, 1);
    EXPECT_NE(LudoDataManager::DiceRecord().Result().reason.find("no commitment"), std::string::npos);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Dice check: Dice check failed at roll 1"));

    // A commitment shown only once the match has started: the seed was never sent.
    LudoDataManager::BeginDiceRecord(OwnSeed);
    LudoDataManager::SetRoomData(Room(RoomState::WAITING, ""));
    LudoDataManager::SetRoomData(Room(RoomState::STARTED, Commitment));
    EXPECT_FALSE(LudoDataManager::DiceRecord().MaySendSeed());
    Play(record);
    store.SetGameoverData(Reveal(record));
    EXPECT_EQ(LudoDataManager::DiceRecord().Result().verdict, Verdict::Failed);
    EXPECT_NE(LudoDataManager::DiceRecord().Result().reason.find("never sent"), std::string::npos);

    // A commitment that changes during the match.
    LudoDataManager::BeginDiceRecord(OwnSeed);
    LudoDataManager::SetRoomData(Room(RoomState::WAITING, Commitment));
    LudoDataManager::DiceSeedSent();
    LudoDataManager::SetRoomData(Room(RoomState::STARTED, Commitment));
    Play(record);
    LudoDataManager::SetRoomData(Room(RoomState::STARTED, std::string(64, '0')));
    store.SetGameoverData(Reveal(record));
    EXPECT_EQ(LudoDataManager::DiceRecord().Result().verdict, Verdict::Failed);
    EXPECT_NE(LudoDataManager::DiceRecord().Result().reason.find("changed its commitment"),
              std::string::npos);
}

// Move and tournament modes: the stack shown at the start and every die played are checked, the
// dealt order taken from the mode this client played, not from the record.
TEST_F(StoreDiceTest, DealtModesAreCheckedDieByDie) {
    for (const char* gameId : {"3", "4"}) {
        LudoDataManager::BeginDiceRecord(OwnSeed);
        FairDiceRecord record = DealtMatch(24);
        LudoDataManager::SetRoomData(Room(RoomState::WAITING, Commitment, gameId));
        LudoDataManager::DiceSeedSent();
        GameRoom started = Room(RoomState::STARTED, Commitment, gameId);
        started.diceStack = OwnDealtStack(18);
        LudoDataManager::SetRoomData(started);
        Play(record);
        Gameover over = Reveal(record);
        over.dealt = false;  // a record that claims otherwise changes nothing
        store.SetGameoverData(over);
        EXPECT_EQ(LudoDataManager::DiceRecord().Result().verdict, Verdict::Verified)
            << gameId << ": " << LudoDataManager::DiceRecord().Result().reason;
        EXPECT_TRUE(LudoDataManager::DiceRecord().Record().dealt);

        LudoDataManager::BeginDiceRecord(OwnSeed);
        LudoDataManager::SetRoomData(Room(RoomState::WAITING, Commitment, gameId));
        LudoDataManager::DiceSeedSent();
        LudoDataManager::SetRoomData(started);
        record.diceRolls[13].dice = record.diceRolls[13].dice % 6 + 1;
        store.SetGameoverData(Reveal(record));
        EXPECT_EQ(LudoDataManager::DiceRecord().Result().Headline(), "Dice check failed at roll 14")
            << gameId;
    }
}

}  // namespace
