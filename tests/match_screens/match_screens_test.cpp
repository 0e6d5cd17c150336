// The match screens as the gameplay scene builds them, driven through the match state store on
// the manual clock: panels and mode layouts, the turn banner, dice states, scores, the turn
// countdown and game clock, upcoming dice, chat bubbles, matchmaking, results, the settings
// popup and the no-internet overlay.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/backend/session_manager.h"
#include "client/board/ludo_board_builder.h"
#include "client/match/ludo_data_manager.h"
#include "client/match_controller/base_game_controller.h"
#include "client/match_screens/ludo_gameplay_scene.h"
#include "client/match_screens/match_screens_builder.h"
#include "client/match_screens/number_text.h"
#include "client/match_screens/ui_dice_verification.h"
#include "client/shell/generic_popup.h"
#include "client/shell/ludo_audio_manager.h"
#include "client/style/style.h"
#include "client/ui_toolkit/network_indicator.h"
#include "client/ui_toolkit/oscillate.h"
#include "common/digest.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/gfx/canvas_transform.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/ui_factory.h"
#include "tests/support/core/test_app.h"

namespace {

using namespace Kelmir;
using Engine::GameObject;
using Engine::SceneManager;
using Ludo::Data::GameRoom;
using Ludo::Data::LudoDataManager;
using Ludo::Data::Player;
using Ludo::Data::RoomState;
using Ludo::Data::User;
using Ludo::Gameplay::AudioClipType;
using Ludo::Gameplay::LudoAudioManager;
using Ludo::Gameplay::Controller::BaseGameController;
using Ludo::Gameplay::UI::DiceState;
using Ludo::Gameplay::UI::FormatNumber;
using Ludo::Gameplay::UI::GameplayPlayerUI;
using Ludo::Gameplay::UI::MatchScreens;
using Networking::Session::SessionManager;
namespace Models = Networking::DataModels;

// One list is shared by the controller and by listeners that tests add, so the order of calls from
// different sources can be compared. It is static and outlives a test, which is why SetUp clears
// it.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Writes down what the screens ask of the controller.
class RecordingController : public BaseGameController {
    ENGINE_REFS(RecordingController)

public:
    // The fields are joined with colons in the order user, room, size and socket, so a test can
    // check the whole join request with one string comparison.
    void ReadyForTheGame(Ludo::Data::Init init) override {
        Calls().push_back("ready:" + init.user_id.str() + ":" + init.room_id.str() + ":" +
                          std::to_string(init.room_size) + ":" + init.socket_url.str());
    }
    void OnRollDice() override { Calls().push_back("roll"); }
    // For example, item 3 sent from seat 2 to seat 2 is recorded as "chat:3:2:2".
    void OnChatButton(int index, int from, int to) override {
        Calls().push_back("chat:" + std::to_string(index) + ":" + std::to_string(from) + ":" +
                          std::to_string(to));
    }
    void OnLeaveRoom() override { Calls().push_back("leave"); }
    void SetBoardCovered(bool covered) override { boardCovered = covered; }
    // The flag is static because the controller is created inside the scene and tests hold no
    // pointer to it. It keeps the last value the screens gave.
    inline static bool boardCovered = false;
};

User MakeUser(const std::string& id, const std::string& name) {
    User user;
    user.userId = id;
    user.username = name;
    user.profilePicture = "";
    return user;
}

Player MakePlayer(const std::string& userId, int seat, int lives = 3, int score = 0) {
    Player player;
    player.userId = userId;
    player.playerId = seat;
    player.lives = lives;
    player.score = score;
    return player;
}

// The numbers of users and players are set separately, since a room can list people who have
// entered before seats are dealt. User 9 sits in seat 0 with 3 lives and user 7 in seat 2 with 2
// lives. Neither number may exceed 2, the size of the list the users are copied from.
GameRoom MakeRoom(RoomState state, const std::string& gameId, int users, int players) {
    GameRoom room;
    room.roomId = "R1";
    room.roomState = state;
    room.gameId = gameId;
    room.roomSize = 2;
    room.entryFee = "10";
    room.winAmounts = {15, 2.5f};
    const User all[] = {MakeUser("9", "Bot"), MakeUser("7", "Asha")};
    for (int i = 0; i < users; ++i) room.users.push_back(all[i]);
    if (players >= 1) room.players.push_back(MakePlayer("9", 0, 3));
    if (players >= 2) room.players.push_back(MakePlayer("7", 2, 2));
    room.diceStack = {1, 2, 3};
    return room;
}

// The turn lasts 15000 and the game timer stands at 61000. The user's entry has 1 life here but 2
// in MakeRoom, so a test can tell whether a panel follows the turn or the room.
Ludo::Data::PlayerTurn MakeTurn(int seat, const std::string& message, int ownScore = 0, int otherScore = 0) {
    Ludo::Data::PlayerTurn turn;
    turn.currentPlayerId = seat;
    turn.startTime = 1000;
    turn.endTime = 16000;
    turn.message = message;
    turn.gameTimer = 61000;
    // Seat 2 is the user (see MakeRoom): its entry is players[1].
    turn.players = {MakePlayer("9", 0, 3, otherScore), MakePlayer("7", 2, 1, ownScore)};
    return turn;
}

// A started four-seat room with the user ("7", Asha) in `selfSeat` and the others, in the
// order Bot, Cara, Dev, in the seats left over.
GameRoom MakeFourSeatRoom(const std::string& gameId, int selfSeat) {
    GameRoom room;
    room.roomId = "R4";
    room.roomState = RoomState::STARTED;
    room.gameId = gameId;
    room.roomSize = 4;
    room.entryFee = "10";
    room.winAmounts = {30, 6};
    room.users = {MakeUser("9", "Bot"), MakeUser("7", "Asha"), MakeUser("11", "Cara"), MakeUser("13", "Dev")};
    // The three others fill the free seats in this order. With the user in seat 2, seats 0, 1 and
    // 3 go to users 9, 11 and 13. The user's seat must be from 0 to 3; otherwise none of the four
    // seats is the user's and the index runs past this array.
    const char* others[] = {"9", "11", "13"};
    int next = 0;
    // Lives are 3 - seat % 2, so seats 0 and 2 get 3 lives and seats 1 and 3 get 2, which makes a
    // panel bound to the wrong seat visible.
    for (int seat = 0; seat < 4; ++seat)
        room.players.push_back(MakePlayer(seat == selfSeat ? "7" : others[next++], seat, 3 - seat % 2));
    return room;
}

// The fixture loads a scene holding the real screens and a recording controller. Tests push
// records into the state store and read the resulting widgets. Rooms and chat items go in through
// static calls; turns, inputs, moves and results go in through the store object.
class MatchScreensTest : public ::testing::Test {
protected:
    // Profile, wallet, battle data and user id are set before the scene loads, because matchmaking
    // reads them as it starts and sends its join request at once.
    void SetUp() override {
        Calls().clear();
        app = std::make_unique<Testing::TestApp>();
        auto& session = SessionManager::GetInstance();
        auto user = std::make_shared<Models::VerifyOTPResponse>();
        user->id = 7;
        user->username = "Asha";
        session.SetCompleteProfileData(user);
        auto wallet = std::make_shared<Models::WalletDetailsResponse>();
        wallet->total_balance = 120.5f;
        session.SetWalletdata(wallet);
        // The fixture keeps this pointer after handing it to the session. Both refer to the same
        // object, so a test can change the game id or room size later and the screens see it.
        start = std::make_shared<Models::StartBattleGameData>();
        start->battle_info.room_size = 2;
        start->battle_info.game_id = 1;
        start->room_id = "0";
        start->socket_url = "ws://127.0.0.1:1/game";
        session.SetStartBattleData(start);
        session.SetIsGameSound(true);
        session.SetIsGameMusic(true);
        LudoDataManager::SetSelfUserId("7");
        // The builder is registered rather than called, so a test can load the scene again and get
        // a fresh set of screens through the same path.
        SceneManager::RegisterScene("Ludo", [this](Engine::Scene&) { Build(); });
        SceneManager::LoadScene("Ludo");
        // The frames let the new components start; the join request is already in the list when a
        // test body begins.
        app->StepFrames(2);
    }

    // The app is destroyed first, so the screens are gone before the shared listener lists are
    // emptied.
    void TearDown() override {
        app.reset();
        LudoDataManager::ClearAllListeners();
    }

    // The sound manager, controller and popup template are created before the screens that use
    // them. On a reload this runs again and replaces the pointers in screens and audio, so
    // references taken from them earlier must not be used afterwards.
    void Build() {
        auto* audioObject = GameObject::Create("LudoAudioManager");
        auto* music = audioObject->AddComponent<Engine::AudioSource>();
        music->clip = Engine::AudioSource::LoadGeneratedSound("music_loop");
        music->loop = true;
        audio = audioObject->AddComponent<LudoAudioManager>();
        audio->bgMusic = music;
        // Three effects are given a sound. A test that wants to check another type must add it
        // here, or Playing() will report false whatever the screens do.
        for (auto [type, name] :
             {std::pair{AudioClipType::TIMERENDING, "timer_tick"},
              std::pair{AudioClipType::GAMEOVER_WINNER, "win"}, std::pair{AudioClipType::EMOJISR, "emoji"}}) {
            Ludo::Gameplay::Clip clip;
            clip.key = type;
            clip.clip = Engine::AudioSource::LoadGeneratedSound(name);
            audio->clips.push_back(clip);
        }
        GameObject::Create("Controller")->AddComponent<RecordingController>();
        BuildPopupTemplate();
        screens = Ludo::Gameplay::UI::BuildMatchScreens();
    }

