// UISupportChatListPage: the conversation with the support desk. It loads the conversation, shows
// it in the pooled chat view, fetches older messages at the top and newer ones at the bottom, and
// polls for new ones every five seconds while it is shown (never while one of its requests runs,
// and not at all once hidden). The player sends text with an optional picture from the gallery,
// or switches to e-mail. The message ids held only move outward.
// Thread safety: main thread only; REST answers arrive on it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/shell/ui_page_base.h"
#include "client/support_chat/pooled_chat_view.h"
#include "client/ui_toolkit/gallery_picker.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"

namespace Kelmir::UI::SupportChat {

class UISupportChatListPage : public UIPageBase {
    ENGINE_REFS_EXTENDS(UISupportChatListPage, UIPageBase, messageInput, attachmentButton, ImageHolder,
                        attachImage, pooledChatView, galleryPicker)

public:
    static constexpr double PollSeconds = 5;
    static constexpr const char* PictureOnlyText = "Image from user";
    // Shown when the picked file cannot be read as a picture; nothing is attached then.
    static constexpr const char* PictureUnreadableText =
        "This picture could not be opened. Please choose another one.";
    // Setting: where the e-mail button writes to.
    inline static std::string supportEmail = "support@kelmirludo.example";

    Engine::Ref<Engine::InputField> messageInput;
    Engine::Ref<Engine::GameObject> attachmentButton;
    Engine::Ref<Engine::GameObject> ImageHolder;
    Engine::Ref<Engine::Image> attachImage;
    Engine::Ref<PooledChatView> pooledChatView;
    Engine::Ref<GalleryPicker> galleryPicker;
    int OldestMessageId = 0;
    int LatestMessageId = 0;
    std::optional<std::vector<std::uint8_t>> imageTexture;
    bool loading = false;
    float animationDuration = 0.5f;

    using UIPageBase::Show;
    void Show() override;
    void Hide() override;
    void LoadData(const std::string& mode);
    void ProcessResponse(const std::string& successResponse);
    void ScrollToBottom();
    void ScrollToTop();
    void UpdateMessageIds(int newOld, int newLatest);
    void OnSendButton();
    void OnAttachImageButtonClick();
    void OnAttachImageCancelClick();
    void OnEmailButton();
    void OnBackButton() override;
    bool IsPolling() const { return static_cast<bool>(pollingHandle); }

    // "mailto:" address of the e-mail button.
    static std::string EmailAddressUrl();

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Engine::Routine PollingCycle();
    Engine::Routine ScrollTo(float target);
    void StartPolling();
    void StopPolling();
    void StartScroll(float target);
    void OnPicked(const std::string& path);

    Engine::RoutineHandle pollingHandle;
    Engine::RoutineHandle scrollHandle;
    Engine::ListenerId topListener = 0;
    Engine::ListenerId endListener = 0;
};

}  // namespace Kelmir::UI::SupportChat
