// Data of "wallet/details": balances in rupees and whether money may go in or out.
#pragma once

#include <string>

#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

// Holds the wallet's figures as plain numbers that start at 0, and two permissions, each with a
// text of its own: `can_deposit` with `deposit_error`, and `can_withdrawal` with
// `withdrawal_error`. Both permissions start false, so a record that has not been filled allows
// neither direction.
struct WalletDetailsResponse {
    float total_balance = 0;
    float main_balance = 0;
    float win_balance = 0;
    float bonus_balance = 0;
    float cashback_balance = 0;
    float net_winning = 0;
    float total_deposits = 0;
    float total_tax = 0;
    float deducted_tax = 0;
    float deductible_tax = 0;
    float transfer_reward_percentage = 0;
    bool can_deposit = false;
    std::string deposit_error;
    bool can_withdrawal = false;
    std::string withdrawal_error;
    JSON_FIELDS(WalletDetailsResponse, total_balance, main_balance, win_balance, bonus_balance,
                cashback_balance, net_winning, total_deposits, total_tax, deducted_tax, deductible_tax,
                transfer_reward_percentage, can_deposit, deposit_error, can_withdrawal, withdrawal_error)
};

}  // namespace Kelmir::Networking::DataModels
