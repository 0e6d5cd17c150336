// UITransactionItem: one row of the transaction history — date, name, description, the signed
// amount (red for a debit, green for a credit), the kind's icon and, on a movement that has not
// succeeded, its state in words: "In progress" while it is pending, "Failed" otherwise. Each text
// keeps to its own line and column, cut short with an ellipsis rather than running into the
// amount. A tap opens its detail page.
// Thread safety: main thread only.
#pragma once

#include <memory>
#include <string>

#include "client/backend/data_models/transaction_info.h"
#include "client/ui_toolkit/i_pooled_item.h"
#include "engine/core/component.h"
#include "engine/gfx/color.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UITransactionItem : public Engine::Component, public Utilities::IPooledItem {
    ENGINE_REFS(UITransactionItem, date, title, subtitle, amount, icon, failureIndicator, button)

public:
    std::shared_ptr<Networking::DataModels::TransactionInfo> _info;
    // The bound transaction_id; 0 before the first binding.
    int id = 0;
    Engine::Ref<Engine::Text> date;
    Engine::Ref<Engine::Text> title;
    Engine::Ref<Engine::Text> subtitle;
    Engine::Ref<Engine::Text> amount;
    Engine::Ref<Engine::Image> icon;
    Engine::Ref<Engine::GameObject> failureIndicator;
    // The row's own button; each copy binds it to itself, under the row's id for automation.
    Engine::Ref<Engine::Button> button;
    Engine::Gfx::Color greenColor;
    Engine::Gfx::Color redColor;
    // The state of a movement still under way.
    Engine::Gfx::Color pendingColor;

    void SetData(const std::shared_ptr<Utilities::PoolableBase>& info) override;
    void OnClicked() override;

    // The header of a row and of the detail page alike; the failure indicator's label says the
    // state, in `pending` while under way and in `red` when it failed.
    static void Bind(const Networking::DataModels::TransactionInfo& info, Engine::Text* date,
                     Engine::Text* title, Engine::Text* subtitle, Engine::Text* amount, Engine::Image* icon,
                     Engine::GameObject* failureIndicator, Engine::Gfx::Color green, Engine::Gfx::Color red,
                     Engine::Gfx::Color pending);
    // The words for a movement's state: empty for one that succeeded (any letter case).
    static std::string StatusText(const std::string& status);
    // True while a movement is still under way ("PENDING" and its kin, any letter case).
    static bool IsPending(const std::string& status);
    // Sets a one-line label, cut with an ellipsis where it would overrun its rectangle.
    static void SetFitted(Engine::Text* label, const std::string& text);
    // The icon of an item type, compared in capitals; an unknown type gets the deposit icon.
    static Engine::Sprite IconFor(const std::string& itemType);
};

}  // namespace Kelmir::UI
