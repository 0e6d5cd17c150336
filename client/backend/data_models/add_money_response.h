// Data of "payment/add-money": the order and the address of the gateway's web checkout.
#pragma once

#include <string>

#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

struct AddMoneyResponse {
    int id = 0;
    std::string pg_order_id;
    std::string order_id;
    std::string payment_session_id;
    std::string pg_mode;
    std::string payment_url;
    std::string checkout_url;
    JSON_FIELDS(AddMoneyResponse, id, pg_order_id, order_id, payment_session_id, pg_mode, payment_url,
                checkout_url)
};

}  // namespace Kelmir::Networking::DataModels
