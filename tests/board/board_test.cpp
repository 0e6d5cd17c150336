// The board built as the gameplay scene lays it out: paths, turned positions, pawn placement from
// the store's records, choices and taps, and the step animations on the manual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "client/board/ludo_board_builder.h"
#include "client/board/ludo_board_manager.h"
#include "client/board/token_positioner.h"
#include "client/match/ludo_data_manager.h"
#include "client/match_controller/base_game_controller.h"
#include "client/style/board_layout.h"
#include "engine/core/game_object.h"
#include "engine/gfx/renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/transform.h"
#include "engine/ui/ui_painter.h"
#include "tests/support/core/log_recorder.h"
#include "tests/support/core/test_app.h"

namespace {

namespace Layout = Kelmir::Style::BoardLayout;
using Kelmir::Engine::GameObject;
using Kelmir::Engine::LogLevel;
using Kelmir::Engine::Gfx::Vec2;
using Kelmir::Ludo::Data::GameRoom;
using Kelmir::Ludo::Data::LudoDataManager;
using Kelmir::Ludo::Data::Pawn;
using Kelmir::Ludo::Data::PawnMove;
using Kelmir::Ludo::Data::Player;
using Kelmir::Ludo::Data::PlayerInput;
using Kelmir::Ludo::Data::PlayerTurn;
using Kelmir::Ludo::Data::RoomState;
using Kelmir::Ludo::Data::User;
using Kelmir::Ludo::Gameplay::AudioClipType;
using Kelmir::Ludo::Gameplay::LudoBoardBuilder;
using Kelmir::Ludo::Gameplay::LudoBoardManager;
using Kelmir::Ludo::Gameplay::LudoToken;
using Kelmir::Ludo::Gameplay::LudoTokenAnimations;
using Kelmir::Ludo::Gameplay::TokenPositioner;
using Kelmir::Ludo::Gameplay::Controller::BaseGameController;
using Kelmir::Testing::LogRecorder;
using Kelmir::Testing::TestApp;

constexpr float Eps = 1e-3f;

// Each argument is evaluated once and copied. An expected value with a comma inside braces must be
// put in parentheses, as in (Vec2{0.84f, 2}), or the preprocessor would split it into two
// arguments.
#define EXPECT_VEC_NEAR(actual, expected)          \
    do {                                           \
        const Vec2 a_ = (actual), e_ = (expected); \
        EXPECT_NEAR(a_.x, e_.x, Eps) << "x";       \
        EXPECT_NEAR(a_.y, e_.y, Eps) << "y";       \
    } while (0)

// Turns a layout point, measured in cells from the top-left corner with y downwards, into world
// units about the board's centre with y upwards. The point (7.5, 7.5) becomes (0, 0), and (0, 0)
// lands 7.5 cells to the left and 7.5 up. The result holds for an upright board; after a half turn
// both signs flip.
Vec2 LayoutWorld(Layout::Point p) {
    constexpr float cell = LudoBoardBuilder::CellWorldSize * LudoBoardBuilder::BoardScale;
    return {(p.x - 7.5f) * cell, (7.5f - p.y) * cell};
}

TEST(BoardPaths, NextAndPreviousCellsFollowEachSeatsPath) {
    struct Step {
        int seat, from, next;
    };
    // -1 is the yard and -2 the goal. The shared ring runs from 0 to 51 and wraps to 0, except for
    // seat 0, which leaves it at 51 for its lane 52 to 56. Seats 1, 2 and 3 turn off at 12, 25 and
    // 38 into 57, 62 and 67. The goal leads to itself, and a seat number outside 0 to 3, such as
    // 4, yields 0.
    const std::vector<Step> forward{
        {0, -1, 1},  {0, 51, 52}, {0, 56, -2}, {0, -2, -2}, {1, -1, 14}, {1, 51, 0},
        {1, 12, 57}, {1, 61, -2}, {2, -1, 27}, {2, 25, 62}, {2, 66, -2}, {2, 51, 0},
        {3, -1, 40}, {3, 38, 67}, {3, 71, -2}, {3, 51, 0},  {3, 10, 11}, {4, 3, 0},
    };
    for (const auto& s : forward)
        EXPECT_EQ(LudoBoardManager::GetNextIndex(s.seat, s.from), s.next) << s.seat << " from " << s.from;
    // Here the field next holds the expected previous cell. Walking back, a seat drops from its
    // entry cell (1, 14, 27 or 40) into the yard, while seats 1 to 3 go from 0 back round to 51.
    const std::vector<Step> backward{
        {0, 1, -1}, {0, 20, 19}, {1, 14, -1}, {2, 27, -1}, {3, 40, -1}, {1, 0, 51},
        {2, 0, 51}, {3, 0, 51},  {2, 29, 28}, {0, -2, -2}, {5, 9, 0},
    };
    for (const auto& s : backward)
        EXPECT_EQ(LudoBoardManager::GetPrevIndex(s.seat, s.from), s.next) << s.seat << " from " << s.from;
}

TEST(TokenGrid, SharedPlacesFillRowsOfTwoFromTheTopLeft) {
    const Vec2 c{1, 2};
    auto two = TokenPositioner::CalculateTokenPositions(c, 2, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_VEC_NEAR(two[0], (Vec2{0.84f, 2}));
    EXPECT_VEC_NEAR(two[1], (Vec2{1.16f, 2}));
    // Neighbours stand 0.32 apart and the grid is centred on the place, so two columns lie 0.16 to
    // either side. Three pawns need two rows, at 2.16 and 1.84; five need three rows, at 2.32, 2
    // and 1.68. A pawn left over in the last row takes the left column and is not centred.
    auto three = TokenPositioner::CalculateTokenPositions(c, 3, 2);
    EXPECT_VEC_NEAR(three[0], (Vec2{0.84f, 2.16f}));
    EXPECT_VEC_NEAR(three[1], (Vec2{1.16f, 2.16f}));
    EXPECT_VEC_NEAR(three[2], (Vec2{0.84f, 1.84f}));
    auto five = TokenPositioner::CalculateTokenPositions(c, 5, 2);
    EXPECT_VEC_NEAR(five[0], (Vec2{0.84f, 2.32f}));
    EXPECT_VEC_NEAR(five[2], (Vec2{0.84f, 2}));
    EXPECT_VEC_NEAR(five[4], (Vec2{0.84f, 1.68f}));
}

// Records what the board asks of the controller.
class RecordingController : public BaseGameController {
public:
    std::vector<int> selected;
    // Called as a choice goes out; a test sees the board as the controller does at that moment.
    std::function<void()> onSelected;
    void OnPawnSelected(int pawnId) override {
        selected.push_back(pawnId);
        if (onSelected) onSelected();
    }
};

// Makes a seat's record whose pawns are at rest: current and target cell are equal. The position
// in cells is the pawn id, so {-1, 5} puts pawn 0 in the yard and pawn 1 on cell 5.
Player Seat(int seat, const std::string& user, std::vector<int> cells) {
    Player p;
    p.playerId = seat;
    p.userId = user;
    for (int n = 0; n < static_cast<int>(cells.size()); ++n) {
        Pawn pawn(seat, n);
        pawn.currentIndex = pawn.targetIndex = cells[static_cast<size_t>(n)];
        p.pawns.push_back(pawn);
    }
    return p;
}

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The listener lists are static and outlive a test, so they are emptied before the
        // controller and the board are made and once more in TearDown.
        LudoDataManager::ClearAllListeners();
        controller = GameObject::Create("Controller")->AddComponent<RecordingController>();
        board = LudoBoardBuilder::Build();
        // The callback holds this, and onSound is static too. TearDown has to remove it by the
        // kept id, otherwise a later test's sounds would be written into a destroyed fixture.
        soundListener =
            LudoTokenAnimations::onSound.AddListener([this](AudioClipType t) { sounds.push_back(t); });
        app.StepFrames(1);
    }
    void TearDown() override {
        LudoTokenAnimations::onSound.RemoveListener(soundListener);
        LudoDataManager::ClearAllListeners();
    }

