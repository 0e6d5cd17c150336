// Registration of the wallet pages.
#include "client/wallet/wallet_pages.h"

#include "client/shell/page_registry.h"
#include "client/wallet/ui_add_money_page_layout.h"
#include "client/wallet/ui_wallet_page_layout.h"

namespace Kelmir::UI {

void RegisterWalletPages() {
    PageRegistry::Register(UIPageType::WALLET, BuildUIWalletPage);
    PageRegistry::Register(UIPageType::ADDMONEY, BuildUIAddMoneyPage);
}

}  // namespace Kelmir::UI
