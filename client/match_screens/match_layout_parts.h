// Pieces every match screen is built from: labels, cards, pictures, pill buttons, avatars, the
// seat colours of the own panel and the opponent's, and the result panel and row with the two
// buttons under them.
// Thread safety: main thread only (a scene builder or a test).
#pragma once

#include <string>

#include "client/match_screens/result_player_ui.h"
#include "client/style/style.h"
#include "engine/core/game_object.h"
#include "engine/gfx/geometry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::Ludo::Gameplay::UI::Layout {

using Engine::GameObject;
using Engine::Gfx::Color;
using Engine::Gfx::Vec2;

Engine::Text* Label(GameObject* parent, const std::string& name, const std::string& text, float size,
                    Color color, Engine::TextAnchor anchor = Engine::TextAnchor::MiddleCenter,
                    bool bold = false);
Engine::Image* Card(GameObject* parent, const std::string& name, Color color,
                    float radius = Style::Metrics::CardRadius);
Engine::Image* Picture(GameObject* parent, const std::string& name, const char* asset);
Engine::Button* PillButton(GameObject* parent, const std::string& name, const std::string& text, Color bg,
                           Color fg = Style::Palette::TextOnPrimary);
Engine::Button* IconButton(GameObject* parent, const std::string& name, const std::string& text, Vec2 anchor,
                           Vec2 position, Vec2 size, Color bg);
Color OwnColour();
Color OpponentColour();
Engine::Image* Avatar(GameObject* parent, Vec2 anchor, Vec2 position, float size, Color seat);
ResultPlayerUI* BuildResultPanel(GameObject* parent, const std::string& name, Vec2 position, Color seat);
// One row of a bigger room's result, `top` canvas units under its parent's top edge.
ResultPlayerUI* BuildResultRow(GameObject* parent, const std::string& name, float top);

// The two buttons under a result: back to the lobby's home page, and `again` (another match of
// the battle, or back to the tournament the entry was played in).
template <class Screen>
void ResultButtons(GameObject* root, Screen* screen, const std::string& type, const std::string& again) {
    auto* homeButton = PillButton(root, "HomeButton", "Home", Style::Palette::Primary);
    Engine::UiFactory::Rect(homeButton->gameObject())->Place({0.5f, 0}, {-160, 90}, {290, 96});
    Engine::BindClick(*homeButton, screen, &Screen::OnHomeButton, type + ".OnHomeButton");
    auto* returnButton =
        PillButton(root, "ReturnButton", again, Style::Palette::Gold, Style::Palette::TextOnCard);
    Engine::UiFactory::Rect(returnButton->gameObject())->Place({0.5f, 0}, {160, 90}, {290, 96});
    Engine::BindClick(*returnButton, screen, &Screen::OnReturnToBattleButton,
                      type + ".OnReturnToBattleButton");
}

}  // namespace Kelmir::Ludo::Gameplay::UI::Layout