    // A started two-seat room with the signed-in user ("5") in `ownSeat`.
    void Start(int ownSeat, std::vector<int> ownCells, std::vector<int> otherCells) {
        const int other = ownSeat == 0 ? 2 : 0;
        GameRoom room;
        room.roomId = "R";
        room.roomState = RoomState::STARTED;
        room.roomSize = 2;
        User self, rival;
        self.userId = "5";
        rival.userId = "6";
        room.users = {rival, self};
        room.players = {Seat(ownSeat, "5", std::move(ownCells)), Seat(other, "6", std::move(otherCells))};
        if (ownSeat > other) std::swap(room.players[0], room.players[1]);
        LudoDataManager::SetSelfUserId("5");
        LudoDataManager::SetRoomData(room);
    }
    // A started four-seat room with the signed-in user ("5") in `ownSeat`, every pawn at home.
    void StartFourSeats(int ownSeat) {
        GameRoom room;
        room.roomId = "R4";
        room.roomState = RoomState::STARTED;
        room.roomSize = 4;
        for (int seat = 0; seat < 4; ++seat) {
            User user;
            user.userId = seat == ownSeat ? "5" : std::to_string(10 + seat);
            room.users.push_back(user);
            room.players.push_back(Seat(seat, user.userId, {-1, -1, -1, -1}));
        }
        LudoDataManager::SetSelfUserId("5");
        LudoDataManager::SetRoomData(room);
    }
    void Turn(std::vector<Player> players) {
        PlayerTurn turn;
        turn.players = std::move(players);
        store.SetTurnData(turn);
    }
    LudoToken* Token(int seat, int pawn) const {
        auto* object =
            board->gameObject()->Find("Token_P_" + std::to_string(seat) + "_T_" + std::to_string(pawn));
        return object ? object->GetComponent<LudoToken>() : nullptr;
    }
    Vec2 Cell(int i) const { return LudoBoardManager::GetTilePosition(i); }
    void Input(int seat, std::vector<int> cells) {
        PlayerInput input;
        input.currentPlayerId = seat;
        input.dice = 6;
        for (int c : cells) {
            Pawn p(seat, 0);
            p.currentIndex = c;
            input.pawns.push_back(p);
        }
        store.SetInputData(input);
    }
    bool Selectable(LudoToken* token) const { return token->anims->CurrentClip() == "TokenActive"; }

