// UIBattleHistoryList: the battles tab of the game history, paged from "game/history".
// Thread safety: main thread only; REST answers arrive on it.
#pragma once

#include "client/profile/ui_history_list.h"

namespace Kelmir::UI {

class UIBattleHistoryList : public UIHistoryList {
    ENGINE_REFS(UIBattleHistoryList, pooledScrollView, errorMessage)

protected:
    std::string OperationName() const override { return "GetBattleHistories"; }
    std::string EmptyMessage() const override { return "You have not played any battles yet"; }
    void RequestPage(int page, Answer onSuccess, Answer onFailed) override;
    std::optional<HistoryPage> ReadPage(const std::string& text, std::string& message) const override;
};

}  // namespace Kelmir::UI
