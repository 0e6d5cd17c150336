// Identity (Aadhaar) and tax-account (PAN) verification state of the user.
#pragma once

#include <string>

#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

struct KycDetails {
    int id = 0;
    int user_id = 0;
    std::string aadhaar_no;
    std::string aadhaar_name;
    std::string aadhaar_dob;
    std::string aadhaar_gender;
    std::string aadhaar_address;
    std::string aadhaar_state;
    std::string aadhaar_photo;
    std::string aadhaar_request_id;
    std::string aadhaar_status;
    std::string pan_no;
    std::string pan_name;
    std::string pan_status;
    std::string status;
    bool show_aadhaar_ui = false;
    bool show_pan_ui = false;

    // The PAN is verified: "VERIFIED" or "VALIDATED", exactly.
    bool PanVerified() const { return pan_status == "VERIFIED" || pan_status == "VALIDATED"; }
    // A PAN is on file and waits for the service's review.
    bool PanInReview() const { return pan_status == "PENDING" && !pan_no.empty(); }
    // The profile's name is the one on the PAN once a PAN is verified or under review.
    bool NameLocked() const { return PanVerified() || PanInReview(); }

    JSON_FIELDS(KycDetails, id, user_id, aadhaar_no, aadhaar_name, aadhaar_dob, aadhaar_gender,
                aadhaar_address, aadhaar_state, aadhaar_photo, aadhaar_request_id, aadhaar_status, pan_no,
                pan_name, pan_status, status, show_aadhaar_ui, show_pan_ui)
};

}  // namespace Kelmir::Networking::DataModels