    TestApp app;
    LogRecorder log;
    LudoDataManager store;
    RecordingController* controller = nullptr;
    LudoBoardManager* board = nullptr;
    std::vector<AudioClipType> sounds;
    int soundListener = 0;
};

TEST_F(BoardTest, TheBoardTurnsForSeatTwoAndShowsOnlyItsPicture) {
    Start(2, {-1, -1, -1, -1}, {-1, -1, -1, -1});
    EXPECT_FLOAT_EQ(board->tilesContainer->localRotation, 180);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(board->boards[static_cast<size_t>(s)]->ActiveSelf(), s == 2) << s;
    // Turned half a circle about the board's centre.
    const Vec2 upright = LayoutWorld(Layout::Cells[27]);
    // LayoutWorld has the board's centre at (0, 0), so a half turn just negates both coordinates.
    EXPECT_VEC_NEAR(Cell(27), (Vec2{-upright.x, -upright.y}));
    ASSERT_EQ(LudoBoardManager::player2HomeTilesPositions.size(), 4u);
    EXPECT_LT(LudoBoardManager::player2HomeTilesPositions[0].y, 0);  // own yard at the bottom

    Start(0, {-1, -1, -1, -1}, {-1, -1, -1, -1});
    EXPECT_FLOAT_EQ(board->tilesContainer->localRotation, 0);
    EXPECT_VEC_NEAR(Cell(27), upright);
    EXPECT_TRUE(board->boards[0]->ActiveSelf());
    EXPECT_FALSE(board->boards[2]->ActiveSelf());
}

// In a four-seat room the own yard is bottom-left whichever seat the user has: the tiles turn a
// quarter anticlockwise per own seat number, the next seats' yards follow clockwise, each seat's
// path starts beside its yard, and the screens find each seat's corner the same way.
TEST_F(BoardTest, EveryOwnSeatOfAFourSeatRoomPlaysFromTheBottomLeft) {
    // Which quarter of the screen a point lies in: 0 bottom-left, 1 top-left, 2 top-right,
    // 3 bottom-right, the corner order of the yards on the upright board.
    auto quarter = [](Vec2 p) { return p.x < 0 ? (p.y < 0 ? 0 : 1) : (p.y < 0 ? 3 : 2); };
    auto centre = [](const std::vector<Vec2>& places) {
        Vec2 sum{};
        for (Vec2 p : places) sum = {sum.x + p.x, sum.y + p.y};
        return Vec2{sum.x / static_cast<float>(places.size()), sum.y / static_cast<float>(places.size())};
    };
    const int startCell[] = {1, 14, 27, 40};
    for (int self = 0; self < 4; ++self) {
        SCOPED_TRACE("own seat " + std::to_string(self));
        StartFourSeats(self);
        ASSERT_EQ(LudoDataManager::SelfPlayerId(), self);
        EXPECT_FLOAT_EQ(board->tilesContainer->localRotation, 90.0f * static_cast<float>(self));
        for (int s = 0; s < 4; ++s) EXPECT_EQ(board->boards[static_cast<size_t>(s)]->ActiveSelf(), s == self);
        for (int seat = 0; seat < 4; ++seat) {
            const int corner = (seat - self + 4) % 4;
            const auto& yard = LudoBoardManager::HomeTilesPositions(seat);
            ASSERT_EQ(yard.size(), 4u);
            EXPECT_EQ(quarter(centre(yard)), corner) << "yard of seat " << seat;
            EXPECT_VEC_NEAR(Token(seat, 0)->Position(), yard[0]);
            // The seat's start cell is nearer its own yard than any other.
            const Vec2 start = Cell(startCell[seat]);
            auto distance = [&](int s) {
                const Vec2 c = centre(LudoBoardManager::HomeTilesPositions(s));
                return std::hypot(start.x - c.x, start.y - c.y);
            };
            for (int other = 0; other < 4; ++other)
                if (other != seat) EXPECT_LT(distance(seat), distance(other)) << "start of " << seat;
            EXPECT_EQ(LudoBoardManager::CornerOfSeat(seat), corner);
            EXPECT_EQ(LudoBoardManager::SeatShownAt(corner), seat);
        }
    }
}