    // The shared popup template the scene flow normally provides.
    void BuildPopupTemplate() {
        // The template may have survived an earlier load of the scene; a second one is not built
        // while Instance is set.
        if (UI::Popup::GenericPopup::Instance) return;
        auto* holder = Engine::UiFactory::CreateCanvas("PopupHolder", 100);
        auto* root = Engine::UiFactory::CreateObject(holder, "GenericPopup");
        auto* title = Engine::UiFactory::CreateText(root, "Title", "");
        auto* message = Engine::UiFactory::CreateText(root, "Message", "");
        auto* yes = Engine::UiFactory::CreateButton(root, "YesButton", "Okay");
        auto* no = Engine::UiFactory::CreateButton(root, "NoButton", "Cancel");
        auto* popup = root->AddComponent<UI::Popup::GenericPopup>();
        popup->title = title;
        popup->message = message;
        popup->yesButton = yes;
        // The button titles are reached through the child named "Text" that each of these buttons
        // is expected to have. If that name changed, the lookup would fail here rather than in a
        // test.
        popup->yesButtonTitle = yes->gameObject()->Find("Text")->GetComponent<Engine::Text>();
        popup->noButton = no;
        popup->noButtonTitle = no->gameObject()->Find("Text")->GetComponent<Engine::Text>();
    }

    // A clip that has not been played may have no source yet and counts as silent. So does a type
    // with no clip at all, which means that a false result is meaningful only for the types added
    // in Build.
    bool Playing(AudioClipType type) const {
        for (const auto& clip : audio->clips)
            if (clip.key == type) return clip.source && clip.source->isPlaying();
        return false;
    }

    // A started two-seat room in `mode` with the user in seat 2.
    void StartRoom(const std::string& mode) {
        LudoDataManager::SetRoomData(MakeRoom(RoomState::STARTED, mode, 2, 2));
    }

    std::string TextOf(const Engine::Ref<Engine::Text>& text) const { return text ? text->text : "<none>"; }

    // These are the two cards of a two-seat match. A four-seat room hides both and uses seatPanels
    // instead.
    GameplayPlayerUI& Self() { return *screens.gameplay->_selfPlayer; }
    GameplayPlayerUI& Opponent() { return *screens.gameplay->_opponentPlayer; }

