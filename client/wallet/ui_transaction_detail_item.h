// UITransactionDetailItem: one title/value row of a transaction's detail page, as the service
// wrote it.
// Thread safety: main thread only.
#pragma once

#include "client/backend/data_models/transaction_detail_item.h"
#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UITransactionDetailItem : public Engine::Component {
    ENGINE_REFS(UITransactionDetailItem, titleText, valueText)

public:
    Networking::DataModels::TransactionDetailItem _transactionInfo;
    Engine::Ref<Engine::Text> titleText;
    Engine::Ref<Engine::Text> valueText;

    void SetData(const Networking::DataModels::TransactionDetailItem& info);
};

}  // namespace Kelmir::UI
