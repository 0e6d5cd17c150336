// APIManager: the client's one gateway to the REST service. Each operation writes its request
// record as JSON and posts it to the base address plus the operation's path with the stored
// session token; failed attempts are repeated (transport failure, HTTP status >= 400, blank
// body, refused session) up to the attempt budget, and a session the service keeps refusing
// sends the app back to its first scene. Three operations upload multipart forms instead, once.
// Outcomes arrive in a later frame: onSuccess(raw body) or onFailed(message), never both for one
// attempt. An HTTP error's body is never handed on. Credentials (the token, one-time codes, match
// tokens) are masked in every log line.
// Ownership: one instance lives on a root object that survives scene loads; a second one
// destroys itself when it wakes. Thread safety: main thread only; callbacks run on it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "client/backend/api_endpoints.h"
#include "client/backend/data_models/add_bank_request.h"
#include "client/backend/data_models/add_money_request.h"
#include "client/backend/data_models/add_upi_request.h"
#include "client/backend/data_models/base_request.h"
#include "client/backend/data_models/battle_list_request.h"
#include "client/backend/data_models/get_battle_history_request.h"
#include "client/backend/data_models/get_transactions_request.h"
#include "client/backend/data_models/leaderboard_request.h"
#include "client/backend/data_models/notification_status_request.h"
#include "client/backend/data_models/otp_login.h"
#include "client/backend/data_models/pan_verify_request.h"
#include "client/backend/data_models/start_game_request.h"
#include "client/backend/data_models/start_tournament_request.h"
#include "client/backend/data_models/support_messages_request.h"
#include "client/backend/data_models/tournament_leaderboard_request.h"
#include "client/backend/data_models/tournament_list_request.h"
#include "client/backend/data_models/validate_login_request.h"
#include "client/backend/data_models/verify_otp.h"
#include "client/backend/data_models/withdraw_money_request.h"
#include "engine/core/component.h"
#include "engine/net/web_request.h"

namespace Kelmir::Networking {

class APIManager : public Engine::Component {
    ENGINE_REFS(APIManager)

public:
    using SuccessCallback = std::function<void(const std::string& body)>;
    using FailureCallback = std::function<void(const std::string& message)>;
    // Picture or attachment bytes; empty means none.
    using Bytes = std::vector<std::uint8_t>;

    static constexpr int DefaultAttempts = 3;
    static constexpr double RequestTimeoutSeconds = 20;
    // Largest answer body taken from the service; a larger one counts as a failed attempt.
    static constexpr std::size_t MaxResponseBytes = 4 * 1024 * 1024;
    static constexpr const char* ResponseTooLarge = "Response too large";
    static constexpr const char* NoDataReceived = "No Data Received";
    static constexpr const char* UnauthorizedAccess = "UNAUTHORIZED_ACCESS";
    // The auth scene, where a refused session restarts the app.
    static constexpr const char* FirstSceneName = "Init";

    // The registered instance, or null.
    inline static APIManager* Instance = nullptr;

    // "App Version: " and the application's version, set on waking.
    std::string appversion;

    // Takes the base address and the logging switch from the session's host configuration.
    void SetBaseConfig();
    const std::string& BaseURL() const { return baseURL; }

    // Posts `postData` to BaseURL() + `endPoint` with up to `trying` attempts.
    void PostJson(std::string postData, std::string endPoint, SuccessCallback onSuccess,
                  FailureCallback onFailed, int trying);

    // One JSON operation: `api->GetBattles(request, onSuccess, onFailed)` posts the request record
    // to the operation's path with up to `attempts` attempts. An operation whose record is the bare
    // BaseRequest takes the callbacks alone: `api->GetHomeData(onSuccess, onFailed)`.
    template <class Request>
    class Operation {
    public:
        Operation(APIManager* owner, const char* path, int attempts = DefaultAttempts)
            : owner(owner), path(path), attempts(attempts) {}
        void operator()(const Request& request, SuccessCallback onSuccess, FailureCallback onFailed) const {
            owner->PostJson(request.ToJson(), path, std::move(onSuccess), std::move(onFailed), attempts);
        }
        void operator()(SuccessCallback onSuccess, FailureCallback onFailed) const {
            static_assert(std::is_same_v<Request, DataModels::BaseRequest>, "this operation takes a request");
            (*this)(Request(), std::move(onSuccess), std::move(onFailed));
        }

    private:
        APIManager* owner;
        const char* path;
        int attempts;
    };

