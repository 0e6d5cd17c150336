// Registration of the wallet pages.
#include "client/wallet/wallet_pages.h"

#include "client/shell/page_registry.h"
#include "client/wallet/ui_add_bank_details_page_layout.h"
#include "client/wallet/ui_add_money_page_layout.h"
#include "client/wallet/ui_kyc_detail_page_layout.h"
#include "client/wallet/ui_tds_detail_page_layout.h"
#include "client/wallet/ui_transaction_detail_page_layout.h"
#include "client/wallet/ui_transaction_history_page_layout.h"
#include "client/wallet/ui_verify_pan_page_layout.h"
#include "client/wallet/ui_wallet_page_layout.h"
#include "client/wallet/ui_withdraw_money_page_layout.h"

namespace Kelmir::UI {

// Fills the page registry with the wallet pages by pairing page types with builder functions. The
// builders are passed as functions and not called here, so registering creates no page object; a
// page's layout code runs when its builder is invoked. A page type and its builder must stay
// matched on one line, because the pairing made here decides which layout a type gets. A new
// wallet page needs its layout header included above.
void RegisterWalletPages() {
    PageRegistry::Register(UIPageType::WALLET, BuildUIWalletPage);
    PageRegistry::Register(UIPageType::ADDMONEY, BuildUIAddMoneyPage);
    PageRegistry::Register(UIPageType::WITHDRAWMONEY, BuildUIWithdrawMoneyPage);
    PageRegistry::Register(UIPageType::ADDBANKDETAILS, BuildUIAddBankDetailsPage);
    PageRegistry::Register(UIPageType::KYCDETAILS, BuildUIKycDetailPage);
    PageRegistry::Register(UIPageType::TDSDETAILS, BuildUITdsDetailPage);
    PageRegistry::Register(UIPageType::VERIFYPAN, BuildUIVerifyPanPage);
    PageRegistry::Register(UIPageType::TRANSACTIONHISTORY, BuildUITransactionHistoryPage);
    PageRegistry::Register(UIPageType::TRANSACTIONDETAIL, BuildUITransactionDetailPage);
}

}  // namespace Kelmir::UI
