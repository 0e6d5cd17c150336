// The payout-account page's layout: the bank panel (holder's name, account number twice, IFSC)
// and the UPI panel, one shown at a time, and the submit button.
#pragma once

#include "client/wallet/ui_add_bank_details_page.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

UIAddBankDetailsPage* BuildUIAddBankDetailsPage(Engine::GameObject* parent);

}  // namespace Kelmir::UI