TEST_F(BoardTest, YardAndGoalAreNotCellsAndLogTheirMisuse) {
    Start(0, {-1, -1, -1, -1}, {-1, -1, -1, -1});
    // Misuse gives (0, 0), which is also the middle of the board, so the logged error is what
    // tells a failure from a real place.
    EXPECT_VEC_NEAR(LudoBoardManager::GetTilePosition(-1), (Vec2{}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GetTilePosition for cellIndex: -1 is not valid"));
    EXPECT_VEC_NEAR(LudoBoardManager::GetTilePositionForGoal(2, 5), (Vec2{}));
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "GetTilePositionForHomeOrGoal for playerIndex: 2 | cellIndex: 5 is not valid"));
    EXPECT_VEC_NEAR(LudoBoardManager::GetTilePositionForGoal(2, -2), LayoutWorld(Layout::GoalPlaces[2]));
}

TEST_F(BoardTest, AStartedRoomCreatesEveryPawnOnItsPlace) {
    // A room that has not started places nothing.
    GameRoom waiting;
    waiting.roomState = RoomState::WAITING;
    waiting.players = {Seat(0, "5", {-1}), Seat(2, "6", {-1})};
    LudoDataManager::SetRoomData(waiting);
    EXPECT_TRUE(board->tokens.empty());

    // Two seats with four pawns each, listed seat by seat, so index 7 is the last pawn of seat 2.
    // The cells cover the yard (-1), the ring (7 and 30), seat 0's lane (56) and the goal (-2).
    Start(0, {-1, -1, 7, 56}, {-1, 30, -2, -1});
    ASSERT_EQ(board->tokens.size(), 8u);
    EXPECT_EQ(board->tokens[0]->gameObject()->name, "Token_P_0_T_0");
    EXPECT_EQ(board->tokens[7]->gameObject()->name, "Token_P_2_T_3");
    EXPECT_EQ(Token(0, 0)->gameObject()->Parent(), board->gameObject());
    EXPECT_VEC_NEAR(Token(0, 1)->Position(), LayoutWorld(Layout::YardPlaces[0][1]));
    EXPECT_VEC_NEAR(Token(2, 3)->Position(), LayoutWorld(Layout::YardPlaces[2][3]));
    EXPECT_VEC_NEAR(Token(0, 2)->Position(), Cell(7));
    EXPECT_VEC_NEAR(Token(0, 3)->Position(), Cell(56));
    EXPECT_VEC_NEAR(Token(2, 2)->Position(), LayoutWorld(Layout::GoalPlaces[2]));
    EXPECT_FLOAT_EQ(Token(2, 2)->Scale(), 1);

    // A later snapshot updates the same pawns.
    Start(0, {-1, 9, 7, 56}, {-1, 30, -2, -1});
    EXPECT_EQ(board->tokens.size(), 8u);
    EXPECT_VEC_NEAR(Token(0, 1)->Position(), Cell(9));
}

// A four-seat room: every seat's pawns wait in that seat's own yard, and a pawn sent home by a
// later snapshot goes back to its own yard, not to another seat's.
TEST_F(BoardTest, EverySeatOfAFourSeatRoomHasItsOwnYard) {
    GameRoom room;
    room.roomId = "R4";
    room.roomState = RoomState::STARTED;
    room.roomSize = 4;
    for (int seat = 0; seat < 4; ++seat) {
        User user;
        // Users 5 to 8 take seats 0 to 3. User 5 is the signed-in one, so the board stays upright
        // and LayoutWorld gives the yard places directly; user 8 is the one whose pawn moves
        // below.
        user.userId = std::to_string(5 + seat);
        room.users.push_back(user);
        room.players.push_back(Seat(seat, user.userId, {-1, -1, -1, -1}));
    }
    LudoDataManager::SetSelfUserId("5");
    LudoDataManager::SetRoomData(room);
    ASSERT_EQ(board->tokens.size(), 16u);
    for (int seat = 0; seat < 4; ++seat)
        for (int pawn = 0; pawn < 4; ++pawn) {
            SCOPED_TRACE("seat " + std::to_string(seat) + " pawn " + std::to_string(pawn));
            EXPECT_VEC_NEAR(
                Token(seat, pawn)->Position(),
                LayoutWorld(Layout::YardPlaces[static_cast<size_t>(seat)][static_cast<size_t>(pawn)]));
        }

    room.players[3] = Seat(3, "8", {41, -1, -1, -1});
    LudoDataManager::SetRoomData(room);
    EXPECT_VEC_NEAR(Token(3, 0)->Position(), Cell(41));
    room.players[3] = Seat(3, "8", {-1, -1, -1, -1});
    // Sent home by a snapshot, the pawn is on its yard place when the call returns; no frame has
    // to run.
    LudoDataManager::SetRoomData(room);
    EXPECT_VEC_NEAR(Token(3, 0)->Position(), LayoutWorld(Layout::YardPlaces[3][0]));
}

