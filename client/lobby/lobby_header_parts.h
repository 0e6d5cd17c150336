// Pieces the lobby pages' headers share: the count bubble, the wallet pill and the back button.
// Each is built in place; the page's builder binds the buttons.
// Thread safety: main thread only.
#pragma once

#include "client/shell/ui_alert_badge.h"
#include "engine/core/game_object.h"
#include "engine/gfx/geometry.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace Kelmir::UI::LobbyParts {

// A count bubble over the top-right corner of `anchor`, hidden until it has a count.
UIAlertBadge* Badge(Engine::GameObject* anchor);
// The wallet pill at `position` from the header's top-right corner: the rupee glyph and the balance
// label; `button` receives the pill to bind. Returns the balance label.
Engine::Text* WalletPill(Engine::GameObject* header, Engine::Button** button, Engine::Gfx::Vec2 position);
// The "<" button in the header's top-left corner.
Engine::Button* BackButton(Engine::GameObject* header);

}  // namespace Kelmir::UI::LobbyParts
