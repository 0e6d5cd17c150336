// Retained drawing over a whole scripted match in the gameplay scene: turns going round four seats
// with the countdown, banner and dice, pawns leaving their yards and hopping along the track, a
// capture sending a pawn home, a chat bubble, and the result screen. At sampled frames the pixels
// kept by redrawing only changed areas must equal the whole frame drawn again from its calls.
// Every 50th frame is kept as a PNG under frames/scripted_match/ in the build tree; a cross build
// (LUDO_NATIVE_FRAMES) compares its frames with the native tree's there. They are not byte-identical:
// SDL's software renderer blends translucent pixels with SIMD code on x86-64 and with plain C on
// arm64, and the two round differently, so the bound below is what that rounding can reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/match/ludo_data_manager.h"
#include "client/match_screens/ludo_gameplay_scene.h"
#include "engine/core/game_object.h"
#include "engine/gfx/image.h"
#include "engine/gfx/renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_painter.h"
#include "tests/support/core/test_app.h"
#include "tests/support/gfx/full_redraw_check.h"

namespace {

using namespace Kelmir;
using Ludo::Data::LudoDataManager;
using Testing::FullRedrawCheck;

Ludo::Data::Player Seat(int seat, std::vector<int> cells) {
    Ludo::Data::Player p;
    p.playerId = seat;
    p.userId = std::to_string(100 + seat);
    p.lives = 3;
    for (int n = 0; n < 4; ++n) {
        Ludo::Data::Pawn pawn(seat, n);
        pawn.currentIndex = pawn.targetIndex = cells[static_cast<size_t>(n)];
        p.pawns.push_back(pawn);
    }
    return p;
}

class RetainedMatchDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = Engine::Gfx::Renderer::CreateHeadless();
        ASSERT_TRUE(renderer);
        painter = std::make_unique<Engine::UiPainter>(*renderer);
        app.onDraw = [this] { painter->DrawFrame(); };
        scene = Ludo::Gameplay::UI::BuildLudoGameplayContent();
        scene.screens.matchMaking->gameObject()->SetActive(false);
        app.StepFrames(1);

        room.roomId = "retained";
        room.roomState = Ludo::Data::RoomState::STARTED;
        room.roomSize = 4;
        room.gameId = "1";
        room.winAmounts = {25, 9};
        for (int s = 0; s < 4; ++s) {
            Ludo::Data::User user;
            user.userId = std::to_string(100 + s);
            user.username = "Player " + std::to_string(s + 1);
            room.users.push_back(user);
        }
        room.players = {Seat(0, {-1, -1, -1, -1}), Seat(1, {-1, -1, -1, -1}), Seat(2, {-1, -1, -1, -1}),
                        Seat(3, {-1, -1, -1, -1})};
        LudoDataManager::SetSelfUserId("100");
        LudoDataManager::SetRoomData(room);
    }

    void TearDown() override { LudoDataManager::ClearAllListeners(); }

    // A kept frame: saved for a person to look at, and in a cross build held against the native
    // tree's frame of the same number.
    void KeepFrame() {
        auto pixels = renderer->ReadPixels();
        ASSERT_TRUE(pixels);
        const auto dir = std::filesystem::path(LUDO_BINARY_DIR) / "frames" / "scripted_match";
        std::filesystem::create_directories(dir);
        const std::string name = "frame_" + std::to_string(frame) + ".png";
        ASSERT_TRUE(pixels->SavePng(dir / name));
#ifdef LUDO_NATIVE_FRAMES
        auto native = Engine::Gfx::Image::Load(std::filesystem::path(LUDO_NATIVE_FRAMES) / name);
        ASSERT_TRUE(native) << "no native frame " << name << " (scripts/test --arm64 draws them first)";
        ASSERT_EQ(native->Width(), pixels->Width());
        ASSERT_EQ(native->Height(), pixels->Height());
        const auto& a = native->Pixels();
        const auto& b = pixels->Pixels();
        int worst = 0;
        size_t differing = 0;
        for (size_t i = 0; i < a.size(); i += 4) {
            int delta = 0;
            for (size_t c = 0; c < 4; ++c) delta = std::max(delta, std::abs(int(a[i + c]) - int(b[i + c])));
            worst = std::max(worst, delta);
            differing += delta > 0;
        }
        EXPECT_LE(worst, MaxChannelDelta) << name;
        EXPECT_LE(differing * 100, a.size() / 4 * MaxDifferingPercent)
            << name << ": " << differing << " pixels";
        ++compared;
#endif
    }

    // Runs `frames` frames, checking every `every`-th against a whole redraw.
    void Run(int frames, int every = 5) {
        for (int i = 0; i < frames; ++i) {
            app.RunFrame(1.0 / 60.0);
            if (++frame % every != 0) continue;
            auto d = FullRedrawCheck::Compare(*renderer);
            ASSERT_TRUE(d.Same()) << "frame " << frame << ": " << d.Describe();
            ++checked;
            if (frame % 50 == 0) ASSERT_NO_FATAL_FAILURE(KeepFrame());
        }
    }

    Testing::TestApp app;
    Engine::EventSystem events;
    std::unique_ptr<Engine::Gfx::Renderer> renderer;
    std::unique_ptr<Engine::UiPainter> painter;
    Ludo::Gameplay::UI::LudoGameplayScene scene;
    Ludo::Data::GameRoom room;
    LudoDataManager store;
    int frame = 0;
    int checked = 0;
    int compared = 0;
    // Blending rounding on another processor: a channel off by a few steps in a small share of
    // the pixels (anti-aliased edges and translucent layers); a wrong shape or colour is far more.
    static constexpr int MaxChannelDelta = 6;
    static constexpr size_t MaxDifferingPercent = 3;
};

