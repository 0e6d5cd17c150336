// What one REST operation works with: the request, its JSON body, the signed-in user, and the
// envelope it answers; and the strict readers of request fields. Shared by the files that hold
// the service's operations.
// Thread safety: service thread only.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "common/amount_text.h"
#include "server/api/rest_service.h"

namespace Kelmir::Server {

using RestJson = nlohmann::ordered_json;

struct RestService::Call {
    const HttpRequest& request;
    RestJson body = RestJson::object();
    std::optional<UserRecord> user;
    std::string tokenHash;
    bool success = true;
    std::string msg;
    std::string errCode;
    RestJson data;
    bool hasData = false;

    void Ok(RestJson payload, std::string message = {}) {
        data = std::move(payload);
        hasData = true;
        msg = std::move(message);
    }
    void Fail(std::string message, std::string code) {
        success = false;
        msg = std::move(message);
        errCode = std::move(code);
    }
};

namespace RestFields {

// A request field read strictly: absent is fine (the default), present with the wrong type is not.
// Operations let it escape; the service answers BAD_REQUEST naming the key.
struct FieldError {
    std::string key;
};

std::string TextField(const RestJson& body, const char* key);
int64_t IntField(const RestJson& body, const char* key);
std::string Trimmed(std::string text);
// Paise as the number a JSON amount field carries.
using Amount::Rupees;
// "2026-12-24 07:30:00" (UTC).
std::string DateText(int64_t ms);

}  // namespace RestFields

}  // namespace Kelmir::Server
