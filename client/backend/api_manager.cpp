// The REST gateway: the JSON post routine with its repeats, the refused-session restart, the
// typed operations and the multipart uploads.
#include "client/backend/api_manager.h"

#include <chrono>
#include <memory>
#include <utility>

#include "client/backend/api_endpoints.h"
#include "client/backend/data_models/base_request.h"
#include "client/backend/data_models/root_response.h"
#include "client/backend/session_manager.h"
#include "client/ui_toolkit/scene_instance.h"
#include "client/ui_toolkit/tick_clock.h"
#include "engine/core/clock.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/net/net_settings.h"

namespace Kelmir::Networking {

using Engine::Log;
using Engine::Net::FormPart;
using Engine::Net::WebHeaders;
using Engine::Net::WebRequests;
using Engine::Net::WebResponse;
using Extensions::TickClock;
using Session::SessionManager;

namespace {

// The result is a view into the caller's text, so it must not outlive that text. With "  ok\n" the
// first kept character is at 2 and the last at 3, which gives a length of 2 and "ok". Text that is
// empty or all white space has no first character to keep and comes back as an empty view.
std::string_view Trim(std::string_view text) {
    constexpr std::string_view space = " \t\r\n\f\v";
    auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    auto last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

// The transport's text for a failed exchange, or "" when the answer can be used.
std::string FailureText(const WebResponse& response) {
    // The transport's own text wins over the status. A failed exchange without text reads "HTTP
    // 503" when a status arrived, and "Request failed" when the status is 0 or below.
    if (!response.Succeeded()) {
        if (!response.error.empty()) return response.error;
        return response.status > 0 ? "HTTP " + std::to_string(response.status)
                                   : std::string("Request failed");
    }
    // Only an otherwise successful answer gets this far. The limit itself is accepted: a body of
    // exactly 4,194,304 bytes passes, one byte more fails.
    if (response.body.size() > APIManager::MaxResponseBytes) return APIManager::ResponseTooLarge;
    return {};
}

// The token is read anew at each call, and Send calls this once per attempt, so a repeat carries
// whatever token is stored by then.
WebHeaders AuthorizationHeader() {
    // The token goes out exactly as stored, with no scheme word, and empty when there is none.
    return {{"Authorization", SessionManager::GetInstance().AuthToken()}};
}

// With no active scene the answer is false, so a refused session then still leads to a restart.
bool FirstSceneIsActive() {
    auto* scene = Engine::SceneManager::GetActiveScene();
    return scene && scene->Name() == APIManager::FirstSceneName;
}

}  // namespace

void APIManager::Awake() {
    // An instance that fails to claim the slot must stop here, before it is made to survive scene
    // loads.
    if (!Extensions::ClaimSceneInstance(Instance, this)) return;
    Engine::DontDestroyOnLoad(gameObject());
    appversion = "App Version: " + Engine::Device::AppVersion();
}

void APIManager::OnDestroy() {
    Extensions::ReleaseSceneInstance(Instance, this);
}

void APIManager::SetBaseConfig() {
    const auto& config = SessionManager::GetInstance().AppConfig();
    // Without a configuration the earlier base address and logging switch stay as they were.
    if (!config) {
        Log::Error("APIManager : SetBaseConfig without a host configuration");
        return;
    }
    // The address and the operation's path are later joined as they stand, with no slash put
    // between them.
    baseURL = config->baseUrl;
    Log::SetEnabled(config->isLogsEnabled);
}

void APIManager::PostJson(std::string postData, std::string endPoint, SuccessCallback onSuccess,
                          FailureCallback onFailed, int trying) {
    // The path and onFailed are copied into the routine, not moved, because the refusal branch
    // below still needs both. The body and onSuccess are not used again here and can be moved.
    auto handle =
        StartRoutine(PostJsonRoutine(std::move(postData), endPoint, std::move(onSuccess), onFailed, trying));
    // An empty handle alone does not count as a refusal; the manager must be inactive too. In that
    // case onFailed runs inside this call, before PostJson returns, unlike the outcomes of a
    // request that was sent.
    if (!handle && !IsActiveAndEnabled()) {
        // Nothing would ever answer the caller otherwise.
        Log::Error("APIManager : " + endPoint + " not sent, the manager is not active");
        if (onFailed) onFailed("Request not sent");
    }
}

// The parameters are taken by value so that they live in the coroutine's frame; references to the
// caller's strings could dangle after the first co_await.
Engine::Routine APIManager::PostJsonRoutine(std::string postData, std::string endPoint,
                                            SuccessCallback onSuccess, FailureCallback onFailed, int trying) {
    std::shared_ptr<Completion> completion;
    Engine::RoutineWait wait;
    bool again = true;
    while (again) {
        Log::Warning("API Calling " + baseURL + endPoint + " with data : <color=#2596be> " +
                     Log::MaskCredentials(postData) + " </color>");
        // Counting down before the send makes `trying` the number of attempts left afterwards. A
        // budget of 3 gives FinishAttempt 2, 1 and 0, hence three posts at most; a budget of 0 or
        // less still posts once.
        --trying;
        // Each attempt gets its own record, so `done` starts false again. The transport's callback
        // shares ownership, which keeps the record valid even if this routine goes away before the
        // answer comes.
        completion = std::make_shared<Completion>();
        completion->started = std::chrono::steady_clock::now();
        Send(baseURL + endPoint, postData, completion);
        // The condition holds a bare pointer into the record; the local `completion` keeps that
        // record alive across the co_await.
        wait = Engine::WaitUntil([done = &completion->done] { return *done; });
        co_await wait;
        again = FinishAttempt(*completion, endPoint, onSuccess, onFailed, trying);
    }
}

void APIManager::Send(const std::string& url, const std::string& postData,
                      std::shared_ptr<Completion> completion) {
    WebHeaders headers{{"Content-Type", "application/json"}};
    auto authorization = AuthorizationHeader();
    headers.insert(headers.end(), authorization.begin(), authorization.end());
    // The time-out covers a single attempt, so a call with three attempts can take about three
    // times as long before onFailed hears of it.
    WebRequests::Post(url, headers, postData, RequestTimeoutSeconds,
                      [completion = std::move(completion)](const WebResponse& response) {
                          completion->response = response;
                          // Set after the response is stored, because this flag is what the
                          // waiting routine takes as leave to read it.
                          completion->done = true;
                      });
}

bool APIManager::FinishAttempt(const Completion& completion, const std::string& endPoint,
                               const SuccessCallback& onSuccess, const FailureCallback& onFailed,
                               int trying) {
    // Measured when the routine resumes, so the figure includes the wait between the answer's
    // arrival and the next check of the condition.
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                         completion.started);
    Log::Error("API Calling " + baseURL + endPoint + " with " + std::to_string(elapsed.count()));