// A board that sees another match start holds that match's pawns only: none of the four-seat
// room's stay on the tournament board that follows, and a snapshot of the same room keeps them.
TEST_F(BoardTest, AnotherMatchStartsFromABoardHoldingOnlyItsOwnSeatsPawns) {
    StartFourSeats(0);
    ASSERT_EQ(board->tokens.size(), 16u);
    LudoToken* before = Token(2, 0);

    Start(0, {-1, -1, -1, -1}, {6, 19, 32, 45});
    ASSERT_EQ(board->tokens.size(), 8u);
    for (const auto& token : board->tokens) {
        const int seat = token->TokenInfo().playerId;
        EXPECT_TRUE(seat == 0 || seat == 2) << token->gameObject()->name;
    }
    // Out of sight at once, gone at the end of the frame.
    for (auto* child : board->gameObject()->Children())
        if (child->name.rfind("Token_P_1", 0) == 0 || child->name.rfind("Token_P_3", 0) == 0)
            EXPECT_FALSE(child->ActiveSelf()) << child->name;
    app.StepFrames(1);
    int onBoard = 0;
    for (auto* child : board->gameObject()->Children())
        if (child->name.rfind("Token_P_", 0) == 0) ++onBoard;
    EXPECT_EQ(onBoard, 8);
    EXPECT_VEC_NEAR(Token(2, 3)->Position(), Cell(45));

    // The same room again: the same pawns, moved.
    LudoToken* kept = Token(2, 0);
    EXPECT_NE(kept, before);
    Start(0, {-1, -1, -1, -1}, {7, 19, 32, 45});
    EXPECT_EQ(Token(2, 0), kept);
    EXPECT_VEC_NEAR(kept->Position(), Cell(7));
    // A seat listed without pawns the board could make is no new match either.
    GameRoom same = *LudoDataManager::Room();
    same.players.push_back(Seat(1, "7", {}));
    same.players.push_back(Seat(7, "8", {-1}));
    LudoDataManager::SetRoomData(same);
    EXPECT_EQ(Token(2, 0), kept);
    EXPECT_EQ(board->tokens.size(), 8u);
}

TEST_F(BoardTest, PawnsSharingAPlaceStandInAGridAndGoBackToFullSizeAlone) {
    // Pawns are grouped by place across seats: both stand on cell 20, seat 0 to the left and seat
    // 2 to the right. Two on a place shrink to 0.6, the three in the goal to 0.7.
    Start(0, {20, -2, -2, -2}, {20, -1, -1, -1});
    const Vec2 shared = Cell(20);
    EXPECT_VEC_NEAR(Token(0, 0)->Position(), (Vec2{shared.x - 0.16f, shared.y}));
    EXPECT_VEC_NEAR(Token(2, 0)->Position(), (Vec2{shared.x + 0.16f, shared.y}));
    EXPECT_FLOAT_EQ(Token(0, 0)->Scale(), 0.6f);
    EXPECT_FLOAT_EQ(Token(2, 0)->Scale(), 0.6f);
    // Three in the goal: the two top places and the bottom-left one of a 2 x 2 grid.
    const Vec2 goal = LayoutWorld(Layout::GoalPlaces[0]);
    EXPECT_VEC_NEAR(Token(0, 1)->Position(), (Vec2{goal.x - 0.16f, goal.y + 0.16f}));
    EXPECT_VEC_NEAR(Token(0, 2)->Position(), (Vec2{goal.x + 0.16f, goal.y + 0.16f}));
    EXPECT_VEC_NEAR(Token(0, 3)->Position(), (Vec2{goal.x - 0.16f, goal.y - 0.16f}));
    EXPECT_FLOAT_EQ(Token(0, 3)->Scale(), 0.7f);

    Turn({Seat(0, "5", {20, -2, -2, -2}), Seat(2, "6", {23, -1, -1, -1})});
    EXPECT_VEC_NEAR(Token(0, 0)->Position(), shared);
    EXPECT_FLOAT_EQ(Token(0, 0)->Scale(), 1);
    EXPECT_VEC_NEAR(Token(2, 0)->Position(), Cell(23));
}

TEST_F(BoardTest, OnlyTheOwnSeatsPawnsOnOfferedCellsBecomeSelectable) {
    Start(0, {-1, -1, 7, 7}, {-1, 7, -1, -1});
    // The rival's offer names -1 and 7, where own pawns stand as well, but the offer is for seat 2
    // and so none of them may light up.
    Input(2, {-1, 7});
    for (const auto& t : board->tokens) EXPECT_FALSE(Selectable(t.get())) << t->gameObject()->name;
    EXPECT_TRUE(board->activeTokens.empty());

    // Matched by cell: both own pawns on 7 may be chosen, the rival's pawn there may not.
    Input(0, {7});
    ASSERT_EQ(board->activeTokens.size(), 2u);
    EXPECT_TRUE(Selectable(Token(0, 2)));
    EXPECT_TRUE(Selectable(Token(0, 3)));
    EXPECT_FALSE(Selectable(Token(0, 0)));
    EXPECT_FALSE(Selectable(Token(2, 1)));
}

