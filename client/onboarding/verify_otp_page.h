// VerifyOTPPage: takes the one-time code (typed, or read from the SMS by the host), verifies it
// and routes the user to profile completion or into the lobby; offers a resend after a
// 30-second countdown. One verification is in flight at a time, however it was started (a tap,
// the code read from the SMS); answers that come back once the page is no longer shown are
// dropped. Thread safety: main thread only.
#pragma once

#include <memory>
#include <string>

#include "client/backend/data_models/verify_otp_response.h"
#include "client/shell/ui_page_base.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class VerifyOTPPage : public UIPageBase {
    ENGINE_REFS_EXTENDS(VerifyOTPPage, UIPageBase, otpInp, resendButton, mobileText)

public:
    static constexpr int ResendSeconds = 30;

    Engine::Ref<Engine::InputField> otpInp;
    Engine::Ref<Engine::Button> resendButton;
    Engine::Ref<Engine::Text> mobileText;

    void Show() override;
    void setOtpData();
    void OnOtpCallback(const std::string& otp);
    void OnVerifyOTPButtonClick();
    void OnResendOTPButton();
    void processLogin(const std::shared_ptr<Networking::DataModels::VerifyOTPResponse>& data);

    // The countdown's text with `seconds` left.
    static std::string CountdownText(int seconds);

    static VerifyOTPPage* Create(Engine::GameObject* parent);

protected:
    void Start() override;
    void OnDisable() override;

private:
    Engine::Routine ResendCountdown();
    Engine::Routine VerifyAfterSecond();
    void SetResendText(const std::string& text);
    std::string RequestedMobile() const;
    // Whether an answer started under `generation` still has its page on screen.
    bool StillShown(int generation) const;
    Engine::RoutineHandle countdown;
    Engine::RoutineHandle autoVerify;
    bool verifying = false;
    // Moves on each time the page goes off screen; an answer names the one it was asked under.
    int shownGeneration = 0;
};

}  // namespace Kelmir::UI