    const WebResponse& response = completion.response;
    std::string failure = FailureText(response);
    if (!failure.empty()) {
        Log::Warning(endPoint + " Failed! due to : <color=red> " + failure + " </color>");
        // Failures with attempts left show up only in the log. The caller hears just the text of
        // the last one, and the next post follows without a pause.
        if (trying > 0) return true;
        if (onFailed) onFailed(failure);
        return false;
    }

    const std::string& body = response.body;
    Log::Warning(endPoint + " Success! with response : <color=green> " + Log::MaskCredentials(body) +
                 " </color>");
    // An answer of nothing but white space counts as no data and uses up an attempt like a
    // transport failure.
    if (Trim(body).empty()) {
        if (trying > 0) return true;
        if (onFailed) onFailed(NoDataReceived);
        return false;
    }

    // The raw body is handed over before the envelope is examined, so a service error reaches the
    // caller through onSuccess, to be read from the body.
    if (onSuccess) onSuccess(body);
    std::string readError;
    auto envelope = DataModels::RootResponse<>::FromJson(body, &readError);
    // An unreadable envelope ends the call without a repeat and without onFailed, since onSuccess
    // has already had this body.
    if (!envelope) {
        Log::Warning("Exception " + readError + " ");
        return false;
    }
    // Only a refused session is handled here. Any other error code ends the attempts and is left
    // to the caller.
    if (envelope->err_code != UnauthorizedAccess) return false;
    if (trying > 0) return true;
    // At the auth scene the app is already where a restart would take it.
    if (onFailed && !FirstSceneIsActive()) {
        // The session is cleared before the load is requested. This manager outlasts the Single
        // load because Awake marked its object to survive.
        SessionManager::GetInstance().ClearAll();
        Engine::SceneManager::LoadScene(FirstSceneName, Engine::LoadSceneMode::Single);
    }
    return false;
}

void APIManager::GetInit(SuccessCallback onSuccess, FailureCallback onFailed) {
    const auto& config = SessionManager::GetInstance().AppConfig();
    // With no host configuration the ordinary init path is used.
    const char* path = config && config->IsPlayApp() ? ApiEndpoints::InitPlayStore : ApiEndpoints::Init;
    PostJson(DataModels::BaseRequest().ToJson(), path, std::move(onSuccess), std::move(onFailed),
             DefaultAttempts);
}

void APIManager::WithdrawMoney(const DataModels::WithdrawMoneyRequest& request, SuccessCallback onSuccess,
                               FailureCallback onFailed) {
    // An empty request id gives a budget of 1, which is 0 once the post is out, so any failure
    // goes straight to onFailed.
    PostJson(request.ToJson(), ApiEndpoints::WithdrawMoney, std::move(onSuccess), std::move(onFailed),
             request.request_id.empty() ? 1 : DefaultAttempts);
}

std::string APIManager::AttachmentFileName() {
    // Subtracting the epoch rebases the clock's ticks to 1601; the first instant of 1970 UTC would
    // give "116444736000000000.jpg".
    return std::to_string(TickClock::Now() - TickClock::FileTimeEpoch) + ".jpg";
}

namespace {

// The bytes are copied into the part, so the caller's buffer is not needed once the upload has
// been started. The name and type say JPEG whatever the bytes hold.
FormPart PicturePart(const char* name, const APIManager::Bytes& bytes) {
    return FormPart::File(name, std::string(bytes.begin(), bytes.end()), APIManager::AttachmentFileName(),
                          "image/jpg");
}

bool IsBlank(const std::string& text) {
    return Trim(text).empty();
}

}  // namespace

void APIManager::CompleteProfile(const Bytes& attachment, const std::string& username,
                                 const std::string& fullname, const std::string& email,
                                 const std::string& referral_code, int avatarId, SuccessCallback onSuccess,
                                 FailureCallback onFailed) {
    Log::Info("username : " + username + " ");
    Log::Info("fullname : " + fullname + " ");
    Log::Info("email : " + email + " ");
    Log::Info("referral_code : " + referral_code + " ");

    std::vector<FormPart> parts;
    parts.push_back(FormPart::Text("username", username));
    parts.push_back(FormPart::Text("fullname", fullname));
    // A blank optional field is left out altogether rather than sent empty. One with content is
    // sent untrimmed.
    if (!IsBlank(email)) parts.push_back(FormPart::Text("email", email));
    if (!IsBlank(referral_code)) parts.push_back(FormPart::Text("referral_code", referral_code));
    parts.push_back(FormPart::Text("country", "IN"));
    const auto& location = SessionManager::GetInstance().LocationData();
    // The state part is present even without location data, and is then empty.
    parts.push_back(FormPart::Text("state", location ? location->state : std::string()));
    if (!attachment.empty()) {
        Log::Info("username : " + username + " attachment : " + std::to_string(attachment.size()));
        parts.push_back(PicturePart("profile_pic", attachment));
    } else if (avatarId >= 0) {
        // Avatar 0 is a valid choice and a negative id means none. With neither picture nor avatar
        // the form carries no image field.
        parts.push_back(FormPart::Text("avatar_id", std::to_string(avatarId)));
    }
    Upload(ApiEndpoints::EditProfile, std::move(parts), std::move(onSuccess), std::move(onFailed));
}

// Posts to the same path as CompleteProfile, but without the referral code, country and state.
void APIManager::EditProfile(const Bytes& attachment, const std::string& username,
                             const std::string& fullname, const std::string& email, int avatarId,
                             SuccessCallback onSuccess, FailureCallback onFailed) {
    Log::Info("username : " + username + " ");

    std::vector<FormPart> parts;
    parts.push_back(FormPart::Text("username", username));
    parts.push_back(FormPart::Text("fullname", fullname));
    if (!IsBlank(email)) parts.push_back(FormPart::Text("email", email));
    if (!attachment.empty()) {
        Log::Info("username : " + username + " attachment : " + std::to_string(attachment.size()));
        parts.push_back(PicturePart("profile_pic", attachment));
    } else if (avatarId >= 0) {
        Log::Info("username : " + username + " avatarId : " + std::to_string(avatarId));
        parts.push_back(FormPart::Text("avatar_id", std::to_string(avatarId)));
    }
    Upload(ApiEndpoints::EditProfile, std::move(parts), std::move(onSuccess), std::move(onFailed));
}

void APIManager::SendSupportMessage(const Bytes& attachment, const std::string& message, int latestId,
                                    SuccessCallback onSuccess, FailureCallback onFailed) {
    Log::Info("message : " + message + " ");
    Log::Info("latestId : " + std::to_string(latestId) + " ");

    std::vector<FormPart> parts;
    parts.push_back(FormPart::Text("message", message));
    parts.push_back(FormPart::Text("latest_id", std::to_string(latestId)));
    if (!attachment.empty()) {
        Log::Info("message : " + message + " attachment : " + std::to_string(attachment.size()));
        parts.push_back(PicturePart("file", attachment));
    }
    Upload(ApiEndpoints::SupportSendMessage, std::move(parts), std::move(onSuccess), std::move(onFailed));
}

// Handles a refused start as PostJson does, so an inactive manager still answers the caller, at
// once.
void APIManager::Upload(std::string endPoint, std::vector<FormPart> parts, SuccessCallback onSuccess,
                        FailureCallback onFailed) {
    auto handle = StartRoutine(UploadRoutine(endPoint, std::move(parts), std::move(onSuccess), onFailed));
    if (!handle && !IsActiveAndEnabled()) {
        Log::Error("APIManager : " + endPoint + " not sent, the manager is not active");
        if (onFailed) onFailed("Request not sent");
    }
}

std::string APIManager::UploadStalledText() {
    // The cast drops fractions: a time-out of 2.5 seconds would read as 2.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(Engine::Net::NetSettings::UploadStallTimeout())
            .count();
    return "The upload made no progress for " + std::to_string(seconds) +
           " seconds. Please check your connection and try again.";
}

Engine::Routine APIManager::UploadRoutine(std::string endPoint, std::vector<FormPart> parts,
                                          SuccessCallback onSuccess, FailureCallback onFailed) {
    // No overall time-out, since a large picture on a slow line may take long; but a line on which
    // nothing moves either way for the stall time-out has failed. One attempt only.
    auto completion = std::make_shared<Completion>();
    // Starting from the present moment makes a connection that never moves a byte count as stalled
    // too. The value is shared because the progress callback writes it while the wait condition
    // reads it.
    auto lastActivity = std::make_shared<double>(Engine::Time::UnscaledTime());
    const double stallSeconds =
        std::chrono::duration<double>(Engine::Net::NetSettings::UploadStallTimeout()).count();
    const Engine::Net::WebRequestId id = WebRequests::PostMultipart(
        baseURL + endPoint, AuthorizationHeader(), std::move(parts), 0,
        [completion](const WebResponse& response) {
            completion->response = response;
            completion->done = true;
        },
        [lastActivity] { *lastActivity = Engine::Time::UnscaledTime(); });
    // Ends on an answer or on a stall, whichever is seen first. If the limit were 30 seconds and
    // the last movement came at 100.0, the first check at 130.0 or later would end the wait. A
    // limit of 0 or less turns the stall test off.
    Engine::RoutineWait wait = Engine::WaitUntil([completion, lastActivity, stallSeconds] {
        return completion->done ||
               (stallSeconds > 0 && Engine::Time::UnscaledTime() - *lastActivity >= stallSeconds);
    });
    co_await wait;
    // Testing `done` rather than the clock lets an answer that has arrived win over a stall
    // noticed in the same check.
    if (!completion->done) {
        // The exchange is stopped before the caller is told. Should its callback still run, it
        // would only fill a record that nobody reads, so the caller gets one outcome.
        WebRequests::Abort(id);
        const std::string failure = UploadStalledText();
        Log::Warning(endPoint + " Failed! due to : <color=red> " + failure + " </color>");
        if (onFailed) onFailed(failure);
        co_return;
    }
    const WebResponse& response = completion->response;
    std::string failure = FailureText(response);
    if (!failure.empty()) {
        Log::Warning(endPoint + " Failed! due to : <color=red> " + failure + " </color>");
        if (onFailed) onFailed(failure);
        co_return;
    }
    Log::Warning(endPoint + " Success! with response : <color=green> " + Log::MaskCredentials(response.body) +
                 " </color>");
    // Unlike FinishAttempt, this path does not look into the body: a blank answer or a refused
    // session also goes to onSuccess, and no restart follows.
    if (onSuccess) onSuccess(response.body);
}

}  // namespace Kelmir::Networking
