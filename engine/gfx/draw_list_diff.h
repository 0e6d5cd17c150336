// Which parts of the frame differ between two frames' calls. The calls are matched in order (a
// shortest edit script over "draws the same pixels"); every call left unmatched on either side
// adds its bounds to the damage. A pixel outside the damage is touched by the same calls in the
// same order in both frames, so it keeps its colour.
// Thread safety: none needed; pure function.
#pragma once

#include "engine/gfx/damage_region.h"
#include "engine/gfx/draw_list.h"

namespace Kelmir::Engine::Gfx {

void AddChangedAreas(const DrawList& before, const DrawList& after, DamageRegion& damage);

}  // namespace Kelmir::Engine::Gfx
