// Shared look of the sign-in pages: the purple backdrop with the gold title, white cards, the
// primary button and labelled inputs, all on the 720 x 1280 canvas.
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/gfx/color.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI::OnboardingStyle {

inline const Engine::Gfx::Color Purple = Engine::Gfx::Color::Rgb(0x4624A1);
inline const Engine::Gfx::Color DeepPurple = Engine::Gfx::Color::Rgb(0x2E1570);
inline const Engine::Gfx::Color Gold = Engine::Gfx::Color::Rgb(0xFFC700);
inline const Engine::Gfx::Color Card = Engine::Gfx::Color::Rgb(0xFFFFFF);
inline const Engine::Gfx::Color Ink = Engine::Gfx::Color::Rgb(0x1F1B2E);
inline const Engine::Gfx::Color Muted = Engine::Gfx::Color::Rgb(0x6B6580);
inline const Engine::Gfx::Color Field = Engine::Gfx::Color::Rgb(0xF1EDFA);

// The page's full-screen object with its purple backdrop.
Engine::GameObject* PageRoot(Engine::GameObject* parent, const std::string& name);
// The game's name in gold with a subtitle, centred at `y` below the top.
void Title(Engine::GameObject* parent, float y, const std::string& subtitle);
// A white rounded card, `height` tall, its top `top` below the canvas top.
Engine::GameObject* CardPanel(Engine::GameObject* parent, const std::string& name, float top, float height);
// A label in the card at `y` (from the card's top).
Engine::Text* Label(Engine::GameObject* card, const std::string& name, const std::string& text, float y,
                    float size = 28, Engine::Gfx::Color color = Muted);
// A 96-unit input across the card at `y`.
Engine::InputField* Input(Engine::GameObject* card, const std::string& name, const std::string& placeholder,
                          float y);
// A gold 96-unit button across the card at `y`, bound to `handler` by the caller.
Engine::Button* PrimaryButton(Engine::GameObject* card, const std::string& name, const std::string& label,
                              float y);

}  // namespace Kelmir::UI::OnboardingStyle
