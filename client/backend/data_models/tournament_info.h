// One tournament: its window (`start_time` and `end_time` in milliseconds since 1970 UTC; the
// dates as the service writes them beside), the user's entries and
// rank, and its rules. The rules travel under the key "template", a C++ keyword, so the field is
// `template_` and the field list is written out by hand.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "client/backend/data_models/tournament_template.h"
#include "client/ui_toolkit/poolable_base.h"

namespace Kelmir::Networking::DataModels {

struct TournamentInfo : UI::Utilities::PoolableBase {
    int id = 0;
    std::string template_id;
    std::string start_date;
    std::string end_date;
    std::int64_t start_time = 0;
    // Counted in milliseconds, 32 bits would run out about 25 days after the start of 1970, so
    // this needs 64.
    std::int64_t end_time = 0;
    std::string status;
    int available_entries = 0;
    int max_entries_per_user = 0;
    float first_prize = 0;
    float amount = 0;
    int played_entries = 0;
    int rank = 0;
    bool time_extended = false;
    TournamentTemplate template_;

    static constexpr auto JsonFieldNames() {
        return std::array<std::string_view, 15>{"id",
                                                "template_id",
                                                "start_date",
                                                "end_date",
                                                "start_time",
                                                "end_time",
                                                "status",
                                                "available_entries",
                                                "max_entries_per_user",
                                                "first_prize",
                                                "amount",
                                                "played_entries",
                                                "rank",
                                                "time_extended",
                                                "template"};
    }
    auto JsonFieldRefs() {
        return std::tie(id, template_id, start_date, end_date, start_time, end_time, status,
                        available_entries, max_entries_per_user, first_prize, amount, played_entries, rank,
                        time_extended, template_);
    }
    auto JsonFieldRefs() const {
        return std::tie(id, template_id, start_date, end_date, start_time, end_time, status,
                        available_entries, max_entries_per_user, first_prize, amount, played_entries, rank,
                        time_extended, template_);
    }
    JSON_DETAIL_RECORD_MEMBERS(TournamentInfo)
};

}  // namespace Kelmir::Networking::DataModels