    std::unique_ptr<Testing::TestApp> app;
    std::shared_ptr<Models::StartBattleGameData> start;
    MatchScreens screens;
    LudoAudioManager* audio = nullptr;
    Ludo::Data::LudoDataManager store;
};

// Trailing zeros are dropped, a million is written without an exponent, and negative zero loses
// its sign.
TEST(NumberTextTest, ShortestFixedForm) {
    EXPECT_EQ(FormatNumber(10), "10");
    EXPECT_EQ(FormatNumber(12.5f), "12.5");
    EXPECT_EQ(FormatNumber(1000000), "1000000");
    EXPECT_EQ(FormatNumber(-0.0f), "0");
}

// The first room lists both users but only one of its two seats is dealt, so the names stay blank
// while the prize, 15 + 2.5 = 17.5, and the room code are already shown. The second room has both
// seats, and the panels fill.
TEST_F(MatchScreensTest, PanelsWaitForEverySeatWhileRoomDetailsShowAtOnce) {
    LudoDataManager::SetRoomData(MakeRoom(RoomState::STARTING, "1", 2, 1));
    EXPECT_EQ(TextOf(screens.gameplay->_prizePoolText), "17.5");
    EXPECT_EQ(TextOf(screens.gameplay->roomCodeText), "#R1");
    EXPECT_EQ(TextOf(Self().username), "");
    EXPECT_TRUE(screens.gameplay->prizePoolObj->ActiveSelf());

    StartRoom("1");
    EXPECT_EQ(TextOf(Self().username), "Asha");
    EXPECT_EQ(TextOf(Opponent().username), "Bot");
    // Seat 2 moves second; its life marks follow its own entry (2 lives).
    EXPECT_EQ(TextOf(Self().moverText), "2nd Mover");
    EXPECT_EQ(TextOf(Opponent().moverText), "1st Mover");
    // With 2 lives the marks at index 0 and 1 are on and the one at index 2 is off, so these two
    // checks pin the count exactly.
    EXPECT_TRUE(Self().lifeImages[1]->ActiveSelf());
    EXPECT_FALSE(Self().lifeImages[2]->ActiveSelf());
    EXPECT_TRUE(screens.gameplay->emojiBtn->ActiveSelf());
    EXPECT_FALSE(screens.gameplay->tournamentObject->ActiveSelf());
}

// Each seat's panel stands by its yard: the board turns a quarter anticlockwise per own seat
// number, so the own panel is always bottom-left and the corners (bottom-left, top-left,
// top-right, bottom-right) show the seats after it in clockwise order.
TEST_F(MatchScreensTest, FourSeatRoomPutsEveryPanelByItsSeatsYard) {
    struct Case {
        int self;
        std::vector<std::string> namesByCorner;
    };
    // Corner k shows seat (self + k) % 4. With the user in seat 2 the corners show seats 2, 3, 0
    // and 1. The first and last rows are alike because the others always fill the free seats in
    // the same order.
    const Case cases[] = {{0, {"Asha", "Bot", "Cara", "Dev"}},
                          {1, {"Asha", "Cara", "Dev", "Bot"}},
                          {2, {"Asha", "Dev", "Bot", "Cara"}},
                          {3, {"Asha", "Bot", "Cara", "Dev"}}};
    auto& screen = *screens.gameplay;
    ASSERT_EQ(screen.seatPanels.size(), 4u);
    for (const auto& c : cases) {
        LudoDataManager::SetRoomData(MakeFourSeatRoom("1", c.self));
        // The store finds the user's seat by looking for the user's id among the players.
        // Everything below depends on it, so a wrong seat stops the test here.
        ASSERT_EQ(LudoDataManager::SelfPlayerId(), c.self);
        EXPECT_FALSE(Self().gameObject()->ActiveSelf()) << "seat " << c.self;
        EXPECT_FALSE(Opponent().gameObject()->ActiveSelf());
        for (size_t corner = 0; corner < 4; ++corner) {
            GameplayPlayerUI& panel = *screen.seatPanels[corner];
            EXPECT_TRUE(panel.gameObject()->ActiveSelf());
            EXPECT_EQ(TextOf(panel.username), c.namesByCorner[corner])
                << "seat " << c.self << " corner " << corner;
            // The roll button is the user's only.
            EXPECT_EQ(panel.diceButton->gameObject()->ActiveSelf(), c.namesByCorner[corner] == "Asha")
                << "seat " << c.self << " corner " << corner;
        }
    }
    // Seats play in seat order; the own seat 3 is the fourth mover, seat 0 the first.
    EXPECT_EQ(TextOf(screen.PanelOfSeat(3)->moverText), "4th Mover");
    // The loop ended with the user in seat 3, and the remaining checks read that room.
    EXPECT_EQ(TextOf(screen.PanelOfSeat(2)->moverText), "3rd Mover");
    EXPECT_EQ(TextOf(screen.PanelOfSeat(0)->moverText), "1st Mover");
    // The colour goes with the seat number and not with the corner, so it stays the same for that
    // seat however the board is turned.
    EXPECT_EQ(screen.PanelOfSeat(1)->seatMarks[0]->color, Style::SeatColours[1]);
    EXPECT_FALSE(screen.PanelOfSeat(1)->lifeImages[2]->ActiveSelf());  // seat 1 has 2 lives
    EXPECT_TRUE(screen.PanelOfSeat(2)->lifeImages[2]->ActiveSelf());
}

// On a 9:20 phone, a 9:16 one and a 3:4 tablet the board keeps its width, lies wholly on the
// screen and clear of every panel, and the panels lie on the screen too.
TEST_F(MatchScreensTest, TheBoardFitsBetweenThePanelsOnEveryScreenShape) {
    using Engine::Gfx::CanvasTransform;
    using Engine::Gfx::Rect;
    // The fixture's scene contains the screens alone, so the camera and the board are created
    // here.
    auto* camera = Ludo::Gameplay::UI::BuildBoardCamera();
    auto* board = Ludo::Gameplay::LudoBoardBuilder::Build();
    board->gameObject()->SetActive(true);
    auto* picture = board->boards[0]->GetComponent<Engine::SpriteRenderer>();
    // Half a unit of slack on each side absorbs rounding in the layout.
    auto inside = [](const Rect& r, float w, float h) {
        return r.x >= -0.5f && r.y >= -0.5f && r.Right() <= w + 0.5f && r.Bottom() <= h + 0.5f;
    };
    for (bool fourSeats : {false, true}) {
        if (fourSeats)
            LudoDataManager::SetRoomData(MakeFourSeatRoom("1", 0));
        else
            StartRoom("1");
        // The panels to test depend on the room: the two cards for two seats, or the four corner
        // panels.
        std::vector<GameplayPlayerUI*> panels{&Self(), &Opponent()};
        if (fourSeats) {
            panels.clear();
            for (auto& panel : screens.gameplay->seatPanels) panels.push_back(panel.get());
        }
        for (auto [w, h] : {std::pair{720.0f, 1600.0f}, {720.0f, 1280.0f}, {960.0f, 1280.0f}}) {
            SCOPED_TRACE(std::to_string(int(w)) + "x" + std::to_string(int(h)) +
                         (fourSeats ? ", four seats" : ""));
            // The new size takes effect in the layout and the camera during the next frame, so
            // measuring before that frame would give the previous shape.
            CanvasTransform::SetCurrent(CanvasTransform(w, h, w, h));
            app->StepFrames(1);
            // The board is measured in world units and the panels in canvas units. The camera
            // converts the board's box so that the two can be intersected.
            const Rect onScreen =
                camera->View().WorldBoxToCanvas(picture->WorldCentre(), picture->WorldSize());
            // The same width is expected on the 720 and the 960 wide canvas: a wider screen leaves
            // more margin and does not enlarge the board.
            EXPECT_NEAR(onScreen.w, 698, 1);
            EXPECT_NEAR(onScreen.Centre().x, w / 2, 0.5f);
            EXPECT_TRUE(inside(onScreen, w, h));
            for (auto* panel : panels) {
                ASSERT_TRUE(panel->gameObject()->ActiveInHierarchy());
                const Rect r = panel->gameObject()->GetComponent<Engine::RectTransform>()->WorldRect();
                EXPECT_TRUE(inside(r, w, h)) << panel->gameObject()->name;
                // An empty intersection means that the panel and the board share no area.
                EXPECT_TRUE(r.Intersect(onScreen).IsEmpty())
                    << panel->gameObject()->name << " covers the board";
            }
        }
    }
    // The current transform is global, so the default is put back for the tests that follow.
    CanvasTransform::SetCurrent(CanvasTransform());
}

TEST_F(MatchScreensTest, FourSeatTurnsLightTheirOwnSeatsPanel) {
    LudoDataManager::SetRoomData(MakeFourSeatRoom("1", 0));
    auto& screen = *screens.gameplay;
    // MakeTurn lists two players, which is too few for this room. The list is replaced with four
    // entries whose lives, 3, 2, 1 and 3 by seat, are told apart below.
    auto turn = [](int seat) {
        auto t = MakeTurn(seat, "");
        t.players = {MakePlayer("7", 0, 3), MakePlayer("9", 1, 2), MakePlayer("11", 2, 1),
                     MakePlayer("13", 3, 3)};
        return t;
    };
    // Seat 0 comes last, so the panels of seats 1, 2 and 3 are checked both when lit and after
    // going dark again. The turn's owner gets the highlight, the idle dice and the timer together.
    for (int current : {1, 2, 3, 0}) {
        store.SetTurnData(turn(current));
        for (int seat = 0; seat < 4; ++seat) {
            GameplayPlayerUI& panel = *screen.PanelOfSeat(seat);
            const bool lit = seat == current;
            EXPECT_EQ(panel.turnHighlight->ActiveSelf(), lit) << "turn " << current << " seat " << seat;
            EXPECT_EQ(panel.diceState, lit ? DiceState::Idle : DiceState::NoAction);
            EXPECT_EQ(panel.turnTimer->gameObject()->ActiveSelf(), lit);
        }
        // The user sits in seat 0, so the roll button works on that turn and is locked on the
        // other three.
        EXPECT_EQ(screen.PanelOfSeat(0)->diceButton->interactable, current == 0);
    }
    // Lives follow each seat's own entry.
    EXPECT_FALSE(screen.PanelOfSeat(2)->lifeImages[1]->ActiveSelf());
    EXPECT_TRUE(screen.PanelOfSeat(3)->lifeImages[2]->ActiveSelf());

    // The rolled face shows on the roller's panel; a chat item on its sender's.
    store.SetTurnData(turn(3));
    Ludo::Data::PlayerInput input;
    input.currentPlayerId = 3;
    input.dice = 4;
    store.SetInputData(input);
    // The animator changes state while a frame is processed, so the face can be read only after
    // this step.
    app->StepFrames(1);
    EXPECT_TRUE(screen.PanelOfSeat(3)->diceAnimator->animator->IsInState("Face4"));
    EXPECT_FALSE(screen.PanelOfSeat(1)->diceAnimator->animator->IsInState("Face4"));
    // The values are the item's index, the sender's seat and the receiver's seat. The bubble
    // belongs to seat 2, the sender.
    LudoDataManager::SetChatData({0, 2, 0});
    EXPECT_EQ(screen.PanelOfSeat(2)->emojiChatPlace->ChildCount(), 1);
    EXPECT_EQ(screen.PanelOfSeat(1)->emojiChatPlace->ChildCount(), 0);

    // An empty result is enough to end the turn display; no winner has to be listed.
    store.SetGameoverData({});
    for (int seat = 0; seat < 4; ++seat) EXPECT_FALSE(screen.PanelOfSeat(seat)->turnHighlight->ActiveSelf());
}

// Mode "4" is played alone. The own panel takes the single listed user even though its id is 9 and
// the session's is 7. Chat, emojis and the prize are hidden, and the moves counter shows 3, the
// number of dice left in the room's stack.
TEST_F(MatchScreensTest, TournamentWithOneUserShowsOnlyTheOwnPanel) {
    LudoDataManager::SetRoomData(MakeRoom(RoomState::STARTED, "4", 1, 1));
    EXPECT_EQ(TextOf(Self().username), "Bot");  // the only user listed
    EXPECT_FALSE(Opponent().gameObject()->ActiveSelf());
    EXPECT_FALSE(screens.gameplay->emojiBtn->ActiveSelf());
    EXPECT_FALSE(screens.gameplay->chatBtn->ActiveSelf());
    EXPECT_TRUE(screens.gameplay->tournamentObject->ActiveSelf());
    EXPECT_TRUE(screens.gameplay->diceMovesObj->ActiveSelf());
    EXPECT_EQ(TextOf(screens.gameplay->movesText), "3");
    EXPECT_FALSE(screens.gameplay->prizePoolObj->ActiveSelf());

    auto turn = MakeTurn(2, "");
    // With a name, the score to beat shows the score followed by the name in smaller rich text.
    // The whole string is compared, so a change to the markup must be repeated here.
    turn.topScore = 42;
    turn.topScoreUsername = "Ravi";
    store.SetTurnData(turn);
    EXPECT_EQ(TextOf(screens.gameplay->scoreToBeatText),
              "42<size=80%><font=\"Outfit\\Outfit-Regular SDF\"><color=#000000> <voffset=0.1em> Ravi");
    turn.topScoreUsername = "";
    // When no name is given, the message takes the place of the score line, although topScore is
    // still 42.
    turn.topScoreMessage = "Be the first to set a score";
    store.SetTurnData(turn);
    EXPECT_EQ(TextOf(screens.gameplay->scoreToBeatText), "Be the first to set a score");
}

// Mode "3" shows the game clock and keeps three other objects hidden. The input and the move are
// the later events that update dice, so the check is repeated after each of them.
TEST_F(MatchScreensTest, MoveModeNeverShowsTheCounterOrTheList) {
    StartRoom("3");
    EXPECT_TRUE(screens.gameplay->gameTimeObject->gameObject()->ActiveSelf());
    auto hidden = [&] {
        return !screens.gameplay->diceMovesObj->ActiveSelf() &&
               !screens.gameplay->upcomingDiceUI->gameObject()->ActiveSelf() &&
               !screens.gameplay->prizePoolObj->ActiveSelf();
    };
    EXPECT_TRUE(hidden());
    Ludo::Data::PlayerInput input;
    input.currentPlayerId = 2;
    input.dice = 4;
    // The input brings two upcoming dice on purpose: a list that opened whenever it had data would
    // appear here.
    input.diceStack = {5, 6};
    store.SetInputData(input);
    EXPECT_TRUE(hidden());
    Ludo::Data::PawnMove move;
    move.currentPlayerId = 2;
    move.dice = 4;
    store.SetPawnMoveData(move);
    EXPECT_TRUE(hidden());
    EXPECT_TRUE(screens.gameplay->gameTimeObject->gameObject()->ActiveSelf());
}

TEST_F(MatchScreensTest, TurnBannerHoldsThreeSecondsFromTheLatestMessage) {
    StartRoom("1");
    auto& anims = *screens.gameplay->turnMessageAnim;
    // The hide animation may already have run while the screen was set up, so later checks count
    // from this number and not from zero.
    const int hiddenAtStart = anims.PlayCount("UIHideTurnMessage");
    store.SetTurnData(MakeTurn(2, "Your turn"));
    EXPECT_EQ(TextOf(screens.gameplay->turnMessage), "Your turn");
    app->StepFrames(120);  // 2 s
    store.SetTurnData(MakeTurn(0, "Bot's turn"));
    store.SetTurnData(MakeTurn(2, ""));  // an empty message changes nothing
    EXPECT_EQ(TextOf(screens.gameplay->turnMessage), "Bot's turn");
    // The first message's own three seconds would end 60 frames into this step. No hide in 174
    // frames shows that the second message restarted the wait; 12 more frames bring it to 3.1 s.
    app->StepFrames(174);  // 2.9 s after the second message
    EXPECT_EQ(anims.PlayCount("UIHideTurnMessage"), hiddenAtStart);
    app->StepFrames(12);
    EXPECT_EQ(anims.PlayCount("UIHideTurnMessage"), hiddenAtStart + 1);
}

// The dice go from Idle to Roll and stay there: NoAction, the arrival of the face and the other
// seat's turn all leave Roll in place. The next own turn sets Idle and unlocks the button.
TEST_F(MatchScreensTest, RolledDiceKeepsItsStateUntilTheNextIdle) {
    StartRoom("1");
    store.SetTurnData(MakeTurn(2, ""));
    EXPECT_EQ(Self().diceState, DiceState::Idle);
    EXPECT_TRUE(Self().diceButton->interactable);
    EXPECT_EQ(Opponent().diceState, DiceState::NoAction);

    Self().OnRollDiceButton();
    EXPECT_EQ(Calls().back(), "roll");
    // The button locks as soon as it is pressed, before any answer arrives, so a second tap cannot
    // ask for another roll.
    EXPECT_FALSE(Self().diceButton->interactable);
    app->StepFrames(1);
    EXPECT_TRUE(Self().diceAnimator->IsRolling());

    // This is the call that would normally dim the dice. Accepting it now would cut off the roll
    // that is still being shown.
    Self().SetDiceState(DiceState::NoAction);
    EXPECT_EQ(Self().diceState, DiceState::Roll);
    Ludo::Data::PlayerInput input;
    input.currentPlayerId = 2;
    input.dice = 5;
    store.SetInputData(input);
    app->StepFrames(1);
    EXPECT_TRUE(Self().diceAnimator->animator->IsInState("Face5"));
    EXPECT_EQ(Self().diceState, DiceState::Roll);

    store.SetTurnData(MakeTurn(0, ""));
    EXPECT_EQ(Self().diceState, DiceState::Roll);  // a rolled dice ignores NoAction
    store.SetTurnData(MakeTurn(2, ""));
    EXPECT_EQ(Self().diceState, DiceState::Idle);
    EXPECT_TRUE(Self().diceButton->interactable);
}

// The dice are Idle as in the other modes, but the button stays locked. Code that needs to know
// whether a roll is allowed cannot rely on the state alone.
TEST_F(MatchScreensTest, MoveModeNeverLetsTheUserRoll) {
    StartRoom("3");
    store.SetTurnData(MakeTurn(2, ""));
    EXPECT_EQ(Self().diceState, DiceState::Idle);
    EXPECT_FALSE(Self().diceButton->interactable);
}

// The change is the new score minus the old one, with a plus sign written for gains: 12 to 9 gives
// "-3" and 0 to 5 gives "+5". The sign also selects the animation.
TEST_F(MatchScreensTest, ScoreChangesShowTheirDifference) {
    StartRoom("3");
    struct Case {
        int from, to;
        const char* diff;
        const char* clip;
    };
    for (const Case& c : {Case{12, 9, "-3", "ScoreDownAnim"}, Case{0, 5, "+5", "ScoreUpAnim"}}) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        // Writing the field directly sets the starting score without playing an animation, which
        // SetScore would do.
        Self().score = c.from;
        Self().scoreDiffText->text = "";
        Self().scoreUpDownAnim->ClearPlayed();
        Self().SetScore(c.to);
        EXPECT_EQ(TextOf(Self().scoreDiffText), c.diff);
        EXPECT_EQ(Self().scoreUpDownAnim->PlayCount(c.clip), 1);
        EXPECT_EQ(TextOf(Self().scoreText), std::to_string(c.to));
    }
    Self().scoreUpDownAnim->ClearPlayed();
    // The last case left the score at 5, so setting 5 again is no change and must play nothing.
    Self().SetScore(5);
    EXPECT_TRUE(Self().scoreUpDownAnim->Played().empty());

