// AllGamesPage: a plain page listing every game mode's tile; it adds nothing to the page base.
// Thread safety: main thread only.
#pragma once

#include "client/shell/ui_page_base.h"

namespace Kelmir::UI {

class AllGamesPage : public UIPageBase {
    ENGINE_REFS_EXTENDS(AllGamesPage, UIPageBase)
};

}  // namespace Kelmir::UI