// However a choice ends, no own pawn is left to tap: the pawns go unselectable before the chosen
// move is sent, on a new turn that the clock started with the choice still open, and on a move
// record, even one the board refuses to play.
TEST_F(BoardTest, EveryEndOfAChoiceLeavesNoPawnToTap) {
    Start(0, {-1, 5, -1, -1}, {-1, -1, -1, -1});
    auto noneSelectable = [&] {
        if (!board->activeTokens.empty()) return false;
        for (const auto& t : board->tokens)
            if (Selectable(t.get())) return false;
        return true;
    };
    auto tapCell = [&](int cell) {
        board->OnBoardPress(Cell(cell));
        board->OnBoardRelease(Cell(cell));
    };

    bool clearWhenSent = false;
    controller->onSelected = [&] { clearWhenSent = noneSelectable(); };
    Input(0, {5});
    tapCell(5);
    EXPECT_EQ(controller->selected, std::vector<int>{1});
    EXPECT_TRUE(clearWhenSent) << "pawns still offered while the move was sent";

    PawnMove unknown;
    unknown.pawn = Pawn(1, 0);  // a seat this two-seat board does not have
    unknown.pawn.currentIndex = 14;
    unknown.pawn.targetIndex = 15;
    const std::vector<std::pair<std::string, std::function<void()>>> ends{
        {"a new turn",
         [&] {
             Turn({Seat(0, "5", {-1, 5, -1, -1}), Seat(2, "6", {-1, -1, -1, -1})});
         }},
        {"a refused move record", [&] { store.SetPawnMoveData(unknown); }},
    };
    for (const auto& [what, end] : ends) {
        SCOPED_TRACE(what);
        Input(0, {5});
        ASSERT_FALSE(board->activeTokens.empty());
        end();
        EXPECT_TRUE(noneSelectable());
        controller->selected.clear();
        tapCell(5);
        EXPECT_TRUE(controller->selected.empty());
    }
}

TEST_F(BoardTest, TapsChooseTheNearestSelectablePawnWithinReach) {
    Start(0, {-1, 5, -1, -1}, {-1, -1, -1, -1});
    Input(0, {-1, 5});
    ASSERT_EQ(board->activeTokens.size(), 4u);
    const Vec2 cell = Cell(5);

    // Too far from everything: nothing is chosen and the pawns stay selectable.
    board->OnBoardPress({cell.x + 2, cell.y + 2});
    board->OnBoardRelease({cell.x + 2, cell.y + 2});
    EXPECT_TRUE(controller->selected.empty());
    EXPECT_EQ(board->activeTokens.size(), 4u);

    // A press that moved more than 0.5 is a drag.
    board->OnBoardPress(cell);
    board->OnBoardDrag({cell.x + 0.51f, cell.y});
    // The finger comes back to the cell before it lifts, so comparing press and release points
    // would see no movement; the 0.51 reached on the way is what makes it a drag.
    board->OnBoardRelease(cell);
    EXPECT_TRUE(controller->selected.empty());

    // Exactly 0.75 from the cell still counts; distances are to the cell, not the pawn's spot.
    board->OnBoardPress({cell.x + 0.75f, cell.y});
    board->OnBoardRelease({cell.x + 0.75f, cell.y});
    EXPECT_EQ(controller->selected, std::vector<int>{1});
    // One choice uses up the whole offer: the list is emptied, and a further tap finds no pawn to
    // choose until a new input arrives.
    EXPECT_TRUE(board->activeTokens.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Performing action for tile pawnId 1"));

    // A pawn in the yard is reached at its yard place.
    Input(0, {-1});
    const Vec2 yard = Token(0, 2)->InitPos();
    board->OnBoardPress(yard);
    board->OnBoardRelease(yard);
    EXPECT_EQ(controller->selected, (std::vector<int>{1, 2}));
}

TEST_F(BoardTest, AFingerOnTheBoardPictureReachesTheChoiceThroughTheCamera) {
    auto* cameraObject = GameObject::Create("Main Camera");
    cameraObject->AddComponent<Kelmir::Engine::Transform>();
    auto* camera = cameraObject->AddComponent<Kelmir::Engine::Camera>();
    camera->orthographicSize = 9.6f;
    Kelmir::Engine::EventSystem events;
    Start(2, {-1, 40, -1, -1}, {-1, -1, -1, -1});
    Input(2, {40});
    ASSERT_EQ(board->activeTokens.size(), 1u);

    const Vec2 onCell = camera->WorldToScreenPoint(Cell(40));
    // A finger that slides more than 0.5 world units is a drag, not a choice.
    const float halfUnit = 0.6f * camera->View().UnitsToCanvas();
    // The slide of 0.6 world units goes through UnitsToCanvas, since the events take screen
    // positions. 0.6 is over the limit of 0.5, and the finger's return before it lifts does not
    // undo that.
    events.PointerDown(onCell);
    events.PointerMove({onCell.x + halfUnit, onCell.y});
    events.PointerUp(onCell);
    EXPECT_TRUE(controller->selected.empty());

    events.Tap({onCell.x + 3, onCell.y - 3});
    EXPECT_EQ(controller->selected, std::vector<int>{1});
    EXPECT_TRUE(log.Contains(LogLevel::Plain, "LudoBoard was clicked within drag threshold."));
}

TEST_F(BoardTest, AHopFromTheYardTakesThreeStepsWithASoundEach) {
    Start(0, {-1, -1, -1, -1}, {-1, -1, -1, -1});
    PawnMove move;
    move.pawn = Pawn(0, 0);
    move.pawn.currentIndex = -1;
    move.pawn.targetIndex = 3;
    store.SetPawnMoveData(move);

    auto* steps = Token(0, 0)->moveAnims.get();
    EXPECT_EQ(steps->_state, Kelmir::Ludo::Gameplay::TokenState::Move);
    // The first hop is set up inside SetPawnMoveData, before a frame runs, and goes from the yard
    // to cell 1, the entry cell of seat 0.
    EXPECT_VEC_NEAR(steps->startPosition, LayoutWorld(Layout::YardPlaces[0][0]));
    EXPECT_VEC_NEAR(steps->targetPosition, Cell(1));

    std::vector<int> stepsFrom;
    // The cell is noted before the frame is stepped, so the first entry is the starting -1. The
    // hops -1 to 1, 1 to 2 and 2 to 3 make the three steps. The limit of 120 frames ends the loop
    // even if the pawn does not become idle.
    for (int frame = 0; frame < 120 && steps->_state != Kelmir::Ludo::Gameplay::TokenState::Idle; ++frame) {
        if (stepsFrom.empty() || stepsFrom.back() != steps->_fromIndex)
            stepsFrom.push_back(steps->_fromIndex);
        app.StepFrames(1);
        // Mid-hop the pawn is lifted above the straight line between the cells.
    }
    EXPECT_EQ(stepsFrom, (std::vector<int>{-1, 1, 2}));
    EXPECT_VEC_NEAR(Token(0, 0)->Position(), Cell(3));
    EXPECT_EQ(sounds, std::vector<AudioClipType>(3, AudioClipType::TOKENMOVE));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "MoveToken Callback"));
}

