// bench_gameplay_frame: frame time of the gameplay scene mid-match — the board with 16 pawns (4
// seats, some sharing cells), 2 of them always hopping, under the match overlay with both panels,
// a running turn countdown and the banner — headless (software renderer), beside the 8.3 ms budget of
// 120 frames a second, and the process's resident memory at that point. Each figure is measured with
// the whole frame redrawn every time (the renderer's debug switch) and with only the changed areas
// redrawn (the default), side by side with their ratio; then a frame in which nothing changes.
// With --window the frames go to a 450 x 800 window through SDL's accelerated renderer instead,
// each presented (under Xvfb that renderer is Mesa's software OpenGL, not a GPU).
//   bench_gameplay_frame [frames] [screenshot.png] [--window]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/frame_timing.h"
#include "client/board/ludo_board_builder.h"
#include "client/match/ludo_data_manager.h"
#include "client/match_screens/ludo_gameplay_scene.h"
#include "engine/core/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gfx/renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/transform.h"
#include "engine/ui/ui_painter.h"

using namespace Kelmir;
using namespace Kelmir::Engine;
using Ludo::Data::LudoDataManager;

namespace {

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

Ludo::Data::Player Seat(int seat, std::vector<int> cells) {
    Ludo::Data::Player p;
    p.playerId = seat;
    p.userId = std::to_string(100 + seat);
    for (int n = 0; n < 4; ++n) {
        Ludo::Data::Pawn pawn(seat, n);
        pawn.currentIndex = pawn.targetIndex = cells[static_cast<size_t>(n)];
        p.pawns.push_back(pawn);
    }
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool windowed = std::erase(args, std::string("--window")) > 0;
    const int frames = !args.empty() ? std::max(10, std::atoi(args[0].c_str())) : 600;
    const std::filesystem::path screenshot = args.size() > 1 ? args[1] : "";
    auto data = std::filesystem::temp_directory_path() / "bench_gameplay_frame";
    Log::SetConsole(false);
    App::Options options;
    options.dataPath = data;
    options.logToFile = false;
    App app(options);
    Gfx::WindowOptions window;
    window.vsync = false;  // the figures are the frame's own cost, not the display's rate
    auto renderer = windowed ? Gfx::Renderer::CreateWindowed(window) : Gfx::Renderer::CreateHeadless();
    if (!renderer) {
        std::fprintf(stderr, "bench_gameplay_frame: no renderer\n");
        return 1;
    }
    UiPainter painter(*renderer);
    EventSystem events;
    app.onDraw = [&] {
        painter.DrawFrame();
        if (windowed) painter.EndFrame();
    };

    // The scene as a match shows it once the opponent is found: no socket, no matchmaking screen.
    auto scene = Ludo::Gameplay::UI::BuildLudoGameplayContent();
    scene.screens.matchMaking->gameObject()->SetActive(false);
    auto* board = scene.board;
    app.StepFrames(1);

    // A match in full swing: pawns in yards, on the track, sharing cells, in columns and goals.
    Ludo::Data::GameRoom room;
    room.roomId = "bench";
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
    room.players = {Seat(0, {-1, 5, 20, 54}), Seat(1, {20, 33, 44, 60}), Seat(2, {-1, -1, 33, -2}),
                    Seat(3, {8, 47, 20, -2})};
    LudoDataManager::SetSelfUserId("100");
    LudoDataManager::SetRoomData(room);
    LudoDataManager store;
    Ludo::Data::PlayerTurn turn;
    turn.currentPlayerId = 0;
    turn.startTime = 0;
    turn.endTime = 1000000;  // the countdown runs for the whole measurement
    turn.players = {room.players[0], room.players[2]};
    turn.message = "Your turn";
    store.SetTurnData(turn);
    app.StepFrames(2);

    // Two pawns hop back and forth for the whole run.
    int hop = 0;
    auto startHops = [&] {
        const bool out = hop++ % 2 == 0;
        for (auto [seat, pawnId, from, to] : {std::tuple{0, 1, 5, 11}, std::tuple{3, 1, 47, 51}}) {
            Ludo::Data::PawnMove move;
            move.pawn = Ludo::Data::Pawn(seat, pawnId);
            move.pawn.currentIndex = out ? from : to;
            move.pawn.targetIndex = out ? to : from;
            if (!out) {
                // Walk backwards like a captured pawn so both directions are measured.
                for (const auto& token : board->tokens)
                    if (token->TokenInfo().Equals(move.pawn)) {
                        token->SetTokenData(move.pawn);
                        token->MoveReverse();
                    }
                continue;
            }
            store.SetPawnMoveData(move);
        }
    };

    long long damagedPixels = 0;
    auto measure = [&](Gfx::RedrawMode mode, bool hopping = true, double delta = 1.0 / 120.0) {
        renderer->SetRedrawMode(mode);
        damagedPixels = 0;
        return Kelmir::Bench::TimeFrames(
            app, frames,
            [&](int i) {
                if (i > 0) damagedPixels += renderer->LastFrameStats().pixels;
                if (hopping && i % 150 == 0) startHops();
            },
            delta);
    };
    auto reportDamage = [&] {
        std::printf("  %-28s %.1f %% of the frame\n", "  redrawn area, mean",
                    100.0 * static_cast<double>(damagedPixels) / (frames - 1) /
                        (renderer->OutputSize().x * renderer->OutputSize().y));
    };

    std::printf("gameplay_frame: %d frames, gameplay scene, 16 pawns, 2 hopping, overlay on, %s\n", frames,
                windowed ? "window 450x800 points" : "headless 720x1280");
    const auto full = measure(Gfx::RedrawMode::Everything);
    Kelmir::Bench::ReportFrameTimes("whole frame, full redraw", full);
    const auto retained = measure(Gfx::RedrawMode::ChangedAreas);
    Kelmir::Bench::ReportFrameTimes("whole frame, changed areas", retained);
    reportDamage();
    Kelmir::Bench::ReportRatio("full / changed areas", full, retained);
    std::printf("  resident memory mid-match: %.1f MiB\n", static_cast<double>(ResidentKiB()) / 1024.0);
    // The clock held still: no hop, no countdown, no animation moves.
    const auto stillFull = measure(Gfx::RedrawMode::Everything, false, 0);
    Kelmir::Bench::ReportFrameTimes("nothing changing, full", stillFull);
    const auto still = measure(Gfx::RedrawMode::ChangedAreas, false, 0);
    Kelmir::Bench::ReportFrameTimes("nothing changing, changed", still);
    reportDamage();
    Kelmir::Bench::ReportRatio("full / changed areas", stillFull, still);
    if (!screenshot.empty()) {
        app.RunFrame(1.0 / 120.0);
        std::printf("  screenshot %s: %s\n", screenshot.string().c_str(),
                    renderer->SavePng(screenshot) ? "written" : "failed");
    }
    // The engine's, the board's and the screens' own share, without the software rasteriser.
    app.onDraw = nullptr;
    Kelmir::Bench::ReportFrameTimes("frame without drawing", measure(Gfx::RedrawMode::ChangedAreas));

    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return 0;
}
