// UITournamentHistoryList: the tournaments tab of the game history, paged from
// "tournaments/history".
// Thread safety: main thread only; REST answers arrive on it.
#pragma once

#include "client/profile/ui_history_list.h"

namespace Kelmir::UI {

class UITournamentHistoryList : public UIHistoryList {
    ENGINE_REFS(UITournamentHistoryList, pooledScrollView, errorMessage)

protected:
    std::string OperationName() const override { return "GetTournamentHistory"; }
    std::string EmptyMessage() const override { return "You have not played any tournaments yet"; }
    void RequestPage(int page, Answer onSuccess, Answer onFailed) override;
    std::optional<HistoryPage> ReadPage(const std::string& text, std::string& message) const override;
};

}  // namespace Kelmir::UI