TEST_F(RetainedMatchDrawingTest, AWholeMatchKeepsTheSamePixelsAsAWholeRedraw) {
    // Where each seat's first pawn stands; it leaves the yard on the seat's first turn.
    std::vector<int> at(4, -1);
    for (int turn = 0; turn < 12; ++turn) {
        const int seat = turn % 4;
        Ludo::Data::PlayerTurn t;
        t.currentPlayerId = seat;
        t.startTime = 0;
        t.endTime = 15000;
        t.gameTimer = 300000 - turn * 10000;
        t.message = seat == 0 ? "Your turn" : "Player " + std::to_string(seat + 1) + "'s turn";
        for (const auto& p : room.players) t.players.push_back(p);
        store.SetTurnData(t);
        ASSERT_NO_FATAL_FAILURE(Run(20));

        const int dice = 1 + (turn * 5) % 6;
        Ludo::Data::PlayerInput input;
        input.dice = dice;
        input.currentPlayerId = seat;
        input.endTime = 15000;
        Ludo::Data::Pawn pawn(seat, 0);
        pawn.currentIndex = pawn.targetIndex = at[static_cast<size_t>(seat)];
        input.pawns = {pawn};
        store.SetInputData(input);
        ASSERT_NO_FATAL_FAILURE(Run(10));

        Ludo::Data::PawnMove move;
        move.currentPlayerId = seat;
        move.dice = dice;
        move.pawn = pawn;
        move.pawn.targetIndex = at[static_cast<size_t>(seat)] < 0 ? 0 : at[static_cast<size_t>(seat)] + dice;
        at[static_cast<size_t>(seat)] = move.pawn.targetIndex;
        room.players[static_cast<size_t>(seat)].pawns[0] = move.pawn;
        room.players[static_cast<size_t>(seat)].pawns[0].currentIndex = move.pawn.targetIndex;
        if (turn == 9) {
            // Seat 1's pawn is captured and walks back to its yard.
            Ludo::Data::Pawn victim = room.players[1].pawns[0];
            victim.targetIndex = -1;
            move.killed = victim;
            room.players[1].pawns[0].currentIndex = room.players[1].pawns[0].targetIndex = -1;
            at[1] = -1;
        }
        store.SetPawnMoveData(move);
        if (turn == 6) LudoDataManager::SetChatData(Ludo::Data::Chat(2, 2, 0));
        ASSERT_NO_FATAL_FAILURE(Run(30));
    }

    Ludo::Data::Gameover over;
    for (size_t s = 0; s < room.players.size(); ++s) {
        Ludo::Data::Player p = room.players[s];
        p.winIndex = static_cast<int>(s) + 1;
        p.score = 40 - static_cast<int>(s) * 10;
        over.winner.push_back(p);
    }
    store.SetGameoverData(over);
    ASSERT_NO_FATAL_FAILURE(Run(90));
    EXPECT_EQ(checked, (12 * 60 + 90) / 5);
#ifdef LUDO_NATIVE_FRAMES
    EXPECT_EQ(compared, (12 * 60 + 90) / 50);
#endif
}

}  // namespace
