// gfx-demo: one frame of the drawing layer — board, pawns, dice, timer, marks, icons and rich text —
// written to a PNG (--out file.png, headless) or shown in a window (--window).
#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "client/style/board_layout.h"
#include "client/style/style.h"
#include "engine/gfx/asset_paths.h"
#include "engine/gfx/font_library.h"
#include "engine/gfx/ortho_camera.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sort_key.h"
#include "engine/gfx/text_layout.h"

using namespace Kelmir::Engine::Gfx;
namespace Style = Kelmir::Style;
namespace Layout = Kelmir::Style::BoardLayout;

namespace {

// Composes one mock game screen from fixed positions on a 720 by 1280 canvas: a header, two player
// panels, the board, a prize card and a tab bar. Only the board and its pawns are placed in world
// units and go through the camera. A new Demo is built for each frame and holds the text layouts
// until that frame has been saved or shown. Headless mode writes the first frame and exits, while
// window mode repeats until the window is closed.
constexpr float BoardWorldSize = 9.6f;  // world units across the board
constexpr float CellWorld = BoardWorldSize / Layout::Size;

// Moves the origin from the layout's corner to the board's centre and flips y, because layout y
// grows downwards and world y upwards. The point at Size / 2 on both axes becomes {0, 0}, and one
// unit right and down from it becomes {CellWorld, -CellWorld}.
Vec2 BoardToWorld(Layout::Point p) {
    return {(p.x - Layout::Size / 2) * CellWorld, (Layout::Size / 2 - p.y) * CellWorld};
}

struct PawnSprite {
    int seat;
    Vec2 world;
    float scale;
};

class Demo {
public:
    // The renderer and fonts are held by reference, so both must outlive the Demo.
    Demo(Renderer& r, FontLibrary& fonts) : r_(r), fonts_(fonts), sprites_(SpriteSheet::Default()) {}

    void Label(const std::string& text, Rect box, float size, Color color,
               HorizontalAlign h = HorizontalAlign::Left, VerticalAlign v = VerticalAlign::Top,
               const char* font = Style::Fonts::Regular) {
        TextLayout layout(fonts_, &sprites_);
        TextStyle style;
        style.font = font;
        style.size = size;
        style.color = color;
        layout.SetStyle(style);
        layout.SetAlignment(h, v);
        layout.SetText(text);
        layout.Draw(r_, box);
        labels_.push_back(std::move(layout));  // textures must live until the frame is read
    }

    // All parts are offset from y, the panel's top edge, so a panel moves as a whole. The own flag
    // changes only the text line under the name.
    void Panel(float y, const char* name, int avatar, int seat, int lives, int dice, float timerFill,
               bool own) {
        r_.FillRoundedRect({24, y, 672, 120}, Style::Metrics::CardRadius, Style::Palette::Primary);
        r_.FillRoundedRect({24, y, 12, 120}, 6, Style::SeatColours[seat]);
        Rect avatarBox{52, y + 20, 80, 80};
        r_.FillCircleSector(avatarBox.Centre(), 47, {1, 0, true}, Style::Palette::PrimaryDark);
        // The ring's box is the avatar's grown by 8 on each side, 80 to 96, so both share a
        // centre. Below a fill of 0.3 the ring takes the Error colour; the 0.72 passed by main
        // gives Gold.
        r_.DrawSvgRadial(AssetPaths::Asset("marks/timer_ring.svg"),
                         {avatarBox.x - 8, avatarBox.y - 8, 96, 96}, {timerFill, 0, true},
                         timerFill < 0.3f ? Style::Palette::Error : Style::Palette::Gold);
        r_.DrawSvg(AssetPaths::Asset("avatars/avatar_" + std::to_string(avatar) + ".svg"), avatarBox);
        Label(std::string("<font=\"Outfit/Outfit-SemiBold SDF\">") + name + "</font>", {156, y + 12, 330, 44},
              32, Color::White());
        Label(own ? "<color=#FFC700>1st Mover</color>  <size=80%>Score <b>24</b></size>"
                  : "<color=#C8BEEA>2nd Mover</color>  <size=80%>Score <b>17</b></size>",
              {156, y + 52, 330, 36}, 24, Color::White());
        // Three slots are drawn whatever the count, at x 156, 194 and 232. With two lives the
        // first two are full and the last is empty.
        for (int i = 0; i < 3; ++i)
            r_.DrawSvg(AssetPaths::Asset(i < lives ? "marks/life.svg" : "marks/life_empty.svg"),
                       {156.0f + i * 38, y + 84, 30, 28});
        r_.FillRoundedRect({556, y + 12, 120, 96}, 20, Style::Palette::PrimaryDark);
        // A dice value of 0 means no face to show, so the rolling picture is used.
        r_.DrawSvg(AssetPaths::Asset(dice > 0 ? "dice/dice_" + std::to_string(dice) + ".svg"
                                              : "dice/dice_roll_2.svg"),
                   {572, y + 16, 88, 88});
    }

