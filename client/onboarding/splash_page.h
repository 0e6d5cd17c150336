// SplashPage: the first page of every run. It gathers the host configuration, the device details
// and the location, fetches the service's start-up data, decides whether the installed version
// must or may be updated, and then either re-validates a stored login or offers the way to the
// login page. Thread safety: main thread only.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "client/backend/data_models/init_data.h"
#include "client/backend/data_models/verify_otp_response.h"
#include "client/shell/ui_page_base.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class SplashPage : public UIPageBase {
    ENGINE_REFS_EXTENDS(SplashPage, UIPageBase, LoaderObject, LoaderText, GetStartedButton)

public:
    using Clock = std::chrono::system_clock;
    enum class UpdateDue { None, Optional, Forced };

    Engine::Ref<Engine::GameObject> LoaderObject;
    Engine::Ref<Engine::Text> LoaderText;
    Engine::Ref<Engine::GameObject> GetStartedButton;

    void Show() override;
    void RefreshData() override;
    void Prepare();
    void OnGetStarted();

    // The version rule: equal to the current version (any letter case) needs nothing; listed as
    // supported is optional, offered only when more than 24 hours passed since `lastPrompt`;
    // anything else is forced.
    static UpdateDue CheckVersion(const Networking::DataModels::InitData& data, const std::string& version,
                                  Clock::time_point lastPrompt, Clock::time_point now);
    // CheckVersion for the running app; an offered optional update stores the prompt time now.
    bool isAppUpdateRequired(const Networking::DataModels::InitData& data);
    void ValidateLogin();
    void processLogin(const std::shared_ptr<Networking::DataModels::VerifyOTPResponse>& data);

    // Builds the page with its layout under `parent`.
    static SplashPage* Create(Engine::GameObject* parent);

protected:
    void Start() override;

private:
    void OnInitAnswer(const std::string& text);
    bool preparing = false;
};

}  // namespace Kelmir::UI
