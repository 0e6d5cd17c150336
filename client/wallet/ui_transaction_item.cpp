// A transaction row and the header it shares with the detail page.
#include "client/wallet/ui_transaction_item.h"

#include <algorithm>
#include <cctype>

#include "client/shell/main_view_controller.h"
#include "client/ui_toolkit/sprite_provider.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

namespace Models = Networking::DataModels;

namespace {

// Turns one TransactionInfo into what a history row shows and opens the detail page on a tap. The
// list calls SetData on its recycled rows; SetData keeps the record for OnClicked and lets the
// static Bind fill the widgets, which may be null. Type and status are compared in capitals, so
// the case the service sends does not matter.
std::string Upper(std::string text) {
    // The lambda takes unsigned char because std::toupper is undefined for the negative values a
    // plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

}  // namespace

Engine::Sprite UITransactionItem::IconFor(const std::string& itemType) {
    auto* sprites = SpriteProvider::EnsureInstance();
    const std::string type = Upper(itemType);
    if (type == "WITHDRAWAL") return sprites->WithdrawalIcon;
    if (type == "ENTRY_FEE") return sprites->EntryIcon;
    if (type == "WINNINGS") return sprites->WinningIcon;
    if (type == "BONUS") return sprites->BonusIcon;
    return sprites->DepositIcon;
}

void UITransactionItem::Bind(const Models::TransactionInfo& info, Engine::Text* date, Engine::Text* title,
                             Engine::Text* subtitle, Engine::Text* amount, Engine::Image* icon,
                             Engine::GameObject* failureIndicator, Engine::Gfx::Color green,
                             Engine::Gfx::Color red) {
    if (date) date->text = info.created_at;
    if (title) title->text = info.trans_name;
    if (subtitle) subtitle->text = info.item_description;
    if (amount) {
        amount->text = info.amount;
        // The colour comes from the text, not from a parsed number: "-12.50" turns red and "12.50"
        // green, and a minus sign counts wherever it stands.
        amount->color = info.amount.find('-') != std::string::npos ? red : green;
    }
    if (icon) icon->sprite = IconFor(info.item_type);
    // Any status but SUCCESS shows the mark, so an empty or still running one does too.
    if (failureIndicator) failureIndicator->SetActive(Upper(info.status) != "SUCCESS");
}

void UITransactionItem::SetData(const std::shared_ptr<Utilities::PoolableBase>& data) {
    // Data of another kind gives null here and leaves the row as it was.
    auto info = std::dynamic_pointer_cast<Models::TransactionInfo>(data);
    if (!info) return;
    // Replaced even when the id is unchanged, so a tap passes on the newest record.
    _info = info;
    // A recycled row bound to the same transaction again keeps what it shows.
    if (info->transaction_id != id) {
        id = info->transaction_id;
        Bind(*info, date.get(), title.get(), subtitle.get(), amount.get(), icon.get(), failureIndicator.get(),
             greenColor, redColor);
        if (button) {
            // A recycled row would otherwise gather one handler per binding, and a single tap
            // would open the detail page several times.
            button->onClick.RemoveAllListeners();
            Engine::BindClick(*button, this, &UITransactionItem::OnClicked,
                              "UITransactionItem.OnClicked." + std::to_string(id));
        }
    }
    gameObject()->SetActive(true);
}

void UITransactionItem::OnClicked() {
    // A row that was never bound, such as the template, has no record to open.
    if (!_info) return;
    if (auto* controller = MainViewController::Instance)
        controller->ShowPage(UIPageType::TRANSACTIONDETAIL, *_info);
}

}  // namespace Kelmir::UI
