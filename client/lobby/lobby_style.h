// Shared look of the lobby pages: the light page with the purple header, white cards, gold
// highlights, and the amount format every label of these pages uses.
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/gfx/color.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI::LobbyStyle {

inline const Engine::Gfx::Color Purple = Engine::Gfx::Color::Rgb(0x4624A1);
inline const Engine::Gfx::Color Gold = Engine::Gfx::Color::Rgb(0xFFC700);
inline const Engine::Gfx::Color Page = Engine::Gfx::Color::Rgb(0xF3F0FA);
inline const Engine::Gfx::Color Card = Engine::Gfx::Color::Rgb(0xFFFFFF);
inline const Engine::Gfx::Color Ink = Engine::Gfx::Color::Rgb(0x1F1B2E);
inline const Engine::Gfx::Color Muted = Engine::Gfx::Color::Rgb(0x6B6580);
inline const Engine::Gfx::Color Green = Engine::Gfx::Color::Rgb(0x1FA65A);
inline const Engine::Gfx::Color Yellow = Engine::Gfx::Color::Rgb(0xE0A800);

// A float in its shortest general form: 10 -> "10", 2.5 -> "2.5"; no sign, grouping or padding.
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

}  // namespace Kelmir::UI::LobbyStyle