    // Pawns are placed as seat 0 sees them, turned if needed, sorted and only then drawn. The turn
    // has to come before the sort because it flips the y values that the sort key uses.
    void Board(const OrthoCamera& camera, int ownSeat) {
        Rect boardRect = camera.WorldBoxToCanvas({0, 0}, {BoardWorldSize, BoardWorldSize});
        r_.DrawSvg(AssetPaths::Asset("board/board_seat" + std::to_string(ownSeat) + ".svg"), boardRect);
        std::vector<PawnSprite> pawns;
        for (int n = 0; n < 4; ++n) {
            // Seat 0 has only two pawns in its yard, on places 2 and 3, while seat 2 fills all
            // four of its places.
            if (n < 2) pawns.push_back({0, BoardToWorld(Layout::YardPlaces[0][n + 2]), 1});
            pawns.push_back({2, BoardToWorld(Layout::YardPlaces[2][n]), 1});
        }
        pawns.push_back({0, BoardToWorld(Layout::Cells[5]), 1});
        pawns.push_back({0, BoardToWorld(Layout::Cells[54]), 1});
        // Two seats sharing a cell sit side by side at 0.6 scale.
        Vec2 shared = BoardToWorld(Layout::Cells[20]);
        // Moving each pawn 0.16 away from the cell's centre, in opposite directions, leaves 0.32
        // world units between them.
        pawns.push_back({0, {shared.x - 0.16f, shared.y}, 0.6f});
        pawns.push_back({2, {shared.x + 0.16f, shared.y}, 0.6f});
        // The tiles turn half a circle for every own seat but 0, as the board picture does.
        if (ownSeat != 0)
            for (auto& p : pawns) p.world = {-p.world.x, -p.world.y};
        // Pawns lower on screen are drawn over those above them.
        SortByKey(pawns, [](const PawnSprite& p) {
            // The key grows as y falls: y 2 gives 160 and y -2 gives 240, so the lower pawn is
            // drawn later. Subtracting from 10 keeps keys positive, since the board reaches only
            // 4.8 from its centre. Pawns less than 0.05 apart in height can share a key.
            return SortKey{0, static_cast<int>((10 - p.world.y) * 20)};
        });
        for (const auto& p : pawns) {
            Vec2 size{CellWorld * 0.9f * p.scale, CellWorld * 1.125f * p.scale};
            // Raising the centre by 0.32 of the height puts the pawn's foot, not its middle, near
            // the cell: the picture reaches 0.18 of its height below the point. The lift uses the
            // scaled size, so it also fits the 0.6 pawns.
            Vec2 centre{p.world.x, p.world.y + size.y * 0.32f};
            r_.DrawSvg(AssetPaths::Asset(std::string("pawns/pawn_") + Style::SeatNames[p.seat] + ".svg"),
                       camera.WorldBoxToCanvas(centre, size));
        }
    }

    void TabBar() {
        r_.FillRect({0, 1160, 720, 120}, Style::Palette::PrimaryDark);
        const char* icons[] = {"home", "wallet", "leaderboard", "refer", "profile"};
        const char* names[] = {"Home", "Wallet", "Leaderboard", "Refer", "Profile"};
        for (int i = 0; i < 5; ++i) {
            // Five tabs of 144 fill the 720 width. The 44 wide icon starts 50 in, which leaves 50
            // on its other side and so centres it.
            float x = 144.0f * i;
            bool selected = i == 0;
            if (selected) r_.FillRoundedRect({x + 12, 1168, 120, 104}, 20, Style::Palette::Primary);
            DrawParams tint;
            // The label below reuses this colour, so icon and name always match.
            tint.tint = selected ? Style::Palette::Gold : Color::Rgb(0xC8BEEA);
            r_.DrawSvg(AssetPaths::Asset(std::string("icons/tabs/") + icons[i] + ".svg"),
                       {x + 50, 1180, 44, 44}, tint);
            Label(names[i], {x, 1228, 144, 30}, 20, tint.tint, HorizontalAlign::Centre);
        }
    }

private:
    Renderer& r_;
    FontLibrary& fonts_;
    SpriteSheet sprites_;
    // Declared after sprites_ and so destroyed before it, because each layout was built with a
    // pointer to that sheet.
    std::vector<TextLayout> labels_;
};

}  // namespace