    // The Play-store build asks its own init path.
    void GetInit(SuccessCallback onSuccess, FailureCallback onFailed);
    // Retried only under a request id, which makes a repeat after a lost answer find the first
    // withdrawal; without one a repeat would take the winnings a second time.
    void WithdrawMoney(const DataModels::WithdrawMoneyRequest& request, SuccessCallback onSuccess,
                       FailureCallback onFailed);
    // clang-format off
    Operation<DataModels::ValidateLoginRequest> ValidateLogin{this, ApiEndpoints::ValidateLogin};
    Operation<DataModels::OTPLogin> OTPLogin{this, ApiEndpoints::Login};
    Operation<DataModels::VerifyOTP> VerifyOTP{this, ApiEndpoints::VerifyOtp};
    Operation<DataModels::BaseRequest> Logout{this, ApiEndpoints::Logout};
    Operation<DataModels::BaseRequest> GetHomeData{this, ApiEndpoints::Home};
    Operation<DataModels::BaseRequest> GetNotifications{this, ApiEndpoints::Notifications};
    Operation<DataModels::LeaderboardRequest> GetLeaderboard{this, ApiEndpoints::Leaderboard};
    Operation<DataModels::BaseRequest> GetProfileDetails{this, ApiEndpoints::ProfileDetails};
    Operation<DataModels::BaseRequest> GetMyReferrals{this, ApiEndpoints::MyReferrals};
    Operation<DataModels::BaseRequest> GetWalletDetails{this, ApiEndpoints::WalletDetails};
    Operation<DataModels::GetTransactionsRequest> GetTransactions{this, ApiEndpoints::Transactions};
    Operation<DataModels::AddMoneyRequest> AddMoneyRequest{this, ApiEndpoints::AddMoney};
    Operation<DataModels::PANVerifyRequest> VerifyPAN{this, ApiEndpoints::PanValidate};
    Operation<DataModels::BaseRequest> GetBankDetails{this, ApiEndpoints::BankDetails};
    Operation<DataModels::WithdrawMoneyRequest> WithdrawSummary{this, ApiEndpoints::WithdrawSummary};
    Operation<DataModels::AddBankRequest> AddBankRequest{this, ApiEndpoints::UpdateBankInfo};
    Operation<DataModels::AddUpiRequest> AddUPIRequest{this, ApiEndpoints::UpdateUpiInfo};
    Operation<DataModels::BattleListRequest> GetBattles{this, ApiEndpoints::Battles};
    Operation<DataModels::StartGameRequest> GetStartGameData{this, ApiEndpoints::StartGame};
    Operation<DataModels::GetBattleHistoryRequest> GetBattleHistories{this, ApiEndpoints::GameHistory};
    Operation<DataModels::TournamentListRequest> GetTournaments{this, ApiEndpoints::TournamentList};
    Operation<DataModels::TournamentListRequest> GetTournamentHistory{this, ApiEndpoints::TournamentHistory};
    Operation<DataModels::StartTournamentRequest> GetStartTournamentData{this, ApiEndpoints::TournamentJoin};
    Operation<DataModels::TournamentLeaderboardRequest> GetTournamentLeaderboard{this, ApiEndpoints::TournamentLeaderboard};
    Operation<DataModels::SupportMessagesRequest> GetSupportMessages{this, ApiEndpoints::SupportDefaultMessages};
    Operation<DataModels::NotificationStatusRequest> GetNotificationStatus{this, ApiEndpoints::NotificationStatus};
    // clang-format on

    // Multipart uploads to "profile/edit" and "support/ticket/send-message"; no repeats. A stock
    // avatar (`avatarId` 0 or more) is sent only when no picture is given. An upload during which
    // nothing moves either way for NetSettings::UploadStallTimeout (on the engine's clock) is
    // stopped and fails with UploadStalledText().
    void CompleteProfile(const Bytes& attachment, const std::string& username, const std::string& fullname,
                         const std::string& email, const std::string& referral_code, int avatarId,
                         SuccessCallback onSuccess, FailureCallback onFailed);
    void EditProfile(const Bytes& attachment, const std::string& username, const std::string& fullname,
                     const std::string& email, int avatarId, SuccessCallback onSuccess,
                     FailureCallback onFailed);
    void SendSupportMessage(const Bytes& attachment, const std::string& message, int latestId,
                            SuccessCallback onSuccess, FailureCallback onFailed);

    // The failure text of a stalled upload.
    static std::string UploadStalledText();

    // "{file time}.jpg": the current time in 100 ns intervals since 1601-01-01 UTC.
    static std::string AttachmentFileName();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct Completion {
        bool done = false;
        std::chrono::steady_clock::time_point started;
        Engine::Net::WebResponse response;
    };

    Engine::Routine PostJsonRoutine(std::string postData, std::string endPoint, SuccessCallback onSuccess,
                                    FailureCallback onFailed, int trying);
    // Starts one attempt; `completion` is filled on the main thread when it ends.
    static void Send(const std::string& url, const std::string& postData,
                     std::shared_ptr<Completion> completion);
    // Reports an ended attempt; true when another attempt should follow.
    bool FinishAttempt(const Completion& completion, const std::string& endPoint,
                       const SuccessCallback& onSuccess, const FailureCallback& onFailed, int trying);
    void Upload(std::string endPoint, std::vector<Engine::Net::FormPart> parts, SuccessCallback onSuccess,
                FailureCallback onFailed);
    Engine::Routine UploadRoutine(std::string endPoint, std::vector<Engine::Net::FormPart> parts,
                                  SuccessCallback onSuccess, FailureCallback onFailed);

    std::string baseURL;
};

}  // namespace Kelmir::Networking
