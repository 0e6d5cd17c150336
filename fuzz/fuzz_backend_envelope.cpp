// Feeds arbitrary bytes to the REST answer readers: the plain envelope (as the gateway checks
// every answer), a few typed envelopes with deep payloads, and the log masking applied to every
// answer before it is logged. Nothing may crash, and whatever was read must write as JSON that
// reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "client/backend/data_models/battle_history_list_response.h"
#include "client/backend/data_models/home_response.h"
#include "client/backend/data_models/lobby_data.h"
#include "client/backend/data_models/root_response.h"
#include "client/backend/data_models/support_messages_response.h"
#include "client/backend/data_models/transaction_list_response.h"
#include "client/backend/data_models/verify_otp_response.h"
#include "engine/core/log.h"

namespace {

namespace Models = Kelmir::Networking::DataModels;

template <class T>
void RoundTrip(std::string_view text) {
    auto first = T::FromJson(text);
    if (!first) return;
    std::string written = first->ToJson();
    auto second = T::FromJson(written);
    if (!second || second->ToJson() != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    RoundTrip<Models::RootResponse<>>(text);
    RoundTrip<Models::RootResponse<Models::VerifyOTPResponse>>(text);
    RoundTrip<Models::RootResponse<Models::HomeResponse>>(text);
    RoundTrip<Models::RootResponse<Models::BattleHistoryListResponse>>(text);
    RoundTrip<Models::RootResponse<Models::TransactionListResponse>>(text);
    RoundTrip<Models::RootResponse<Models::SupportMessagesResponse>>(text);
    RoundTrip<Models::LobbyData>(text);
    (void)Kelmir::Engine::Log::MaskCredentials(text);
    return 0;
}
