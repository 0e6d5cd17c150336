// SessionManager: what the client has learned during this run (host configuration, device and
// location, init data, the signed-in user, wallet, lobby snapshot, the next match's start data)
// and the few settings kept in the stored preferences across runs.
// Records are held as shared pointers and handed out as they are, never copied: a page holding a
// record sees later changes made through the session. Every record starts empty (null).
// Ownership: one instance per process, created on first use, never replaced.
// Thread safety: main thread only.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "client/backend/data_models/base_config_data.h"
#include "client/backend/data_models/device_details.h"
#include "client/backend/data_models/init_data.h"
#include "client/backend/data_models/lobby_data.h"
#include "client/backend/data_models/otp_login.h"
#include "client/backend/data_models/profile_details_response.h"
#include "client/backend/data_models/referral_reward_info.h"
#include "client/backend/data_models/start_battle_game_data.h"
#include "client/backend/data_models/start_tournament_data.h"
#include "client/backend/data_models/user_location_data.h"
#include "client/backend/data_models/verify_otp_response.h"
#include "client/backend/data_models/wallet_details_response.h"

namespace Kelmir::Networking::Session {

namespace Models = Networking::DataModels;

class SessionManager {
public:
    using Clock = std::chrono::system_clock;

    // Keys of the stored preferences.
    static constexpr const char* AuthTokenKey = "auth_token";
    static constexpr const char* IsGameSoundKey = "IsGameSound";
    static constexpr const char* IsGameMusicKey = "IsGameMusic";
    static constexpr const char* IsHapticOnKey = "IsHapticOn";
    static constexpr const char* IsNotificationOnKey = "IsNotificationOn";
    static constexpr const char* LastOptionalUpdatePromptedAtKey = "LastOptionalUpdatePromptedAt";
    // Read and written by the notifications page; entries up to this id count as read (default 0).
    static constexpr const char* LatestNotificationIdKey = "LatestNotificationId";

    static SessionManager& GetInstance();
    static SessionManager& Instance() { return GetInstance(); }

    SessionManager(const SessionManager&) = delete;
    SessionManager& operator=(const SessionManager&) = delete;

    // The held records (null until set).
    const std::shared_ptr<Models::BaseConfigData>& AppConfig() const { return appConfig; }
    const std::shared_ptr<Models::DeviceDetails>& DeviceDetails() const { return deviceDetails; }
    const std::shared_ptr<Models::UserLocationData>& LocationData() const { return locationData; }
    const std::shared_ptr<Models::InitData>& InitData() const { return initData; }
    const std::shared_ptr<Models::OTPLogin>& OTPLoginRequest() const { return otpLoginRequest; }
    const std::shared_ptr<Models::VerifyOTPResponse>& VerifyOTPResponse() const { return verifyOTPResponse; }
    const std::shared_ptr<Models::VerifyOTPResponse>& UserData() const { return verifyOTPResponse; }
    const std::shared_ptr<Models::WalletDetailsResponse>& WalletDetails() const { return walletDetails; }
    const std::shared_ptr<Models::LobbyData>& LobbyData() const { return lobbyData; }
    // A StartBattleGameData or a StartTournamentData.
    const std::shared_ptr<Models::StartGameData>& StartGameData() const { return startGameData; }
    const std::shared_ptr<Models::ReferralRewardInfo>& ReferralRewardInfo() const {
        return referralRewardInfo;
    }

    void SetPreOTPData(std::shared_ptr<Models::OTPLogin> otpRequest);
    void SetAppConfig(std::shared_ptr<Models::BaseConfigData> config);
    void SetDeviceDetails(std::shared_ptr<Models::DeviceDetails> details);
    void SetUserLocation(std::shared_ptr<Models::UserLocationData> location);
    void SetInitData(std::shared_ptr<Models::InitData> data);
    void SetLobbyData(std::shared_ptr<Models::LobbyData> data);
    void SetReferralRewardInfo(std::shared_ptr<Models::ReferralRewardInfo> info);

    // Stores the user and its token; sets the init data's `enable_rmg` from the answer on the
    // Play-store build and to true on any other (left alone, with a log line, without init data).
    void SetOTPLoginData(std::shared_ptr<Models::VerifyOTPResponse> response);
    // Replaces the held user record.
    void SetCompleteProfileData(std::shared_ptr<Models::VerifyOTPResponse> response);
    // Copies a fresh profile into the held user; the token, session id, location verdict and
    // real-money flag stay, and `kyc` is replaced only when the answer carries one.
    void SetCompleteProfileData(const Models::ProfileDetailsResponse& profile);
    // Replaces the held user's KYC state (nothing happens while no user is held).
    void SetKYCDetails(const Models::KycDetails& details);
    void SetWalletdata(std::shared_ptr<Models::WalletDetailsResponse> details);
    // Keeps the start data and fills `room_size` and `game_id` from the battle.
    void SetStartBattleData(std::shared_ptr<Models::StartBattleGameData> data);
    // Keeps the start data; a tournament match is always a room of 4 in mode "4".
    void SetStartTournamentData(std::shared_ptr<Models::StartTournamentData> data);

    // Stores an empty token and forgets every record of the account: the number signed in with,
    // the user, the wallet, the next match's start data and the referral terms. What belongs to
    // the device and the service (configuration, device, location, init data, lobby counts) stays.
    void ClearAll();

    // The stored session token ("" when none).
    std::string AuthToken() const;

    // Stored switches, on unless switched off.
    bool IsGameSound() const;
    void SetIsGameSound(bool on);
    bool IsGameMusic() const;
    void SetIsGameMusic(bool on);
    bool IsHapticOn() const;
    void SetIsHapticOn(bool on);
    bool IsNotificationOn() const;
    void SetIsNotificationOn(bool on);

    // When an optional update was last offered: 25 hours ago when never stored, the epoch when
    // the stored text cannot be read. Written to disk at once.
    Clock::time_point LastOptionalUpdatePromptedAt() const;
    void SetLastOptionalUpdatePromptedAt(Clock::time_point when);

private:
    SessionManager() = default;

    std::shared_ptr<Models::BaseConfigData> appConfig;
    std::shared_ptr<Models::DeviceDetails> deviceDetails;
    std::shared_ptr<Models::UserLocationData> locationData;
    std::shared_ptr<Models::InitData> initData;
    std::shared_ptr<Models::OTPLogin> otpLoginRequest;
    std::shared_ptr<Models::VerifyOTPResponse> verifyOTPResponse;
    std::shared_ptr<Models::WalletDetailsResponse> walletDetails;
    std::shared_ptr<Models::LobbyData> lobbyData;
    std::shared_ptr<Models::StartGameData> startGameData;
    std::shared_ptr<Models::ReferralRewardInfo> referralRewardInfo;
};

}  // namespace Kelmir::Networking::Session
