// The rows of the tournament pages as their layouts build them, on the manual clock: a
// tournament row's texts and its countdown (default colour, red from ten minutes, zeros for the
// last twenty seconds and after the end), prize rows for single ranks and ranges, and leaderboard
// entries (pending or settled, the user's own, ordinals).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "client/backend/session_manager.h"
#include "client/lobby/tournament_texts.h"
#include "client/lobby/ui_tournament_item_layout.h"
#include "client/lobby/ui_tournament_leaderboard_item_layout.h"
#include "client/lobby/ui_tournament_winning_item_layout.h"
#include "client/style/style.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_factory.h"
#include "tests/support/core/test_app.h"

namespace Kelmir::UI {
namespace {

using Engine::UiFactory;
namespace Models = Networking::DataModels;
namespace Palette = Style::Palette;

// Milliseconds on the real wall clock. End times built from it lie a few milliseconds nearer by
// the time a row reads them, so the tests keep their expected texts clear of a minute's edge.
int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A running tournament with every text the row shows filled in. It is returned by value, so a test
// can change one field of its copy, such as the status or the fee, and leave the rest valid.
Models::TournamentInfo Tournament(int64_t endTime) {
    Models::TournamentInfo t;
    t.id = 7;
    t.end_time = endTime;
    t.status = "LIVE";
    // Places still free, not taken: with 10 in total the row has to show 10 - 7 = 3 filled, as
    // "3/10" and as 0.3 on the slider.
    t.available_entries = 7;
    t.template_.total_entries = 10;
    t.template_.prize_pool = "500";
    t.template_.entry_fee = "10";
    t.template_.tag = "MEGA";
    t.template_.total_winners = 3;
    t.template_.max_entries_per_user = 2;
    return t;
}

TEST(TournamentRow, ShowsTheTournamentAndCountsDownInColourToZeros) {
    Testing::TestApp app;
    auto* canvas = UiFactory::CreateCanvas("Canvas");
    UITournamentItem* row = BuildUITournamentItem(canvas);
    row->SetData(std::make_shared<Models::TournamentInfo>(Tournament(NowMs() + 25 * 60 * 1000)));
    EXPECT_TRUE(row->gameObject()->ActiveSelf()) << "binding activates the row";
    EXPECT_EQ(row->prizePool->text, " 500");
    EXPECT_EQ(row->entryFee->text, " 10");
    EXPECT_TRUE(row->tagObject->ActiveSelf());
    EXPECT_EQ(row->tagText->text, "MEGA");
    EXPECT_EQ(row->filledText->text, "3/10<font=\"Outfit/Outfit-Regular SDF\"><color=#999EA3> Filled");
    EXPECT_EQ(row->totalWinners->text, "3 <font=\"Outfit/Outfit-Regular SDF\"><color=#999EA3> Winners");
    EXPECT_EQ(row->allowedEntries->text, "2 Entries");
    EXPECT_FLOAT_EQ(row->entriesSlider->value(), 0.3f);

    app.StepFrames(2);
    // Slightly less than 25 minutes remain by now, and whole minutes are rounded down, hence 24.
    // The seconds depend on how fast the test runs, so only the start of the text is compared:
    // rfind with position 0 matches nowhere else.
    EXPECT_EQ(row->endDateTime->text.rfind("0d 0h 24m ", 0), 0u) << row->endDateTime->text;
    EXPECT_EQ(row->endDateTime->color, Palette::GoldDeep) << "25 minutes left";
    // Written straight into the row to avoid stepping through fifteen minutes of frames. The value
    // starts 10 ms above the limit, and a single frame has to turn the text red.
    row->_remainingTime = 600000 + 10;
    app.StepFrames(1);
    EXPECT_EQ(row->endDateTime->color, Palette::Error) << "ten minutes left";
    EXPECT_EQ(row->endDateTime->text, "0d 0h 10m 0s");
    // Again 10 ms above the limit. One frame must take the field itself from 20010 to 0, not
    // merely its display; the text is checked a frame later.
    row->_remainingTime = 20000 + 10;
    app.StepFrames(1);
    EXPECT_EQ(row->_remainingTime, 0) << "the last twenty seconds show zeros";
    app.StepFrames(1);
    EXPECT_EQ(row->endDateTime->text, "0d 0h 0m 0s");
    EXPECT_EQ(row->endDateTime->color, Palette::Error) << "still red";

    // A tournament that has ended, and one without a fee text (no tag).
    auto ended = Tournament(NowMs() - 5000);
    ended.template_.entry_fee.clear();
    row->SetData(std::make_shared<Models::TournamentInfo>(ended));
    app.StepFrames(1);
    // The end lies 5 seconds in the past, yet the remaining time is held at 0 instead of going to
    // -5000.
    EXPECT_EQ(row->_remainingTime, 0);
    EXPECT_EQ(row->endDateTime->text, "Ended") << "an ended tournament says so, not zeros";
    EXPECT_EQ(row->endDateTime->color, Palette::Error);
    EXPECT_FALSE(row->endsCaption->ActiveSelf());
    EXPECT_FALSE(row->entryFeeObject->ActiveSelf()) << "no fee to pay";
    EXPECT_TRUE(row->resultObject->ActiveSelf()) << "its result is offered";
    // The tag text is still "MEGA" here, so the row hides the tag for another reason than an empty
    // text.
    EXPECT_FALSE(row->tagObject->ActiveSelf());

    // Completed counts as ended whatever the clock says; a recycled row for a running one counts down.
    auto completed = Tournament(NowMs() + 60 * 60 * 1000);
    completed.status = "COMPLETED";
    row->SetData(std::make_shared<Models::TournamentInfo>(completed));
    app.StepFrames(1);
    EXPECT_EQ(row->endDateTime->text, "Ended");
    // Half a second short of 30 minutes, so the text reads 29m even if no time passes before the
    // row reads the clock. The same row has just shown "Ended", so whatever that state hid or
    // showed must be switched back.
    row->SetData(std::make_shared<Models::TournamentInfo>(Tournament(NowMs() + 30 * 60 * 1000 - 500)));
    app.StepFrames(1);
    EXPECT_EQ(row->endDateTime->text.rfind("0d 0h 29m ", 0), 0u) << row->endDateTime->text;
    EXPECT_TRUE(row->endsCaption->ActiveSelf());
    EXPECT_TRUE(row->entryFeeObject->ActiveSelf());
    EXPECT_FALSE(row->resultObject->ActiveSelf());
    EXPECT_EQ(TournamentTexts::Countdown((((2 * 24 + 3) * 60 + 4) * 60 + 5) * 1000LL), "2d 3h 4m 5s");
}

// One row serves all the cases in turn, so each SetData must also undo the last one: the medal of
// rank 1 has to be off again when rank 3 is shown.
TEST(TournamentPrizeRow, SingleRanksTakeTheirMedalAndRangesNone) {
    Testing::TestApp app;
    auto* canvas = UiFactory::CreateCanvas("Canvas");
    UITournamentWinningItem* row = BuildUITournamentWinningItem(canvas);
    // Stops the test here on a mismatch, because the loop below indexes three medals.
    ASSERT_EQ(row->rankBases.size(), 3u);
    struct Case {
        int from, to;
        const char* number;
        const char* text;
        // Index into rankBases, which is the rank minus one: rank 3 lights medal 2. With -1 no
        // index matches, so all three must be off.
        int medal;  // -1: none
        float width;
    };
    const Case cases[] = {{1, 1, "1", "Rank 1", 0, 48},
                          {3, 3, "3", "Rank 3", 2, 48},
                          {7, 7, "7", "Rank 7", -1, 48},
                          {4, 10, "4-10", "Rank 4 to 10", -1, 100}};
    for (const auto& c : cases) {
        Models::TournamentWinningItem prize;
        prize.rank_from = c.from;
        prize.rank_to = c.to;
        prize.amount = "25";
        row->SetData(prize);
        EXPECT_EQ(row->rankNumber->text, c.number);
        EXPECT_EQ(row->rankText->text, c.text);
        EXPECT_EQ(row->amount->text, " 25");
        EXPECT_FLOAT_EQ(row->rankHolder->Width(), c.width) << c.text;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(row->rankBases[i]->ActiveSelf(), i == c.medal) << c.text << " medal " << i;
        EXPECT_TRUE(row->gameObject()->ActiveSelf());
    }
}

// Ownership is decided by comparing an entry's user id with the logged-in user of the session, so
// the test logs in user 42 first. Entries of user 5 then count as someone else's.
TEST(TournamentLeaderboardEntry, PendingPointsSettledPrizesOwnColoursAndOrdinals) {
    Testing::TestApp app;
    auto user = std::make_shared<Models::VerifyOTPResponse>();
    user->id = 42;
    Networking::Session::SessionManager::GetInstance().SetOTPLoginData(user);
    auto* canvas = UiFactory::CreateCanvas("Canvas");
    UITournamentLeaderboardItem* row = BuildUITournamentLeaderboardItem(canvas);
    UITournamentLeaderboardItem* podium = BuildUITournamentPodiumItem(canvas, 1, 0);
    // Name, score and prize stay fixed, so differences in the texts come from the user, rank,
    // status and entry number alone.
    auto entry = [](int userId, int rank, const char* status, int entryNo) {
        Models::TournamentLeaderboardItem e;
        e.user_id = userId;
        e.username = "meera";
        e.score = 97;
        e.rank = rank;
        e.status = status;
        e.amount = "25";
        e.entry_no = entryNo;
        return e;
    };
    const std::string sprite = "<size=36><voffset=2><sprite=0/></voffset></size>";

    podium->SetData(entry(5, 1, "pending", 1));
    EXPECT_EQ(podium->amount->text, "97pts") << "PENDING in any case shows only the points";
    podium->SetData(entry(5, 1, "COMPLETED", 2));
    // The podium puts the prize on a second line without colour tags, while the list row below
    // keeps points and prize on one line and colours the points.
    EXPECT_EQ(podium->amount->text, "97pts\n" + sprite + "  25");
    EXPECT_EQ(podium->entryNumber->text, "2nd");
    EXPECT_EQ(podium->rankText->text, "1");
    // The entry number is labelled as one, so "1" above "2nd" does not read as two ranks.
    ASSERT_TRUE(podium->entryCaption);
    EXPECT_TRUE(podium->entryCaption->ActiveSelf());
    EXPECT_EQ(podium->entryCaption->GetComponent<Engine::Text>()->text, "Entry");

    row->SetData(std::make_shared<Models::TournamentLeaderboardItem>(entry(42, 7, "COMPLETED", 3)));
    EXPECT_TRUE(row->gameObject()->ActiveSelf());
    EXPECT_TRUE(row->selfBase->ActiveSelf()) << "the user's own entry";
    EXPECT_EQ(row->amount->text, "<color=#4624A1>97pts</color>     " + sprite + " 25");
    EXPECT_EQ(row->entryNumber->text, "<color=#4D3618>3rd");
    EXPECT_EQ(row->username->text, "<color=#4D3618>meera");
    EXPECT_EQ(row->entryIcon->color, Engine::Gfx::Color::Rgb(0x4D3618));
    EXPECT_EQ(row->rankText->text, "7");
    // The row that just showed the user's own entry is reused for another player: the highlight,
    // the brown name and the tinted icon must all be reset, and a pending entry shows no prize.
    row->SetData(std::make_shared<Models::TournamentLeaderboardItem>(entry(5, 8, "PENDING", 1)));
    EXPECT_FALSE(row->selfBase->ActiveSelf());
    EXPECT_EQ(row->amount->text, "<color=#FFC700>97pts</color>");
    EXPECT_EQ(row->username->text, "meera");
    EXPECT_EQ(row->entryIcon->color, Engine::Gfx::Color::White());

    // The last digit alone does not decide the ending: 11, 12 and 13 take "th", while 21 and 22 go
    // back to "st" and "nd".
    const std::pair<int, const char*> ordinals[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {11, "11th"},
                                                    {12, "12th"}, {13, "13th"}, {21, "21st"}, {22, "22nd"}};
    for (const auto& [number, text] : ordinals) {
        row->SetData(std::make_shared<Models::TournamentLeaderboardItem>(entry(5, 9, "PENDING", number)));
        EXPECT_EQ(row->entryNumber->text, text);
    }
    podium->Clear();
    EXPECT_EQ(podium->username->text, "");
    EXPECT_EQ(podium->amount->text, "");
    EXPECT_FALSE(podium->entryCaption->ActiveSelf()) << "an empty place has no entry";
    // The session manager is shared by the whole process, so the login is removed to keep user 42
    // out of later tests.
    Networking::Session::SessionManager::GetInstance().SetOTPLoginData(nullptr);
}

TEST(TournamentTexts, DatesSplitIntoDayAndGreyTime) {
    // The space after the year stays in front of the line break; only the time, "07:30 PM", is set
    // in grey.
    EXPECT_EQ(TournamentTexts::FormatDateTime("24 Dec 2026 07:30 PM"),
              "24 Dec 2026 \n<font=\"Outfit/Outfit-Regular SDF\"><color=#999EA3>07:30 PM</color></font>");
    // Text shorter than the time part comes back unchanged, as does an empty one.
    EXPECT_EQ(TournamentTexts::FormatDateTime("soon"), "soon") << "no room for the split";
    EXPECT_EQ(TournamentTexts::FormatDateTime(""), "");
}

}  // namespace
}  // namespace Kelmir::UI