    StartRoom("1");
    // The panel is switched on by hand to show that SetScore itself hides it in a mode without
    // scores.
    Self().scorePanel->SetActive(true);
    Self().SetScore(8);
    EXPECT_FALSE(Self().scorePanel->ActiveSelf());
}

// The timer counts in milliseconds. Below 5000 the warning sound starts, and at zero the timer
// hides its own object.
TEST_F(MatchScreensTest, TurnCountdownWarnsInItsLastSecondsAndHidesAfterZero) {
    auto& timer = *Self().turnTimer;
    timer.Show(true, 15000);
    app->StepFrames(1);
    EXPECT_EQ(TextOf(timer.timerLbl), "15");
    EXPECT_FALSE(Playing(AudioClipType::TIMERENDING));
    // Ten seconds have to pass, or 600 frames; the limit of 1200 keeps a stuck timer from running
    // the test forever.
    ASSERT_TRUE(app->RunUntil([&] { return timer._remainingTime < 5000; }, 1200));
    app->StepFrames(1);
    EXPECT_EQ(TextOf(timer.timerLbl), "4");
    EXPECT_TRUE(Playing(AudioClipType::TIMERENDING));
    ASSERT_TRUE(app->RunUntil([&] { return !timer.gameObject()->ActiveSelf(); }, 600));
    // The remaining time ends at exactly 0 and not slightly below it, whatever the length of the
    // last frame, and the ring is empty.
    EXPECT_EQ(timer._remainingTime, 0);
    EXPECT_EQ(timer.timerImage->fillAmount, 0);
}

// Zero is a state the clock can leave again. It turns the text red and starts the pulse, and a
// later update with time left undoes both.
TEST_F(MatchScreensTest, GameClockTurnsRedAndPulsesAtZero) {
    auto& clock = *screens.gameplay->gameTimeObject;
    clock.Show(true);
    app->StepFrames(1);
    // The normal colour is saved before the clock reaches zero, because it is compared with the
    // restored one at the end.
    const auto colour = clock.timerLbl->color;
    clock.UpdateTimer(61000);
    app->StepFrames(1);
    EXPECT_EQ(TextOf(clock.timerLbl), "01:01");
    clock.UpdateTimer(0);
    app->StepFrames(2);
    EXPECT_EQ(TextOf(clock.timerLbl), "00:00");
    EXPECT_EQ(clock.timerLbl->color.g, 0);
    EXPECT_EQ(clock.timerLbl->color.r, 1);
    EXPECT_TRUE(clock.oscillater->isPlaying);
    // Half a second more at zero shows that the clock does not run into negative time.
    app->StepFrames(30);
    EXPECT_EQ(TextOf(clock.timerLbl), "00:00");
    clock.UpdateTimer(5000);
    // No frame is stepped here: UpdateTimer itself stops the pulse and restores the colour.
    EXPECT_FALSE(clock.oscillater->isPlaying);
    EXPECT_EQ(clock.timerLbl->color.g, colour.g);
}

// All seven items are created at once and the seventh is merely inactive. Opening the list
// switches items on and changes the height from 86 to 150; closing it reverses both.
TEST_F(MatchScreensTest, SevenUpcomingDiceShowSixUntilOpened) {
    auto& list = *screens.gameplay->upcomingDiceUI;
    list.gameObject()->SetActive(true);
    app->StepFrames(1);
    list.SetData({1, 2, 3, 4, 5, 6, 2});
    ASSERT_EQ(list.contents.size(), 7u);
    // ActiveSelf() adds 1 for an item that is switched on, so the sum is the number of visible
    // dice.
    auto shown = [&] {
        int n = 0;
        for (auto& item : list.contents) n += item->ActiveSelf();
        return n;
    };
    EXPECT_EQ(shown(), 6);
    // The search includes inactive objects, which is needed because the seventh item is hidden at
    // this point.
    EXPECT_EQ(list.contents[6]->GetComponentInChildren<Engine::Text>(true)->text, "2");
    list.OnViewAllButton();
    EXPECT_EQ(shown(), 7);
    EXPECT_EQ(list.GetComponent<Engine::RectTransform>()->Height(), 150);
    EXPECT_FALSE(list.viewAllBtn->gameObject()->ActiveSelf());
    list.OnCloseButton();
    EXPECT_EQ(shown(), 6);
    EXPECT_EQ(list.GetComponent<Engine::RectTransform>()->Height(), 86);

    // A list that is not on screen is left as it is.
    list.gameObject()->SetActive(false);
    // Had the call been accepted, the list would now hold one item instead of seven.
    list.SetData({1});
    EXPECT_EQ(list.contents.size(), 7u);
}

TEST_F(MatchScreensTest, ASecondChatItemReplacesTheFirstOnThatPanel) {
    StartRoom("1");
    // A replaced bubble stays among the children until it is really destroyed, so those already
    // marked for removal are not counted.
    auto bubbles = [](GameplayPlayerUI& panel) {
        int n = 0;
        for (auto* child : panel.emojiChatPlace->Children()) n += !child->IsDestroying();
        return n;
    };
    LudoDataManager::SetChatData({0, 2, 0});  // an emoji from the user
    EXPECT_EQ(bubbles(Self()), 1);
    EXPECT_TRUE(Playing(AudioClipType::EMOJISR));
    // Emojis and phrases share one index range with the emojis first, so the number of emojis is
    // the index of phrase 0.
    const int phrase = Ludo::Gameplay::UI::EmojiCount();
    LudoDataManager::SetChatData({phrase, 2, 0});
    // The frame lets the old emoji be removed; otherwise Child(0) could still be the emoji and not
    // the phrase.
    app->StepFrames(1);
    ASSERT_EQ(bubbles(Self()), 1);
    auto* copy = Self().emojiChatPlace->Child(0);
    auto* label = copy->GetComponentInChildren<Engine::Text>(true);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, Ludo::Gameplay::UI::ChatPhrases()[0]);
    // The copied bubble has its own size on the panel. These values check that the copy was
    // resized and its text remains readable there.
    EXPECT_NEAR(label->fontSize, 26, 0.01);
    EXPECT_NEAR(copy->GetComponent<Engine::RectTransform>()->Width(), 300, 0.01);
    EXPECT_EQ(bubbles(Opponent()), 0);

    // An index outside the list (from another client) shows nothing.
    LudoDataManager::SetChatData({99, 0, 2});
    LudoDataManager::SetChatData({-1, 0, 2});
    EXPECT_EQ(bubbles(Opponent()), 0);

    // The popup is opened first so that its closing can be observed. Choosing an item sends it and
    // closes the popup in one step.
    screens.gameplay->emojiPopup->SetActive(true);
    screens.gameplay->OnEmojiButton(3);
    EXPECT_EQ(Calls().back(), "chat:3:2:2");
    EXPECT_FALSE(screens.gameplay->emojiPopup->ActiveSelf());
}

