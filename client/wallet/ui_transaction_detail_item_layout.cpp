// Layout of a transaction detail row: the title on the left, the value on the right.
#include "client/wallet/ui_transaction_detail_item_layout.h"

#include "client/style/lobby_style.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI {

using Engine::UiFactory;
using namespace LobbyStyle;
namespace TextSize = Style::TextSize;

UITransactionDetailItem* BuildUITransactionDetailItem(Engine::GameObject* parent, float width) {
    auto* row = UiFactory::CreateObject(parent, "UITransactionDetailItem");
    UiFactory::Rect(row)->sizeDelta = {width, 56};
    auto* size = row->AddComponent<Engine::LayoutElement>();
    // The same size as the rectangle above, given again for the layout group that stacks the rows
    // and asks for preferred sizes.
    size->preferredHeight = 56;
    size->preferredWidth = width;
    auto* item = row->AddComponent<UITransactionDetailItem>();
    item->titleText = Label(row, "Title", "", {0, 0.5f}, {0, 0}, {260, 48}, TextSize::Small, Muted);
    // The title takes 260 and 10 stays free between the two: a row 600 wide leaves 330 for the
    // value.
    item->valueText = Label(row, "Value", "", {1, 0.5f}, {0, 0}, {width - 270, 48}, TextSize::Small, Ink);
    item->valueText->alignment = Engine::TextAnchor::MiddleRight;
    // The row's height is fixed at 56, so a value wrapped to a second line would not fit in it.
    item->valueText->wordWrap = false;
    return item;
}

}  // namespace Kelmir::UI
