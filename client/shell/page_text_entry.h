// EquipTextEntry: readies a page with text inputs for a phone's on-screen keyboard, the same way
// on every such page. Its layout calls it once, after building the page:
// - every input of the page (built as a KelmirInputField, so a cancelled keyboard keeps the text)
//   ends its editing on a press outside it (InputFieldDeselector) and, inside a scroll area,
//   leaves drags to the area (InputFieldScrollFixer);
// - the page's content rectangle (the page itself unless the layout chose one) rises above the
//   keyboard while it shows, far enough that the focused input stays in sight (UIPageBase);
// - the in-app status bar (clock and battery) sits across the page's top, since the app runs
//   full screen from the sign-in on.
// Calling it again changes nothing. Thread safety: main thread only.
#pragma once

#include "client/shell/ui_page_base.h"

namespace Kelmir::UI {

void EquipTextEntry(UIPageBase* page);

}  // namespace Kelmir::UI