// The join request was recorded during SetUp and carries the values set there: user 7, room 0 and
// size 2. It must be the first call, as the room data depends on it.
TEST_F(MatchScreensTest, MatchmakingStartsTheMatchAndFindsBothPlayersAtOnce) {
    ASSERT_FALSE(Calls().empty());
    EXPECT_EQ(Calls().front(), "ready:7:0:2:ws://127.0.0.1:1/game");
    auto& mm = *screens.matchMaking;
    EXPECT_EQ(TextOf(mm._infoText), "Establishing Connection...");
    EXPECT_EQ(TextOf(mm._walletAmountText), "<size=48><voffset=10><sprite=0/></voffset></size> 120.5");
    EXPECT_TRUE(mm.battlePanel->ActiveSelf());
    EXPECT_FALSE(mm.tournamentPanel->ActiveSelf());
    EXPECT_TRUE(audio->bgMusic->isPlaying());

    // Two users and no dealt seats are enough for a found match. Matchmaking counts people,
    // whereas the gameplay panels wait for seats.
    LudoDataManager::SetRoomData(MakeRoom(RoomState::STARTING, "1", 2, 0));
    EXPECT_EQ(TextOf(mm._infoText), "Opponent Found, Match Starting Shortly...");
    EXPECT_TRUE(mm.animator->GetBool("MatchFound"));
    EXPECT_EQ(TextOf(mm._opponentPlayer->username), "Bot");
    EXPECT_EQ(TextOf(mm._selfPlayer->betAmount), "<size=36><voffset=10></voffset></size>  10");
    // The board stays covered, and the game's records wait, until the found animation has
    // taken the screen away.
    EXPECT_TRUE(RecordingController::boardCovered);
    app->StepSeconds(1.5);
    EXPECT_TRUE(RecordingController::boardCovered);
    // Finding the match only starts the animation. The screen switches itself off when that ends,
    // within 600 frames, and uncovering the board goes with it.
    ASSERT_TRUE(app->RunUntil([&] { return !mm.gameObject()->ActiveSelf(); }, 600));
    EXPECT_FALSE(RecordingController::boardCovered);
}

// One user in a two-seat room is the user alone, so the search text stays and the found animation
// does not start.
TEST_F(MatchScreensTest, MatchmakingShowsTheSearchWithOneUser) {
    auto& mm = *screens.matchMaking;
    LudoDataManager::SetRoomData(MakeRoom(RoomState::WAITING, "1", 1, 0));
    EXPECT_EQ(TextOf(mm._infoText), "Searching for your opponent...");
    EXPECT_FALSE(mm.animator->GetBool("MatchFound"));
}

TEST_F(MatchScreensTest, TournamentMatchmakingIsFoundWithOneUserOnly) {
    // The scene is already running; the screen sees the new game id through the shared battle data
    // and applies the tournament rule to the next room.
    start->game_id = "4";
    auto& mm = *screens.matchMaking;
    // Two users do not count as found in this mode, while the same room with one user does. The
    // condition is exactly one, not at least one.
    LudoDataManager::SetRoomData(MakeRoom(RoomState::WAITING, "4", 2, 0));
    EXPECT_FALSE(mm.animator->GetBool("MatchFound"));
    EXPECT_EQ(TextOf(mm._tournamentPlayer->betAmount), "<size=36><voffset=10></voffset></size>  10");
    LudoDataManager::SetRoomData(MakeRoom(RoomState::WAITING, "4", 1, 0));
    EXPECT_TRUE(mm.animator->GetBool("MatchFound"));
}

TEST_F(MatchScreensTest, FourSeatMatchmakingShowsEveryPlayerAsTheyEnter) {
    // The size has to change before the scene is loaded again. Changing it on a running screen
    // would leave the two-seat layout in place.
    start->room_size = 4;
    SceneManager::LoadScene("Ludo");  // the screen picks its layout when it starts
    app->StepFrames(2);
    auto& mm = *screens.matchMaking;
    EXPECT_TRUE(mm.seatsPanel->ActiveSelf());
    EXPECT_FALSE(mm.battlePanel->ActiveSelf());
    ASSERT_EQ(mm._seatPlayers.size(), 4u);

    GameRoom room = MakeFourSeatRoom("1", 1);
    room.roomState = RoomState::WAITING;
    // Seats are not dealt yet, so the order can come only from the list of users. The user is
    // listed second but shown first, the others follow in list order, and a free place shows a
    // question mark.
    room.players.clear();
    room.users.resize(2);  // Bot, then the user
    LudoDataManager::SetRoomData(room);
    EXPECT_EQ(TextOf(mm._seatPlayers[0]->username), "Asha");
    EXPECT_EQ(TextOf(mm._seatPlayers[1]->username), "Bot");
    EXPECT_EQ(TextOf(mm._seatPlayers[2]->username), "?");
    EXPECT_FALSE(mm.animator->GetBool("MatchFound"));

    // The match counts as found once all four users are listed; two of four were not enough.
    LudoDataManager::SetRoomData(MakeFourSeatRoom("1", 1));
    EXPECT_EQ(TextOf(mm._seatPlayers[2]->username), "Cara");
    EXPECT_EQ(TextOf(mm._seatPlayers[3]->username), "Dev");
    EXPECT_EQ(TextOf(mm._seatPlayers[3]->betAmount), "<size=36><voffset=10></voffset></size>  10");
    EXPECT_TRUE(mm.animator->GetBool("MatchFound"));
    EXPECT_EQ(TextOf(mm._infoText), "Opponent Found, Match Starting Shortly...");
}

// The opponent gets place 2 if the user is first and place 1 otherwise. The opponent stands first
// in the list, so a screen that took entry 0 for the user would show the wrong result. Scores are
// 25 for the user and 40 for the opponent.
Ludo::Data::Gameover MakeGameover(int ownPlace, float ownWin, float otherWin) {
    Ludo::Data::Gameover over;
    Player other = MakePlayer("9", 0, 3, 40);
    other.winIndex = ownPlace == 1 ? 2 : 1;
    other.winAmount = otherWin;
    Player own = MakePlayer("7", 2, 3, 25);
    own.winIndex = ownPlace;
    own.winAmount = ownWin;
    over.winner = {other, own};
    return over;
}

// The result screen is hidden until a result arrives and then opens by itself. In mode "1" it
// shows the prize but no scores.
TEST_F(MatchScreensTest, BattleResultShowsTheLoss) {
    StartRoom("1");
    EXPECT_FALSE(screens.result->gameObject()->ActiveSelf());
    store.SetGameoverData(MakeGameover(2, 0, 12.5f));
    auto& result = *screens.result;
    ASSERT_TRUE(result.gameObject()->ActiveSelf());
    EXPECT_FALSE(screens.tournamentResult->gameObject()->ActiveSelf());
    EXPECT_FALSE(result.animator->GetBool("IsWinner"));
    EXPECT_TRUE(result.loseElements[0]->ActiveSelf());
    EXPECT_FALSE(result.winElements[0]->ActiveSelf());
    EXPECT_FALSE(Playing(AudioClipType::GAMEOVER_WINNER));
    // The user's card comes first although the user is second in the result and lost. The winner's
    // badge is on the other card.
    EXPECT_EQ(TextOf(result.playerUIs[0]->username), "Asha");
    EXPECT_EQ(TextOf(result.playerUIs[1]->username), "Bot");
    EXPECT_FALSE(result.playerUIs[0]->winElemetns[0]->ActiveSelf());
    EXPECT_TRUE(result.playerUIs[1]->winElemetns[0]->ActiveSelf());
    EXPECT_EQ(TextOf(result.playerUIs[1]->winAmountText),
              "<size=36><voffset=10><sprite=0/></voffset></size> 12.5");
    for (auto& element : result.scoreElements) EXPECT_FALSE(element->ActiveSelf());
}

