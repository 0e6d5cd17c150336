// Shared look of the sign-in pages: the purple backdrop with the gold title, white cards, the
// primary button and labelled inputs, all on the 720 x 1280 canvas.
// Thread safety: main thread only.
#pragma once

#include <string>

#include "client/style/style.h"
#include "engine/gfx/color.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI::OnboardingStyle {

// Short names of the palette's colours for the pages built with these helpers.
inline constexpr Engine::Gfx::Color Purple = Style::Palette::Primary;
inline constexpr Engine::Gfx::Color DeepPurple = Style::Palette::PrimaryDeep;
inline constexpr Engine::Gfx::Color Gold = Style::Palette::Gold;
inline constexpr Engine::Gfx::Color Card = Style::Palette::Card;
inline constexpr Engine::Gfx::Color Ink = Style::Palette::Ink;
inline constexpr Engine::Gfx::Color Muted = Style::Palette::InkMuted;
inline constexpr Engine::Gfx::Color Field = Style::Palette::Field;

// The page's full-screen object with its purple backdrop.
Engine::GameObject* PageRoot(Engine::GameObject* parent, const std::string& name);
// The game's name in gold with a subtitle, centred at `y` below the top.
void Title(Engine::GameObject* parent, float y, const std::string& subtitle);
// A white rounded card, `height` tall, its top `top` below the canvas top.
Engine::GameObject* CardPanel(Engine::GameObject* parent, const std::string& name, float top, float height);
// A label in the card at `y` (from the card's top).
Engine::Text* Label(Engine::GameObject* card, const std::string& name, const std::string& text, float y,
                    float size = 28, Engine::Gfx::Color color = Muted);
// Gives an input the look of these pages: a 96-unit field across the card at `y`.
void DressInput(Engine::InputField* input, float y);
// A 96-unit input across the card at `y`; T is the input's class.
template <class T = Engine::InputField>
T* Input(Engine::GameObject* card, const std::string& name, const std::string& placeholder, float y) {
    auto* input = Engine::UiFactory::CreateInputField<T>(card, name, placeholder);
    DressInput(input, y);
    return input;
}
// A gold 96-unit button across the card at `y`, bound to `handler` by the caller.
Engine::Button* PrimaryButton(Engine::GameObject* card, const std::string& name, const std::string& label,
                              float y);

}  // namespace Kelmir::UI::OnboardingStyle