int main(int argc, char** argv) {
    std::string out = "gfx_demo.png";
    bool window = false;
    int ownSeat = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option that takes a value counts only when another argument follows; as the last
        // argument it is ignored. For --seat, 2 selects seat 2 and anything else, including text
        // that is not a number, gives seat 0.
        if (arg == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (arg == "--window")
            window = true;
        else if (arg == "--seat" && i + 1 < argc)
            ownSeat = std::atoi(argv[++i]) == 2 ? 2 : 0;
    }
    auto renderer = window ? Renderer::CreateWindowed() : Renderer::CreateHeadless();
    if (!renderer) return 1;
    FontLibrary fonts;
    fonts.LoadMapping(AssetPaths::Asset("fonts/fonts.map"));

    OrthoCamera camera;
    camera.orthographicSize = OrthoCamera::OrthographicSizeFor(5, 720, 1280);
    camera.centre = {0, -1.32f};  // the board sits above the canvas centre

    bool running = true;
    while (running) {
        // Building the Demo inside the loop keeps its labels alive through SavePng or EndFrame,
        // then frees them before the next frame adds its own.
        Demo demo(*renderer, fonts);
        renderer->BeginFrame(Style::Palette::PrimaryDark);
        renderer->FillRect({0, 0, 720, 88}, Style::Palette::Primary);
        demo.Label("Classic Ludo", {24, 0, 400, 88}, 40, Color::White(), HorizontalAlign::Left,
                   VerticalAlign::Middle, Style::Fonts::SemiBold);
        renderer->FillRoundedRect({470, 16, 226, 56}, 28, Style::Palette::PrimaryDark);
        demo.Label("<size=36><voffset=2><sprite=0/></voffset></size> <b>1,250.50</b>", {470, 16, 226, 56}, 30,
                   Style::Palette::Gold, HorizontalAlign::Centre, VerticalAlign::Middle);
        demo.Panel(100, "Asha", 6, 2, 2, 0, 0.0f, false);
        demo.Board(camera, ownSeat);
        // This panel ends at 1004, the prize card runs from 1016 to 1148 and the tab bar starts at
        // 1160. Moving one block means shifting its neighbours to keep the gaps of 12.
        demo.Panel(884, "You", 1, 0, 3, 6, 0.72f, true);

        renderer->FillRoundedRect({24, 1016, 672, 132}, 20, Style::Palette::Card);
        demo.Label(
            "Prize <size=36><voffset=2><sprite=0/></voffset></size> <b>90</b>  \u2022  You are "
            "1<sup>st</sup> "
            "<color=#4624A1><size=80%>of 4</size></color>\nResend OTP in <b><color=#E53935>29 "
            "Sec</color></b>  "
            "<link=\"tnc\"><color=#1E7BE0>Terms</color></link> <unknown> tag",
            {44, 1026, 632, 112}, 28, Style::Palette::TextOnCard, HorizontalAlign::Left,
            VerticalAlign::Middle);
        demo.TabBar();

        // Headless mode leaves in the first pass, and its exit code tells a calling script whether
        // the picture was written.
        if (!window) {
            bool saved = renderer->SavePng(out);
            std::printf("%s %s\n", saved ? "wrote" : "could not write", out.c_str());
            return saved ? 0 : 1;
        }
        renderer->EndFrame();
        SDL_Event e;
        // The whole queue is emptied each frame so that events do not pile up. A quit request ends
        // the loop after the current pass.
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running = false;
        // The pause holds the loop to roughly 60 frames a second at most.
        SDL_Delay(16);
    }
    return 0;
}
