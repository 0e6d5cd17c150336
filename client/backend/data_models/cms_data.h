// Addresses of the information pages and social profiles handed out by the init data.
#pragma once

#include <string>

#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

// Groups seventeen text fields that InitData holds by value as its `cms` member, so they are
// copied along with the rest of the init data. Each one starts as an empty string, so check for
// empty before opening a page.
struct CMSData {
    std::string faqs;
    std::string how_to_play;
    std::string responsible_gaming;
    std::string rng_certification;
    std::string tds_policy;
    std::string tnc;
    std::string privacy_policy;
    std::string refund_policy;
    std::string legal_opinion;
    std::string about;
    std::string how_to_add_money;
    std::string help_support;
    std::string twitter;
    std::string facebook;
    std::string youtube;
    std::string linkedin;
    std::string instagram;
    // Repeats the names declared above; a new address needs both a member and an entry here.
    JSON_FIELDS(CMSData, faqs, how_to_play, responsible_gaming, rng_certification, tds_policy, tnc,
                privacy_policy, refund_policy, legal_opinion, about, how_to_add_money, help_support, twitter,
                facebook, youtube, linkedin, instagram)
};

}  // namespace Kelmir::Networking::DataModels
