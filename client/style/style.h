// The app's one look: palette, seat colours, type sizes and spacing, in canvas units (720 x 1280).
// Pages, popups and match screens take their values from here so every screen reads as one app;
// a colour a screen needs that is not here is added here, not written where it is used.
#pragma once

#include <array>

#include "engine/gfx/color.h"

namespace Kelmir::Style {

using Engine::Gfx::Color;

namespace Palette {
constexpr Color Primary = Color::Rgb(0x4624A1);      // headers, primary buttons, own score
constexpr Color PrimaryDark = Color::Rgb(0x2B1A5E);  // match background behind cards, outlines
constexpr Color PrimaryDeep = Color::Rgb(0x2E1570);  // sign-in backdrop band, pills on the header
constexpr Color PrimaryLight = Color::Rgb(0x6C4BD1);
constexpr Color Gold = Color::Rgb(0xFFC700);      // highlights, countdowns, prizes, primary page buttons
constexpr Color GoldDeep = Color::Rgb(0xB38600);  // prize amounts on white cards, where gold is too pale
constexpr Color OwnRow = Color::Rgb(0x4D3618);    // own rows in leaderboards
constexpr Color TextOnPrimary = Color::Rgb(0xFFFFFF);
constexpr Color TextOnCard = Color::Rgb(0x1E1633);  // match screens
constexpr Color TextMuted = Color::Rgb(0x999EA3);   // match screens
constexpr Color Ink = Color::Rgb(0x1F1B2E);         // text of the pages
constexpr Color InkMuted = Color::Rgb(0x6B6580);    // hints and secondary text of the pages
constexpr Color Card = Color::Rgb(0xFFFFFF);
constexpr Color CardBorder = Color::Rgb(0xE4E0EE);
constexpr Color PageBackground = Color::Rgb(0xF3F0FA);      // behind the cards of the lobby pages
constexpr Color Field = Color::Rgb(0xF1EDFA);               // text inputs on white cards
constexpr Color PicturePlaceholder = Color::Rgb(0xE6DFF7);  // a banner until its picture arrives
constexpr Color OnlineGreen = Color::Rgb(0x1FA65A);         // online counts on white
constexpr Color OnlineYellow = Color::Rgb(0xE0A800);
constexpr Color FirstMover = Color::Rgb(0x1E7BE0);   // badge of the first mover
constexpr Color SecondMover = Color::Rgb(0xF9C80E);  // badge of the second mover
constexpr Color Alert = Color::Rgb(0xD93A3A);        // count badges, the error toast
constexpr Color Error = Color::Rgb(0xE53935);        // errors in the match, running-out timers
constexpr Color Success = Color::Rgb(0x2E9E48);
constexpr Color Scrim = Color::Rgb(0x000000, 0.6f);  // behind popups and the loading screen
constexpr Color Computer = Color::Rgb(0x0F7F86);     // the tag of a seat the service plays
}  // namespace Palette

// Seat colours in seat order: red, green, yellow, blue (the board art uses the same values).
constexpr std::array<Color, 4> SeatColours{Color::Rgb(0xE53935), Color::Rgb(0x2E9E48), Color::Rgb(0xF9C80E),
                                           Color::Rgb(0x1E7BE0)};
constexpr std::array<const char*, 4> SeatNames{"red", "green", "yellow", "blue"};

// The product's name wherever the player sees it; "Kelmir" is the maker and stays in code.
inline constexpr const char* ProductName = "Ludo Velmora";

namespace Fonts {
constexpr const char* Regular = "Outfit/Outfit-Regular SDF";
constexpr const char* SemiBold = "Outfit/Outfit-SemiBold SDF";
}  // namespace Fonts

namespace TextSize {
constexpr float Title = 44;
constexpr float Heading = 36;
constexpr float Body = 30;
constexpr float Small = 24;
constexpr float Caption = 20;
constexpr float Button = 32;
constexpr float Amount = 40;
}  // namespace TextSize

namespace Metrics {
constexpr float Margin = 24;       // page edges and card padding
constexpr float Gap = 16;          // between stacked items
constexpr float TouchTarget = 88;  // minimum height of anything tappable
constexpr float CardRadius = 24;
constexpr float ButtonRadius = 44;  // fully rounded 88-unit buttons
constexpr float HeaderHeight = 120;
constexpr float TabBarHeight = 120;
constexpr float StatusBarHeight = 24;  // the in-app clock and battery strip, above a header's buttons
}  // namespace Metrics

}  // namespace Kelmir::Style