// A seat the service plays carries the same "Computer" tag on matchmaking, its match panel and the
// result, two seats or four; a person's seat never does.
TEST_F(MatchScreensTest, AComputerSeatIsTaggedOnEveryMatchScreen) {
    // A panel without a badge counts as untagged. Where a badge exists its text is checked even if
    // it is hidden, so a wrong label fails in the negative cases too.
    auto tagged = [](Ludo::Gameplay::UI::PlayerUI& panel) {
        if (!panel.computerBadge) return false;
        auto* text = panel.computerBadge->Find("Text")->GetComponent<Engine::Text>();
        EXPECT_EQ(text->text, "Computer");
        return panel.computerBadge->ActiveSelf();
    };
    // The room is taken by value, so marking user 9 changes a copy and the caller's room keeps its
    // own flags.
    auto withBot = [](GameRoom room) {
        for (auto& user : room.users) user.isBot = user.userId.str() == "9";
        return room;
    };
    auto& mm = *screens.matchMaking;
    LudoDataManager::SetRoomData(withBot(MakeRoom(RoomState::STARTING, "1", 2, 0)));
    EXPECT_TRUE(tagged(*mm._opponentPlayer));
    EXPECT_FALSE(tagged(*mm._selfPlayer));
    LudoDataManager::SetRoomData(withBot(MakeRoom(RoomState::STARTED, "1", 2, 2)));
    EXPECT_TRUE(tagged(Opponent()));
    EXPECT_FALSE(tagged(Self()));
    store.SetGameoverData(MakeGameover(1, 17.5f, 0));
    EXPECT_FALSE(tagged(*screens.result->playerUIs[0]));
    EXPECT_TRUE(tagged(*screens.result->playerUIs[1]));

    // Four seats: the corner panels and the result rows.
    LudoDataManager::SetRoomData(withBot(MakeFourSeatRoom("1", 1)));
    for (int seat = 0; seat < 4; ++seat) EXPECT_EQ(tagged(*screens.gameplay->PanelOfSeat(seat)), seat == 0);
    // Places follow the seat numbers here, so row 0 is seat 0, the computer's seat.
    Ludo::Data::Gameover over;
    const char* ids[] = {"9", "7", "11", "13"};
    for (int seat = 0; seat < 4; ++seat) {
        Player p = MakePlayer(ids[seat], seat);
        p.winIndex = seat + 1;
        over.winner.push_back(p);
    }
    store.SetGameoverData(over);
    for (size_t row = 0; row < 4; ++row)
        EXPECT_EQ(tagged(*screens.result->playerRows[row]), row == 0) << "row " << row;
    // A service that does not say keeps every seat untagged.
    LudoDataManager::SetRoomData(MakeFourSeatRoom("1", 1));
    EXPECT_FALSE(tagged(*screens.gameplay->PanelOfSeat(0)));
}

// The prompt stands on the user's own turn only: roll, then tap a pawn once the choice is asked;
// another seat's turn, a move and the end take it away. In move mode the dice roll themselves, so
// the own turn asks for a pawn at once. Switched off in the settings, nothing shows.
TEST_F(MatchScreensTest, TheTurnPromptShowsOnTheOwnTurnOnly) {
    using Guidance = Ludo::Gameplay::UI::MatchGuidance;
    auto& guidance = *screens.guidance;
    // A hidden prompt reads as empty text, so one comparison covers both whether it is shown and
    // what it says.
    auto shown = [&] { return guidance.prompt->ActiveSelf() ? TextOf(guidance.promptText) : std::string(); };
    StartRoom("1");
    EXPECT_EQ(shown(), "");
    store.SetTurnData(MakeTurn(2, ""));
    EXPECT_EQ(shown(), Guidance::RollPrompt);
    Ludo::Data::PlayerInput input;
    input.currentPlayerId = 2;
    input.dice = 6;
    // One selectable pawn in the list is what turns the input into a choice, and the prompt
    // changes from rolling to moving.
    input.pawns = {Ludo::Data::Pawn{}};
    store.SetInputData(input);
    EXPECT_EQ(shown(), Guidance::MovePrompt);
    store.SetPawnMoveData(Ludo::Data::PawnMove{});
    EXPECT_EQ(shown(), "");
    store.SetTurnData(MakeTurn(0, ""));
    EXPECT_EQ(shown(), "") << "the other seat's turn";
    // The input is otherwise unchanged, so the seat alone decides that no prompt appears.
    input.currentPlayerId = 0;
    store.SetInputData(input);
    EXPECT_EQ(shown(), "") << "the other seat's choice";

    StartRoom("3");
    store.SetTurnData(MakeTurn(2, ""));
    EXPECT_EQ(shown(), Guidance::MovePrompt);
    store.SetGameoverData(MakeGameover(1, 17.5f, 0));
    EXPECT_EQ(shown(), "");

    // The switch lives in the session, which outlasts the test. It is turned on again at the end
    // so that later tests find it as before.
    SessionManager::GetInstance().SetIsMatchTipsOn(false);
    StartRoom("1");
    store.SetTurnData(MakeTurn(2, ""));
    EXPECT_EQ(shown(), "");
    SessionManager::GetInstance().SetIsMatchTipsOn(true);
}

// The first match explains lives, the timer and, in move mode, the automatic roll, one after the
// other on the engine clock and never again; a lost life is told at once with the reason.
TEST_F(MatchScreensTest, TheFirstMatchExplainsItselfOnceAndALostLifeSaysWhy) {
    using Guidance = Ludo::Gameplay::UI::MatchGuidance;
    // Whether the tips were shown is remembered in the preferences. Deleting the key makes this a
    // first match even if an earlier test has already used up the tips.
    Engine::PlayerPrefs::DeleteKey(SessionManager::FirstMatchTipsShownKey);
    auto& guidance = *screens.guidance;
    auto tip = [&] { return guidance.tip->ActiveSelf() ? TextOf(guidance.tipText) : std::string(); };
    StartRoom("3");
    std::vector<std::string> seen;
    // The loop runs for at most 1800 frames, 30 s, and notes each new text once, skipping the gaps
    // between tips. It stops at a fourth text, one more than expected, so that a surplus tip fails
    // the comparison below.
    for (int i = 0; i < 5 * 60 * 6 && seen.size() < 4; ++i) {
        if (const std::string now = tip(); !now.empty() && (seen.empty() || seen.back() != now))
            seen.push_back(now);
        app->StepFrames(1);
    }
    const auto expected = Guidance::FirstMatchTips("3");
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(seen, std::vector<std::string>(expected.begin(), expected.end()));
    // The third tip is the one about automatic rolls. Mode "1" has the first two alone, since the
    // user rolls there.
    EXPECT_NE(expected[2].find("roll by themselves"), std::string::npos);
    EXPECT_EQ(tip(), "");
    EXPECT_EQ(Guidance::FirstMatchTips("1").size(), 2u) << "no automatic roll outside move mode";

    // The next match: no tips, but a life that goes is explained.
    StartRoom("1");
    app->StepFrames(2);
    EXPECT_EQ(tip(), "");
    store.SetTurnData(MakeTurn(0, ""));  // the user's entry has 1 life (see MakeTurn)
    auto turn = MakeTurn(2, "");
    // Entry 1 is the user's. Going from 1 life to 0 between two turns is what the tip reports,
    // with the number of lives left.
    turn.players[1].lives = 0;
    store.SetTurnData(turn);
    EXPECT_EQ(tip(), Guidance::LifeLostText(0));
    EXPECT_NE(tip().find("the timer ran out"), std::string::npos);
    // The last 13 characters are compared, the length of "2 lives left.", so the wording before
    // them can change freely.
    EXPECT_EQ(Guidance::LifeLostText(2).substr(Guidance::LifeLostText(2).size() - 13), "2 lives left.");
}

// A four-seat result lists every player, one row each in finishing order, the user's row marked.
TEST_F(MatchScreensTest, FourSeatResultListsEveryPlayerInFinishingOrder) {
    LudoDataManager::SetRoomData(MakeFourSeatRoom("3", 1));
    Ludo::Data::Gameover over;
    // Seat 1 is the user (Asha); seats 0, 2, 3 are Bot, Cara, Dev. Places arrive out of order.
    const int places[] = {3, 2, 1, 4};
    const float prizes[] = {0, 6, 30, 0};
    for (int seat = 0; seat < 4; ++seat) {
        const char* ids[] = {"9", "7", "11", "13"};
        // The score follows the place: 10 * (4 - place) gives 30, 20, 10 and 0 for places 1 to 4.
        // Row i must therefore show 30 - 10 * i.
        Player p = MakePlayer(ids[seat], seat, 3, 10 * (4 - places[seat]));
        p.winIndex = places[seat];
        p.winAmount = prizes[seat];
        over.winner.push_back(p);
    }
    store.SetGameoverData(over);
    auto& result = *screens.result;
    ASSERT_TRUE(result.gameObject()->ActiveSelf());
    // The two cards of a two-seat result give way to the rows.
    for (auto& card : result.playerUIs) EXPECT_FALSE(card->gameObject()->ActiveSelf());
    ASSERT_EQ(result.playerRows.size(), 4u);
    const char* names[] = {"Cara", "Asha", "Bot", "Dev"};
    const char* ordinals[] = {"1st", "2nd", "3rd", "4th"};
    for (size_t i = 0; i < 4; ++i) {
        auto& row = *result.playerRows[i];
        EXPECT_TRUE(row.gameObject()->ActiveSelf());
        EXPECT_EQ(TextOf(row.username), names[i]) << "row " << i;
        EXPECT_EQ(TextOf(row.placeText), ordinals[i]);
        // The two marks are independent: the badge goes to first place in row 0 and the own mark
        // to the user in row 1.
        EXPECT_EQ(row.winElemetns[0]->ActiveSelf(), i == 0);
        EXPECT_EQ(row.ownMark->ActiveSelf(), i == 1);
        EXPECT_EQ(TextOf(row.scoreText), std::to_string(30 - 10 * static_cast<int>(i)));
    }
    EXPECT_EQ(TextOf(result.playerRows[1]->winAmountText),
              "<size=36><voffset=10><sprite=0/></voffset></size> 6");
    // Second place is not a win.
    EXPECT_FALSE(result.animator->GetBool("IsWinner"));
    EXPECT_TRUE(result.loseElements[0]->ActiveSelf());
    for (auto& element : result.scoreElements) EXPECT_TRUE(element->ActiveSelf());

    // Three results (one seat left without one) fill three rows; an unplaced one goes last.
    over.winner.erase(over.winner.begin() + 3);
    // Place 0 means no place. Sorted as a plain number it would come first, yet it goes after
    // places 1 and 2 and gets no ordinal.
    over.winner[0].winIndex = 0;
    store.SetGameoverData(over);
    EXPECT_EQ(TextOf(result.playerRows[2]->username), "Bot");
    EXPECT_EQ(TextOf(result.playerRows[2]->placeText), "");
    EXPECT_FALSE(result.playerRows[3]->gameObject()->ActiveSelf());
}

