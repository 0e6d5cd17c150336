// One line of a transaction's detail page.
#pragma once

#include <string>

#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

struct TransactionDetailItem {
    std::string title;
    std::string value;
    bool is_bold = false;
    JSON_FIELDS(TransactionDetailItem, title, value, is_bold)
};

}  // namespace Kelmir::Networking::DataModels
