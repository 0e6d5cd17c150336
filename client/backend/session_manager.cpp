// The session's records and stored settings.
#include "client/backend/session_manager.h"

#include <charconv>
#include <ctime>
#include <utility>

#include "client/backend/data_models/game_ids.h"
#include "engine/core/log.h"
#include "engine/core/player_prefs.h"

namespace Kelmir::Networking::Session {

using Engine::Log;
using Engine::PlayerPrefs;

namespace {

// The shortest text that reads back as the same number ("100", "99.5").
std::string FormatFloat(float value) {
    // A float's shortest round-trip text is well under 32 characters, so the buffer has room to
    // spare. to_chars writes no terminating zero, which is why the string is built from the range
    // up to `result.ptr`.
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("NaN");
}

bool GetFlag(const char* key) {
    // A key that was never stored reads as 1, so a switch starts out on. Only a stored 1 counts as
    // on; any other number reads as off.
    return PlayerPrefs::GetInt(key, 1) == 1;
}
void SetFlag(const char* key, bool on) {
    PlayerPrefs::SetInt(key, on ? 1 : 0);
}

// The device's local time as "YYYY-MM-DD HH:MM:SS".
constexpr const char* DateFormat = "%Y-%m-%d %H:%M:%S";

// Gives empty text when the time cannot be converted. Only whole seconds are written, so a time
// read back has lost its fraction.
std::string FormatLocalTime(SessionManager::Clock::time_point when) {
    std::time_t seconds = SessionManager::Clock::to_time_t(when);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return {};
    char buffer[64];
    // The format fills 19 characters, as in "2024-05-01 09:07:03", well inside the buffer.
    // strftime returns the length without the terminating zero.
    std::size_t length = std::strftime(buffer, sizeof buffer, DateFormat, &local);
    return std::string(buffer, length);
}

// The reverse of FormatLocalTime, through the same DateFormat; changing that format makes texts
// already stored unreadable.
std::optional<SessionManager::Clock::time_point> ParseLocalTime(const std::string& text) {
    std::tm local{};
    const char* end = strptime(text.c_str(), DateFormat, &local);
    // strptime stops at the first character it did not use, so text left over after the seconds is
    // refused as well as text that does not match.
    if (!end || *end != '\0') return std::nullopt;
    // A negative value makes mktime work out itself whether summer time applied on that date. The
    // zero left by the initialiser would claim standard time and shift summer dates by an hour.
    local.tm_isdst = -1;
    std::time_t seconds = std::mktime(&local);
    if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
    return SessionManager::Clock::from_time_t(seconds);
}

}  // namespace

SessionManager& SessionManager::GetInstance() {
    // Built on the first call and kept until the process exits, so the returned reference may be
    // held.
    static SessionManager instance;
    return instance;
}

// Like the plain setters below, this takes over the caller's pointer. Passing null empties the
// slot, and a page that still holds the former record keeps that one alive.
void SessionManager::SetPreOTPData(std::shared_ptr<Models::OTPLogin> otpRequest) {
    otpLoginRequest = std::move(otpRequest);
}
void SessionManager::SetAppConfig(std::shared_ptr<Models::BaseConfigData> config) {
    appConfig = std::move(config);
}
void SessionManager::SetDeviceDetails(std::shared_ptr<Models::DeviceDetails> details) {
    deviceDetails = std::move(details);
}
void SessionManager::SetUserLocation(std::shared_ptr<Models::UserLocationData> location) {
    locationData = std::move(location);
}
// Must run before SetOTPLoginData, which writes `enable_rmg` into this record. A record set later
// brings its own value of the flag.
void SessionManager::SetInitData(std::shared_ptr<Models::InitData> data) {
    initData = std::move(data);
}
void SessionManager::SetLobbyData(std::shared_ptr<Models::LobbyData> data) {
    lobbyData = std::move(data);
}
void SessionManager::SetReferralRewardInfo(std::shared_ptr<Models::ReferralRewardInfo> info) {
    referralRewardInfo = std::move(info);
}

void SessionManager::SetOTPLoginData(std::shared_ptr<Models::VerifyOTPResponse> response) {
    // A null answer changes nothing: the held user and the stored token stay as they were.
    if (!response) {
        Log::Error("SetOTPLoginData : no login data");
        return;
    }
    verifyOTPResponse = std::move(response);
    // The token is stored before the init data is looked at, so the login is kept even when the
    // flag below cannot be set.
    PlayerPrefs::SetString(AuthTokenKey, verifyOTPResponse->auth_token);
    // On disk at once: a login must survive the app being killed, not only a clean exit.
    PlayerPrefs::Save();
    if (!initData) {
        // Start-up stores the init data before any login; without it there is nothing to switch.
        Log::Error("SetOTPLoginData : no init data, enable_rmg left unset");
        return;
    }
    // The condition groups as (appConfig && IsPlayApp()), so a missing configuration counts as a
    // build other than Play and gives true. The shared record is changed in place, so its other
    // holders see the new flag.
    initData->enable_rmg = appConfig && appConfig->IsPlayApp() ? verifyOTPResponse->enable_rmg : true;
}

// Swaps the whole record, so pages holding the former user do not see the new one, unlike with the
// overload below. The stored token is not touched.
void SessionManager::SetCompleteProfileData(std::shared_ptr<Models::VerifyOTPResponse> response) {
    verifyOTPResponse = std::move(response);
}

void SessionManager::SetCompleteProfileData(const Models::ProfileDetailsResponse& profile) {
    // Without a held user a blank one is filled. Its `auth_token` stays empty, while AuthToken()
    // still answers from the preferences.
    if (!verifyOTPResponse) verifyOTPResponse = std::make_shared<Models::VerifyOTPResponse>();
    auto& user = *verifyOTPResponse;
    // Copied field by field into the existing object, so that pages holding it see the change.
    // Assigning the whole base part would also overwrite `kyc` when the answer has none. A field
    // added to ProfileDetailsResponse needs its own line here.
    user.id = profile.id;
    user.mobile = profile.mobile;
    user.username = profile.username;
    user.name = profile.name;
    user.email = profile.email;
    user.profile_pic = profile.profile_pic;
    user.udid = profile.udid;
    user.state = profile.state;
    user.country = profile.country;
    user.status = profile.status;
    user.referral_code = profile.referral_code;
    user.referred_by = profile.referred_by;
    user.referral_url = profile.referral_url;
    user.referral_earnings = profile.referral_earnings;
    user.total_played = profile.total_played;
    user.total_won = profile.total_won;
    user.tournament_won = profile.tournament_won;
    if (profile.kyc) user.kyc = profile.kyc;
}

void SessionManager::SetKYCDetails(const Models::KycDetails& details) {
    if (!verifyOTPResponse) {
        Log::Error("SetKYCDetails : no user");
        return;
    }
    // Written into the shared user record, so holders of UserData() see the new state without
    // fetching it again.
    verifyOTPResponse->kyc = details;
}

void SessionManager::SetWalletdata(std::shared_ptr<Models::WalletDetailsResponse> details) {
    walletDetails = std::move(details);
    // Read through `walletDetails`, because `details` is empty after the move. A null wallet is
    // accepted and logged as "none".
    std::string total = walletDetails ? FormatFloat(walletDetails->total_balance) : std::string("none");
    Log::Info("SetWalletdata : _walletDetails.total_balance = " + total);
    Log::Info("SetWalletdata : SessionManager.Instance.WalletDetails.total_balance = " + total);
}

void SessionManager::SetStartBattleData(std::shared_ptr<Models::StartBattleGameData> data) {
    if (data) {
        // The common fields are filled before the move, which leaves `data` null. A battle with
        // game id 3 and room size 2 gets `game_id` "3" and `room_size` 2. Null skips this and
        // clears the start data.
        data->room_size = data->battle_info.room_size;
        data->game_id = std::to_string(data->battle_info.game_id);
    }
    startGameData = std::move(data);
}

void SessionManager::SetStartTournamentData(std::shared_ptr<Models::StartTournamentData> data) {
    if (data) {
        // Battle and tournament share one slot, so whichever was set last is the next match. These
        // values are fixed here, not taken from the record, and overwrite what it held.
        data->room_size = 4;
        data->game_id = std::string(DataModels::GameIds::ludo_tournament);
    }
    startGameData = std::move(data);
}

void SessionManager::ClearAll() {
    PlayerPrefs::SetString(AuthTokenKey, "");
    // Off the disk at once: an ended session's token must not outlive a crash after the logout.
    PlayerPrefs::Save();
    // Everything that belongs to the account goes with it: the next sign-in, perhaps of another
    // number, must not show this one's balances, match or referral terms while its own load.
    otpLoginRequest.reset();
    // Resetting drops only the session's own reference; a page that still holds one of these
    // records keeps it until it lets go.
    verifyOTPResponse.reset();
    walletDetails.reset();
    startGameData.reset();
    referralRewardInfo.reset();
}

std::string SessionManager::AuthToken() const {
    // Read from the preferences and not from the held user, so a token from an earlier run is
    // available before any login answer has arrived.
    return PlayerPrefs::GetString(AuthTokenKey, "");
}

bool SessionManager::IsGameSound() const {
    return GetFlag(IsGameSoundKey);
}
void SessionManager::SetIsGameSound(bool on) {
    SetFlag(IsGameSoundKey, on);
}
bool SessionManager::IsGameMusic() const {
    return GetFlag(IsGameMusicKey);
}
void SessionManager::SetIsGameMusic(bool on) {
    SetFlag(IsGameMusicKey, on);
}
bool SessionManager::IsHapticOn() const {
    return GetFlag(IsHapticOnKey);
}
void SessionManager::SetIsHapticOn(bool on) {
    SetFlag(IsHapticOnKey, on);
}
bool SessionManager::IsNotificationOn() const {
    return GetFlag(IsNotificationOnKey);
}
void SessionManager::SetIsNotificationOn(bool on) {
    SetFlag(IsNotificationOnKey, on);
}

SessionManager::Clock::time_point SessionManager::LastOptionalUpdatePromptedAt() const {
    // Nothing is stored here, so until the first prompt is recorded the answer moves with the
    // clock and stays 25 hours back.
    if (!PlayerPrefs::HasKey(LastOptionalUpdatePromptedAtKey)) return Clock::now() - std::chrono::hours(25);
    auto parsed = ParseLocalTime(PlayerPrefs::GetString(LastOptionalUpdatePromptedAtKey, ""));
    // Unreadable counts as long ago, so the next check finds the prompt due.
    return parsed ? *parsed : Clock::time_point{};
}

void SessionManager::SetLastOptionalUpdatePromptedAt(Clock::time_point when) {
    PlayerPrefs::SetString(LastOptionalUpdatePromptedAtKey, FormatLocalTime(when));
    PlayerPrefs::Save();
}

}  // namespace Kelmir::Networking::Session
