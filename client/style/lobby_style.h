// Shared look of the lobby pages: the light page with the purple header, white cards, gold
// highlights, and the amount format every label of these pages uses.
// Thread safety: main thread only.
#pragma once

#include <string>

#include "client/style/style.h"
#include "engine/gfx/color.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI::LobbyStyle {

// Short names of the palette's colours for the pages built with these helpers.
inline constexpr Engine::Gfx::Color Purple = Style::Palette::Primary;
inline constexpr Engine::Gfx::Color Gold = Style::Palette::Gold;
inline constexpr Engine::Gfx::Color Page = Style::Palette::PageBackground;
inline constexpr Engine::Gfx::Color Card = Style::Palette::Card;
inline constexpr Engine::Gfx::Color Ink = Style::Palette::Ink;
inline constexpr Engine::Gfx::Color Muted = Style::Palette::InkMuted;
inline constexpr Engine::Gfx::Color Green = Style::Palette::OnlineGreen;
inline constexpr Engine::Gfx::Color Yellow = Style::Palette::OnlineYellow;

// An amount as the screens show it (`Amount::RupeesDisplayText`): 10 -> "10", 2.5 -> "2.5".
std::string Amount(float value);

// The page's full-screen object on the light backdrop.
Engine::GameObject* PageRoot(Engine::GameObject* parent, const std::string& name);
// The purple header strip (`height` tall) with a title; returns the strip.
Engine::GameObject* Header(Engine::GameObject* page, const std::string& title, float height = 120);
// A white rounded card at `top` below the parent's top, `height` tall, across the width.
Engine::GameObject* CardPanel(Engine::GameObject* parent, const std::string& name, float top, float height,
                              float width = 672);
Engine::Text* Label(Engine::GameObject* parent, const std::string& name, const std::string& text,
                    Engine::Gfx::Vec2 anchor, Engine::Gfx::Vec2 position, Engine::Gfx::Vec2 size,
                    float fontSize = 28, Engine::Gfx::Color color = Ink);
// A rounded button with its label; the caller binds the handler.
Engine::Button* ButtonAt(Engine::GameObject* parent, const std::string& name, const std::string& label,
                         Engine::Gfx::Vec2 anchor, Engine::Gfx::Vec2 position, Engine::Gfx::Vec2 size,
                         Engine::Gfx::Color background = Gold, Engine::Gfx::Color textColor = Ink);

// A filter chip or tab: a toggle in `group` whose object is `name` (the value it selects), white
// with a border while off and gold while on. Placed by the caller or a layout group.
Engine::Toggle* Chip(Engine::GameObject* parent, const std::string& name, const std::string& label,
                     Engine::Gfx::Vec2 size, Engine::ToggleGroup* group);
// An on/off switch of the settings pages: a pill with a knob, green while on.
Engine::Toggle* Switch(Engine::GameObject* parent, const std::string& name, Engine::Gfx::Vec2 anchor,
                       Engine::Gfx::Vec2 position);

}  // namespace Kelmir::UI::LobbyStyle