TEST_F(BoardTest, EnteringTheGoalPlaysTheGoalSoundAndCompletesOnce) {
    Start(0, {-1, -1, -1, -1}, {-1, -1, -1, -1});
    auto* steps = Token(0, 0)->moveAnims.get();
    int completions = 0;
    steps->SetMoveCallback([&] { ++completions; });
    // Two hops, 55 to 56 and 56 to the goal, give two move sounds, and the goal sound follows
    // them.
    steps->Move(55, -2, 0, false);
    app.StepSeconds(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(sounds, (std::vector<AudioClipType>{AudioClipType::TOKENMOVE, AudioClipType::TOKENMOVE,
                                                  AudioClipType::PAWNINGOAL}));
    EXPECT_VEC_NEAR(Token(0, 0)->Position(), LayoutWorld(Layout::GoalPlaces[0]));

    // No distance: done at once and silently. From the goal to anywhere else: nothing.
    sounds.clear();
    steps->SetMoveCallback([&] { ++completions; });
    steps->Move(9, 9, 0, false);
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(sounds.empty());
    steps->Move(-2, 4, 0, false);
    EXPECT_EQ(steps->_state, Kelmir::Ludo::Gameplay::TokenState::Idle);
    // Still 9, left from the move before: a refused move does not touch the recorded cell.
    EXPECT_EQ(steps->_fromIndex, 9);
}

TEST_F(BoardTest, ACapturedPawnWaitsForTheMoverThenWalksBackToItsYard) {
    Start(0, {27, -1, -1, -1}, {29, -1, -1, -1});
    PawnMove move;
    move.pawn = Pawn(0, 0);
    move.pawn.currentIndex = 27;
    move.pawn.targetIndex = 29;
    Pawn killed(2, 0);
    killed.currentIndex = 29;
    killed.targetIndex = -1;
    move.killed = killed;
    store.SetPawnMoveData(move);

    auto* victim = Token(2, 0)->moveAnims.get();
    EXPECT_EQ(victim->_state, Kelmir::Ludo::Gameplay::TokenState::Idle);
    std::vector<int> walked;
    // Runs a fixed 240 frames instead of stopping when the victim is home, so a late extra sound
    // would still show up below. The walk from 29 goes over 28 to 27, the entry cell of seat 2,
    // and from there into the yard.
    for (int frame = 0; frame < 240; ++frame) {
        app.StepFrames(1);
        if (victim->_state == Kelmir::Ludo::Gameplay::TokenState::Reverse) {
            const int target = LudoBoardManager::GetPrevIndex(2, victim->_fromIndex);
            if (walked.empty() || walked.back() != target) walked.push_back(target);
        }
    }
    EXPECT_EQ(walked, (std::vector<int>{28, 27, -1}));
    EXPECT_VEC_NEAR(Token(2, 0)->Position(), Token(2, 0)->InitPos());
    EXPECT_VEC_NEAR(Token(0, 0)->Position(), Cell(29));
    // Two hops for the mover, then the capture; nothing more when the victim arrives home.
    EXPECT_EQ(sounds, (std::vector<AudioClipType>{AudioClipType::TOKENMOVE, AudioClipType::TOKENMOVE,
                                                  AudioClipType::PAWNKILL}));
}

TEST_F(BoardTest, ANewMoveTakesOverFromTheRecordedCell) {
    Start(0, {10, -1, -1, -1}, {-1, -1, -1, -1});
    PawnMove first;
    first.pawn = Pawn(0, 0);
    first.pawn.currentIndex = 10;
    first.pawn.targetIndex = 16;
    store.SetPawnMoveData(first);
    app.StepSeconds(0.25);
    PawnMove second = first;
    second.pawn.currentIndex = 20;
    second.pawn.targetIndex = 21;
    // The first walk, six hops from 10 to 16, is dropped: the pawn stands on the recorded cell 20
    // as soon as the call returns, whatever cell it had reached by then.
    store.SetPawnMoveData(second);
    EXPECT_VEC_NEAR(Token(0, 0)->Position(), Cell(20));
    app.StepSeconds(1);
    EXPECT_VEC_NEAR(Token(0, 0)->Position(), Cell(21));
}

// A tournament's passive pawns carry their points over their heads, and the frame shows them.
TEST_F(BoardTest, TournamentScoreLabelsShowOnTheOtherSeatsPawnsAndAreDrawn) {
    auto renderer = Kelmir::Engine::Gfx::Renderer::CreateHeadless();
    ASSERT_TRUE(renderer);
    Kelmir::Engine::UiPainter painter(*renderer);
    app.onDraw = [&] { painter.DrawFrame(); };
    auto* cameraObject = GameObject::Create("Main Camera");
    cameraObject->AddComponent<Kelmir::Engine::Transform>();
    auto* camera = cameraObject->AddComponent<Kelmir::Engine::Camera>();
    camera->orthographicSize = 9.6f;

    GameRoom room;
    room.roomId = "T";
    room.gameId = "4";
    room.roomState = RoomState::STARTED;
    room.roomSize = 2;
    User self;
    self.userId = "5";
    room.users = {self};
    room.players = {Seat(0, "5", {-1, -1, -1, -1}), Seat(2, "", {6, 19, 32, 45})};
    for (int n = 0; n < 4; ++n) room.players[1].pawns[static_cast<size_t>(n)].score = 10 * (n + 1);
    room.players[1].pawns[0].score = 0;  // a pawn worth nothing shows no figure
    LudoDataManager::SetSelfUserId("5");
    LudoDataManager::SetRoomData(room);
    app.StepFrames(1);
    auto frame = renderer->ReadPixels();
    ASSERT_TRUE(frame);

    // Dark pixels of the label's figures, in a box over the pawn's head.
    auto ink = [&](LudoToken* token) {
        const auto* label = token->scoreText->gameObject()->GetComponent<Kelmir::Engine::Transform>();
        const Vec2 at = camera->WorldToScreenPoint(label->Position());
        int count = 0;
        for (int y = static_cast<int>(at.y) - 10; y < static_cast<int>(at.y) + 10; ++y)
            for (int x = static_cast<int>(at.x) - 20; x < static_cast<int>(at.x) + 20; ++x)
                if (const auto c = frame->PixelAt(x, y); c.r < 0.3f && c.g < 0.3f && c.b < 0.3f) ++count;
        return count;
    };
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE("seat 2 pawn " + std::to_string(n));
        auto* label = Token(2, n)->scoreText.get();
        EXPECT_TRUE(label->gameObject()->ActiveSelf());
        EXPECT_EQ(label->text, n == 0 ? "" : std::to_string(10 * (n + 1)));
        EXPECT_EQ(Token(2, n)->scoreBadge->IsEnabled(), n != 0) << "a badge only under a figure";
        if (n > 0) EXPECT_GT(ink(Token(2, n)), 20);
        EXPECT_FALSE(Token(0, n)->scoreText->gameObject()->ActiveSelf()) << "own pawns carry no label";
    }
}

TEST_F(BoardTest, PawnsLowerOnTheScreenAreDrawnOverThoseAbove) {
    Start(0, {3, 20, -1, -1}, {-1, -1, -1, -1});
    app.StepFrames(1);
    for (auto* token : {Token(0, 0), Token(0, 1)}) {
        const int expected = static_cast<int>((10 - token->Position().y) * 20);
        EXPECT_EQ(token->tokenSprite->sortingOrder, expected);
        EXPECT_EQ(token->scoreText->sortingOrder, expected + 1);
        EXPECT_EQ(token->scoreBadge->sortingOrder, expected + 1);
    }
    EXPECT_GT(Token(0, 0)->tokenSprite->sortingOrder, Token(0, 1)->tokenSprite->sortingOrder);
}

}  // namespace
