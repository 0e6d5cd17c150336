// A transaction row and the header it shares with the detail page.
#include "client/wallet/ui_transaction_item.h"

#include <algorithm>
#include <cctype>

#include "client/shell/main_view_controller.h"
#include "client/ui_toolkit/sprite_provider.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace Kelmir::UI {

namespace Models = Networking::DataModels;

namespace {

// Turns a transaction record into what a history row shows, and lends the same binding to the
// detail page. Bind is static and works on the widgets passed in, skipping those that are null, so
// both callers share the rules for icon, colour, state words and shortening. Types and states are
// compared in capitals through Upper. SetData is the entry for a pooled row: it keeps the record,
// rebinds when the transaction differs, and leaves OnClicked a record to open the detail page
// with.
std::string Upper(std::string text) {
    // The lambda takes an unsigned char because std::toupper is undefined for negative values,
    // which a plain char can hold for UTF-8 bytes.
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
    // Deposits have no test of their own and arrive here together with unknown types.
    return sprites->DepositIcon;
}

bool UITransactionItem::IsPending(const std::string& status) {
    const std::string state = Upper(status);
    return state == "PENDING" || state == "IN_PROGRESS" || state == "PROCESSING" || state == "INITIATED";
}

std::string UITransactionItem::StatusText(const std::string& status) {
    if (Upper(status) == "SUCCESS") return {};
    // Any state that is neither SUCCESS nor on IsPending's list reads as "Failed", so a new
    // pending state has to be added there.
    return IsPending(status) ? "In progress" : "Failed";
}

void UITransactionItem::SetFitted(Engine::Text* label, const std::string& text) {
    if (!label) return;
    label->text = text;
    auto* rect = label->GetComponent<Engine::RectTransform>();
    const float width = rect ? rect->Width() : 0;
    // A label without a width yet keeps its full text, as there is nothing to measure against.
    if (width <= 0 || label->PreferredWidth() <= width) return;
    // Whole characters off the end (UTF-8 continuation bytes go with their lead byte).
    std::string cut = text;
    while (!cut.empty()) {
        // Steps back to the start of the last character: for "Café" the final byte is a
        // continuation byte, so both bytes of the é go and "Caf" remains. Trailing spaces go too,
        // so the ellipsis follows a word directly. If nothing fits, the ellipsis alone stays.
        size_t end = cut.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80) --end;
        cut.resize(end);
        while (!cut.empty() && cut.back() == ' ') cut.pop_back();
        label->text = cut + "\xE2\x80\xA6";
        if (label->PreferredWidth() <= width) return;
    }
}

void UITransactionItem::Bind(const Models::TransactionInfo& info, Engine::Text* date, Engine::Text* title,
                             Engine::Text* subtitle, Engine::Text* amount, Engine::Image* icon,
                             Engine::GameObject* failureIndicator, Engine::Gfx::Color green,
                             Engine::Gfx::Color red, Engine::Gfx::Color pending) {
    SetFitted(date, info.created_at);
    SetFitted(title, info.trans_name);
    SetFitted(subtitle, info.item_description);
    if (amount) {
        amount->text = info.amount;
        // A minus sign anywhere in the text marks a debit: "-50" is red, "50" is green.
        amount->color = info.amount.find('-') != std::string::npos ? red : green;
    }
    if (icon) icon->sprite = IconFor(info.item_type);
    if (failureIndicator) {
        const std::string state = StatusText(info.status);
        failureIndicator->SetActive(!state.empty());
        if (auto* label = failureIndicator->GetComponent<Engine::Text>()) {
            label->text = state;
            label->color = IsPending(info.status) ? pending : red;
        }
    }
}

void UITransactionItem::SetData(const std::shared_ptr<Utilities::PoolableBase>& data) {
    auto info = std::dynamic_pointer_cast<Models::TransactionInfo>(data);
    if (!info) return;
    // Stored even when the id is unchanged, so a tap opens the detail page with the latest record.
    _info = info;
    // A recycled row bound to the same transaction again keeps what it shows.
    if (info->transaction_id != id) {
        id = info->transaction_id;
        Bind(*info, date.get(), title.get(), subtitle.get(), amount.get(), icon.get(), failureIndicator.get(),
             greenColor, redColor, pendingColor);
        if (button) {
            // A recycled row still carries the click of its last binding; without this, one tap
            // would call OnClicked several times.
            button->onClick.RemoveAllListeners();
            Engine::BindClick(*button, this, &UITransactionItem::OnClicked,
                              "UITransactionItem.OnClicked." + std::to_string(id));
        }
    }
    gameObject()->SetActive(true);
}

void UITransactionItem::OnClicked() {
    if (!_info) return;
    if (auto* controller = MainViewController::Instance)
        controller->ShowPage(UIPageType::TRANSACTIONDETAIL, *_info);
}

}  // namespace Kelmir::UI