// Two move-mode players on equal scores share first place and split its prize: a tie, told as
// one, with no winner's title, badge or sound, and what each gets back.
TEST_F(MatchScreensTest, ATiedResultShowsATieAndWhatEachGetsBack) {
    StartRoom("3");
    // MakeGameover puts the opponent second, so the loop below gives both entries place 1 and the
    // score 63. The shared place is what makes the tie.
    auto over = MakeGameover(1, 8.5f, 8.5f);
    for (auto& entry : over.winner) {
        entry.winIndex = 1;
        entry.score = 63;
    }
    store.SetGameoverData(over);
    auto& result = *screens.result;
    EXPECT_FALSE(result.winElements[0]->ActiveSelf()) << "not \"You Won!\"";
    EXPECT_FALSE(result.loseElements[0]->ActiveSelf());
    // The list is checked before its first element is used, as indexing an empty one would be
    // undefined.
    ASSERT_FALSE(result.tieElements.empty());
    EXPECT_TRUE(result.tieElements[0]->ActiveSelf());
    EXPECT_EQ(TextOf(result.tieElements[0]->GetComponent<Engine::Text>()), "It's a Tie!");
    EXPECT_FALSE(result.animator->GetBool("IsWinner"));
    EXPECT_FALSE(Playing(AudioClipType::GAMEOVER_WINNER));
    for (auto& panel : result.playerUIs)
        EXPECT_FALSE(panel->winElemetns[0]->ActiveSelf()) << "no WINNER badge";
    // Equal amounts are told in one sentence. A fraction is written with two digits, 8.50, while a
    // whole amount such as the 15 further down has none.
    EXPECT_EQ(TextOf(result.tieText), "You and Bot tied on 63. Each of you gets <sprite=0/>8.50.");

    // A paisa that does not divide goes to one of them: each amount is named.
    over.winner[0].winAmount = 8.51f;
    store.SetGameoverData(over);
    EXPECT_EQ(TextOf(result.tieText),
              "You and Bot tied on 63. You get <sprite=0/>8.50, Bot <sprite=0/>8.51.");
    // A clear win after it shows the win again.
    store.SetGameoverData(MakeGameover(1, 17, 0));
    EXPECT_TRUE(result.winElements[0]->ActiveSelf());
    EXPECT_FALSE(result.tieElements[0]->ActiveSelf());

    // Four seats, the user (seat 1, Asha) and Cara (seat 2) share first place: neither row wears
    // the winner's badge; a shared third place below them is no tie of the user's.
    LudoDataManager::SetRoomData(MakeFourSeatRoom("3", 1));
    Ludo::Data::Gameover four;
    const char* ids[] = {"9", "7", "11", "13"};
    const int places[] = {3, 1, 1, 3};
    for (int seat = 0; seat < 4; ++seat) {
        Player p = MakePlayer(ids[seat], seat, 3, places[seat] == 1 ? 70 : 20);
        p.winIndex = places[seat];
        // Both first places get 15 and both third places get 0. The tie text must name the player
        // who shares the user's place and leave out the other pair.
        p.winAmount = places[seat] == 1 ? 15 : 0;
        four.winner.push_back(p);
    }
    store.SetGameoverData(four);
    EXPECT_TRUE(result.tieElements[0]->ActiveSelf());
    EXPECT_EQ(TextOf(result.tieText), "You and Cara tied on 70. Each of you gets <sprite=0/>15.");
    for (auto& row : result.playerRows) EXPECT_FALSE(row->winElemetns[0]->ActiveSelf());
}

// Move mode adds the scores to the result. The user wins with 25 against 40, which shows that the
// screen goes by the place it is given and does not compare scores.
TEST_F(MatchScreensTest, BattleResultShowsTheWinWithScoresInMoveMode) {
    StartRoom("3");
    store.SetGameoverData(MakeGameover(1, 18, 0));
    auto& result = *screens.result;
    EXPECT_TRUE(result.animator->GetBool("IsWinner"));
    EXPECT_TRUE(result.winElements[0]->ActiveSelf());
    EXPECT_FALSE(result.loseElements[0]->ActiveSelf());
    EXPECT_TRUE(Playing(AudioClipType::GAMEOVER_WINNER));
    EXPECT_EQ(TextOf(result.playerUIs[0]->scoreText), "25");
    for (auto& element : result.scoreElements) EXPECT_TRUE(element->ActiveSelf());
    // The next match's start hides it again.
    StartRoom("3");
    EXPECT_FALSE(result.gameObject()->ActiveSelf());
}

// The dice check under the result: a roll that does not follow from the seeds is named, in the
// warning colour, and the seeds stay one tap away; a match without dice shows no card.
TEST_F(MatchScreensTest, BattleResultWarnsOfTheFirstRollThatDoesNotMatch) {
    using Ludo::Data::FairDiceCheck;
    // The seed is any fixed text of 64 characters; the hash, the rolls and the result below are
    // all derived from this one value.
    const std::string serverSeed(64, 'a');
    // The order of the next steps matters. The record begins with the client's seed, the room
    // brings the server's hash while still waiting, the seed is marked as sent, and then the match
    // starts. The record thus holds the hash before the seed goes out.
    LudoDataManager::BeginDiceRecord("seed7");
    GameRoom room = MakeRoom(RoomState::WAITING, "1", 2, 2);
    room.serverSeedHash = Kelmir::Digest::Sha256Hex(serverSeed);
    LudoDataManager::SetRoomData(room);
    LudoDataManager::DiceSeedSent();
    room.roomState = RoomState::STARTED;
    LudoDataManager::SetRoomData(room);
    auto over = MakeGameover(2, 0, 12.5f);
    over.serverSeed = serverSeed;
    // The result repeats the hash given in the room and reveals the seed behind it, so the check
    // can compare both.
    over.serverSeedHash = room.serverSeedHash;
    over.clientSeeds.resize(2);
    over.clientSeeds[0].playerId = 0;
    over.clientSeeds[0].clientSeed = "";
    over.clientSeeds[1].playerId = 2;
    over.clientSeeds[1].clientSeed = "seed7";
    // The dice come from the same derivation that the check uses, with the client seeds in seat
    // order and the roll number, so all three match at first. The seats alternate: 0, 2, 0.
    for (int n = 1; n <= 3; ++n) {
        Ludo::Data::DiceRoll roll;
        roll.rollNumber = n;
        roll.playerId = n % 2 ? 0 : 2;
        roll.dice = FairDiceCheck::DeriveDie(serverSeed, {"", "seed7"}, n);
        over.diceRolls.push_back(roll);
    }
    // The step d % 6 + 1 turns 1 into 2 and 6 into 1. The result is always a valid face and never
    // the original one, so roll 2 fails because of its value and not its range.
    over.diceRolls[1].dice = over.diceRolls[1].dice % 6 + 1;
    store.SetGameoverData(over);

    auto* card = screens.result->gameObject()->Find("DiceVerification");
    ASSERT_NE(card, nullptr);
    auto* view = card->GetComponent<Ludo::Gameplay::UI::UIDiceVerification>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(card->ActiveSelf());
    EXPECT_EQ(TextOf(view->headline), "Dice check failed at roll 2");
    EXPECT_NE(TextOf(view->detail).find("The seeds give a"), std::string::npos) << TextOf(view->detail);
    EXPECT_EQ(view->badge->color, Style::Palette::Error);
    // The seeds stay closed until the button is pressed, even after a failed check.
    EXPECT_FALSE(view->seedsPanel->ActiveSelf());
    view->OnSeedsButtonClick();
    EXPECT_TRUE(view->seedsPanel->ActiveSelf());
    EXPECT_NE(TextOf(view->seedsText).find("Seat 2 (you): seed7"), std::string::npos)
        << TextOf(view->seedsText);
    EXPECT_NE(TextOf(view->seedsText).find("Seat 0 (Bot): no seed"), std::string::npos)
        << TextOf(view->seedsText);
    // Said in a player's words, with where to check it: no tool, file or folder names.
    const std::string seeds = TextOf(view->seedsText);
    EXPECT_EQ(seeds.rfind("<b>Every roll of this match can be checked.</b>", 0), 0u) << seeds;
    for (const char* word : {"ludo-verify-dice", ".md", "docs/", "tools/", "SHA-256"})
        EXPECT_EQ(seeds.find(word), std::string::npos) << word;
    // The page address is derived from the service's API address: the API path is dropped and the
    // page sits at the root.
    const std::string withPage = Ludo::Gameplay::UI::UIDiceVerification::SeedsText(
        LudoDataManager::DiceRecord().Record(), 2, {}, {},
        Ludo::Gameplay::UI::UIDiceVerification::PageAddress("https://play.example/api/v1"));
    EXPECT_NE(withPage.find("fair-dice page https://play.example/fair-dice:"), std::string::npos) << withPage;

    // The copied link opens the service's fair dice page with this very record in it.
    const std::string link = Ludo::Gameplay::UI::UIDiceVerification::PageLink(
        LudoDataManager::DiceRecord().Record(), "http://127.0.0.1:8080/api/v1/");
    // At the service's root, where a player would open it; the service answers there.
    const std::string head = "http://127.0.0.1:8080/fair-dice#record=";
    ASSERT_EQ(link.rfind(head, 0), 0u) << link;
    // The record travels percent-encoded in the link. The loop turns a percent sign and two
    // hexadecimal digits back into one byte and copies other characters as they are.
    std::string decoded;
    for (size_t i = head.size(); i < link.size(); ++i) {
        if (link[i] == '%' && i + 2 < link.size()) {
            decoded += static_cast<char>(std::stoi(link.substr(i + 1, 2), nullptr, 16));
            // Two digits are skipped here and the percent sign by the loop's own increment.
            i += 2;
        } else {
            decoded += link[i];
        }
    }
    // Decoding must give back exactly the text the record writes, so the page sees the same data
    // as the app.
    EXPECT_EQ(decoded, LudoDataManager::DiceRecord().Record().ToJson());
    // The marker "#record=" has 8 characters, so its first one stands 8 places before the end of
    // the head.
    EXPECT_EQ(link.find_first_of("{}\" #&"), head.size() - 8) << "only the fragment's own '#'";

    // The next match starts: the overlay goes; a match that brought no dice shows no card.
    StartRoom("1");
    EXPECT_FALSE(view->seedsPanel->ActiveSelf());
    // A new record replaces the failed one. The result that follows has no rolls, so the card is
    // hidden rather than showing the old verdict.
    LudoDataManager::BeginDiceRecord("seed8");
    store.SetGameoverData(MakeGameover(2, 0, 12.5f));
    EXPECT_FALSE(card->ActiveSelf());
}

