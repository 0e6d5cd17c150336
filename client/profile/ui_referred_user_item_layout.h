// The referred user's row: picture, name, earning, and the joined, deposit and reward columns.
#pragma once

#include "client/profile/ui_referred_user_item.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

// A `width` x 150 row anchored to the parent's top-left.
UIReferredUserItem* BuildUIReferredUserItem(Engine::GameObject* parent, float width = 672);

}  // namespace Kelmir::UI