// The result gives no best scorer at first, so the user's own name and score, 25, fill the best
// score line. Once a name arrives with 90, that line changes while the user's own score stays
// separate.
TEST_F(MatchScreensTest, TournamentResultWithoutABestScorerShowsTheUserAsBest) {
    LudoDataManager::SetRoomData(MakeRoom(RoomState::STARTED, "4", 2, 2));
    auto over = MakeGameover(2, 0, 0);
    store.SetGameoverData(over);
    auto& result = *screens.tournamentResult;
    ASSERT_TRUE(result.gameObject()->ActiveSelf());
    EXPECT_FALSE(screens.result->gameObject()->ActiveSelf());
    EXPECT_TRUE(Playing(AudioClipType::GAMEOVER_WINNER));  // in every case
    EXPECT_EQ(TextOf(result.topScoreUsername), "Asha");
    EXPECT_EQ(TextOf(result.topScore), "25");
    EXPECT_EQ(TextOf(result.playerUI->scoreText), "25");

    over.topScoreUsername = "Ravi";
    over.topScore = 90;
    store.SetGameoverData(over);
    EXPECT_EQ(TextOf(result.topScoreUsername), "Ravi");
    EXPECT_EQ(TextOf(result.topScore), "90");
}

// The newest popup on the shared stack.
UI::Popup::GenericPopup* TopPopup() {
    auto& popups = UI::Popup::PopupBox::popups;
    return popups.empty() ? nullptr : dynamic_cast<UI::Popup::GenericPopup*>(popups.back().get());
}

TEST_F(MatchScreensTest, QuittingSendsLeaveBeforeTheSceneGoes) {
    // The listener writes to the same list as the controller, which makes the order of leaving and
    // unloading visible.
    Engine::ListenerId unloaded =
        SceneManager::onSceneUnloaded.AddListener([](Engine::Scene&) { Calls().push_back("unloaded"); });
    screens.settings->OnQuitButton();
    app->StepFrames(1);
    auto* popup = TopPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->title->text, "Do you want to quit from Battle?");
    EXPECT_EQ(popup->noButtonTitle->text, "Stay In");
    popup->OnNoButton();
    app->StepFrames(1);
    EXPECT_NE(SceneManager::GetSceneByName("Ludo"), nullptr);
    // Staying sends nothing: the last call is still the join, recognised by its first word.
    EXPECT_EQ(Calls().back().rfind("ready", 0), 0u);

    // The first popup has been answered, so a new one is opened for the second choice.
    screens.settings->OnQuitButton();
    app->StepFrames(1);
    popup = TopPopup();
    ASSERT_NE(popup, nullptr);
    popup->OnYesButton();
    app->StepFrames(2);
    EXPECT_EQ(SceneManager::GetSceneByName("Ludo"), nullptr);
    ASSERT_GE(Calls().size(), 2u);
    // Leaving must be sent while the controller and its scene still exist, so it has to stand
    // directly before the unload.
    EXPECT_EQ(Calls()[Calls().size() - 2], "leave");
    EXPECT_EQ(Calls().back(), "unloaded");
    // The event belongs to the scene manager and not to the scene, so the listener is removed here
    // to keep it out of later tests.
    SceneManager::onSceneUnloaded.RemoveListener(unloaded);
}

// The dialog opens and can be confirmed, but the controller receives no further call.
TEST_F(MatchScreensTest, ReportShowsItsDialogAndSendsNothing) {
    screens.settings->OnReportMatchButton();
    app->StepFrames(1);
    auto* popup = TopPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->title->text, "Report");
    EXPECT_NE(popup->message->text.find("with this match.\n\nYou can report"), std::string::npos);
    EXPECT_EQ(popup->yesButtonTitle->text, "Report");
    popup->OnYesButton();
    EXPECT_EQ(Calls().size(), 1u);  // only the join
}

TEST_F(MatchScreensTest, SoundSwitchSilencesEffectsAndRestartsTheMusic) {
    audio->Play(AudioClipType::EMOJISR, true);
    ASSERT_TRUE(Playing(AudioClipType::EMOJISR));
    auto& settings = *screens.settings;
    // Applying the stored switches stops a running effect although sound is on, and leaves the
    // music playing. Opening the popup during a match therefore cuts off a sound.
    settings.gameObject()->SetActive(true);  // opening applies the stored switches
    app->StepFrames(1);
    EXPECT_FALSE(Playing(AudioClipType::EMOJISR));
    EXPECT_TRUE(audio->bgMusic->isPlaying());
    EXPECT_TRUE(settings.soundOnBtn->isOn());

    settings.OnSoundToggle(false);
    EXPECT_FALSE(SessionManager::GetInstance().IsGameSound());
    EXPECT_FALSE(settings.soundOnBtn->isOn());
    // With sound off, Play is accepted and produces nothing, so callers need not check the switch
    // themselves.
    audio->Play(AudioClipType::EMOJISR, true);
    EXPECT_FALSE(Playing(AudioClipType::EMOJISR));
    settings.OnMusicToggle(false);
    EXPECT_FALSE(audio->bgMusic->isPlaying());
    settings.OnMusicToggle(true);
    EXPECT_TRUE(audio->bgMusic->isPlaying());
    settings.OnHapticToggle(false);
    EXPECT_FALSE(SessionManager::GetInstance().IsHapticOn());
    // SetUp resets sound and music but not this switch, so it is turned on again here.
    settings.OnHapticToggle(true);
}

// The overlay has two faces, the alert and the waiting text. Retry merely moves from one to the
// other, and activating the overlay again returns to the alert.
TEST_F(MatchScreensTest, NoInternetOverlayOffersWaitingAndQuitsWhileDisconnected) {
    auto& overlay = *screens.noInternet;
    overlay.gameObject()->SetActive(true);
    EXPECT_TRUE(overlay.AlertPopup->ActiveSelf());
    EXPECT_FALSE(overlay.ReconnectingPopup->ActiveSelf());
    overlay.OnRetryButton();
    EXPECT_FALSE(overlay.AlertPopup->ActiveSelf());
    EXPECT_TRUE(overlay.ReconnectingPopup->ActiveSelf());
    // Shown again by the next reconnect: back to the alert.
    overlay.gameObject()->SetActive(false);
    overlay.gameObject()->SetActive(true);
    EXPECT_TRUE(overlay.AlertPopup->ActiveSelf());

    // No ping answered while reconnecting: the indicator shows no number rather than "-1ms".
    auto* indicator =
        screens.gameplay->gameObject()->GetComponentInChildren<GamePlay::Utilities::NetworkIndicator>(true);
    ASSERT_NE(indicator, nullptr);
    // A negative latency means that there is no value to show: the text is empty and the
    // no-internet mark is on. The field is static, so the test can set it without a connection.
    GamePlay::Utilities::NetworkIndicator::Latency = -1;
    // The indicator refreshes as time passes, so a tenth of a second is stepped after each change
    // before its text is read.
    app->StepSeconds(0.1);
    EXPECT_EQ(indicator->ms->text, "");
    EXPECT_TRUE(indicator->noInternet->gameObject()->ActiveSelf());
    // The fraction is cut off and not rounded: 42.9 reads 42ms.
    GamePlay::Utilities::NetworkIndicator::Latency = 42.9;
    app->StepSeconds(0.1);
    EXPECT_EQ(indicator->ms->text, "42ms");
    // The static value is set back so that no later test starts with this latency.
    GamePlay::Utilities::NetworkIndicator::Latency = 0;

    // Quitting from here asks no question: the leave call is made and the scene is gone within two
    // frames.
    overlay.OnQuitButton();
    app->StepFrames(2);
    EXPECT_EQ(Calls().back(), "leave");
    EXPECT_EQ(SceneManager::GetSceneByName("Ludo"), nullptr);
}

}  // namespace
