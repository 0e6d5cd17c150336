// The support chat page: loading, polling, paging, sending and the picture attachment.
#include "client/support_chat/ui_support_chat_list_page.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "client/backend/api_manager.h"
#include "client/backend/data_models/root_response.h"
#include "client/backend/data_models/support_messages_request.h"
#include "client/backend/data_models/support_messages_response.h"
#include "client/host/host_channel.h"
#include "client/host/native_platform_communicator.h"
#include "client/shell/main_view_controller.h"
#include "client/shell/ui_toast.h"
#include "client/ui_toolkit/image_downloader.h"
#include "client/ui_toolkit/keyboard_input_field_manager.h"
#include "client/ui_toolkit/string_extension.h"
#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gfx/image.h"

namespace Kelmir::UI::SupportChat {

using Engine::Log;
namespace Models = Networking::DataModels;

namespace {

// Runs the support conversation: it fetches messages, hands them to the pooled view, and sends
// text with an optional picture. OldestMessageId and LatestMessageId bound what is held, and both
// at 0 mean that nothing has been loaded. LoadData lets one fetch run at a time through the
// loading flag; answers to fetches and sends alike end in ProcessResponse, which starts the next
// polling wait. Callbacks hold a Ref to the page and check it, as they may arrive after the page
// is gone.
std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// URL escaping with every space as "%20" (never "+").
std::string Escape(const std::string& text) {
    std::string out;
    // Unsigned, because isalnum must not be given a negative value and a byte has to print as
    // exactly two digits. An e with an acute accent in UTF-8 becomes %C3%A9.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two hex digits and the terminator.
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", c);
            out += code;
        }
    }
    return out;
}

}  // namespace

// The id checks keep paging quiet until a first load has set both ids. The view repeats its events
// while the content moves; LoadData drops the repeats while a request is running.
void UISupportChatListPage::Start() {
    if (!pooledChatView) return;
    Engine::Ref<UISupportChatListPage> self(this);
    topListener = pooledChatView->OnReachingTop.AddListener([self] {
        if (self && self->OldestMessageId != 0 && self->LatestMessageId != 0) self->LoadData("old");
    });
    endListener = pooledChatView->OnReachingEnd.AddListener([self] {
        if (self && self->OldestMessageId != 0 && self->LatestMessageId != 0) self->LoadData("new");
    });
}

void UISupportChatListPage::OnDestroy() {
    if (pooledChatView) {
        pooledChatView->OnReachingTop.RemoveListener(topListener);
        pooledChatView->OnReachingEnd.RemoveListener(endListener);
    }
}

void UISupportChatListPage::Show() {
    UIPageBase::Show();
    ResetContainerMargins();
    // With both ids at 0, the next answer counts as a first load, which replaces the list instead
    // of adding to it.
    OldestMessageId = 0;
    LatestMessageId = 0;
    loading = false;
    if (pooledChatView) pooledChatView->ClearData();
    LoadData("new");
}

void UISupportChatListPage::Hide() {
    ResetContainerMargins();
    UIPageBase::Hide();
    if (auto* keyboard = Utilities::KeyboardInputFieldManager::Instance) keyboard->CloseKeyboard();
}

void UISupportChatListPage::OnDisable() {
    UIPageBase::OnDisable();
    // Routines end with the page; the handles must not claim a cycle still runs.
    pollingHandle = {};
    scrollHandle = {};
}

void UISupportChatListPage::OnBackButton() {
    if (auto* controller = MainViewController::Instance)
        controller->HideTopPage();
    else
        Hide();
}

// Asks for messages relative to the ids held: "new" for later ones, "old" for earlier ones. A call
// while another request runs is dropped, not queued.
void UISupportChatListPage::LoadData(const std::string& mode) {
    if (loading) return;
    auto* api = Networking::APIManager::Instance;
    if (!api) {
        Log::Error("GetSupportMessages : no REST client");
        return;
    }
    loading = true;
    // The wait starts afresh once this request has been answered or has failed.
    StopPolling();
    Models::SupportMessagesRequest request;
    request.mode = mode;
    request.older_id = OldestMessageId;
    request.latest_id = LatestMessageId;
    Engine::Ref<UISupportChatListPage> self(this);
    api->GetSupportMessages(
        request,
        [self](const std::string& body) {
            if (!self) return;
            self->ProcessResponse(body);
            self->loading = false;
        },
        [self](const std::string& message) {
            Log::Error("GetSupportMessages failed : " + message);
            if (!self) return;
            self->loading = false;
            // A failed fetch is tried again by the next poll.
            self->StartPolling();
        });
}

// Takes the answers of fetches and of sends. Each way out calls StartPolling; a path added without
// it would end the automatic updates until something else loads.
void UISupportChatListPage::ProcessResponse(const std::string& successResponse) {
    auto answer = Models::RootResponse<Models::SupportMessagesResponse>::FromJson(successResponse);
    if (!answer || !answer->success || !answer->data) {
        if (answer)
            Log::Info(std::string("Success: status = ") + (answer->success ? "True" : "False") +
                      " err =" + answer->err_code + "  message = " + answer->msg);
        else
            Log::Error("Support messages : the answer could not be read");
        StartPolling();
        return;
    }
    const auto& data = *answer->data;
    const auto& messages = data.messages;
    // First load. An empty conversation leaves both ids at 0, so the next poll is handled as a
    // first load again.
    if (OldestMessageId == 0 && LatestMessageId == 0) {
        if (!messages.empty()) {
            // Sorted, so the ids are right whatever order the service used.
            auto [low, high] = std::minmax_element(messages.begin(), messages.end(),
                                                   [](const auto& a, const auto& b) { return a.id < b.id; });
            OldestMessageId = low->id;
            LatestMessageId = high->id;
            if (pooledChatView) pooledChatView->LoadData(messages);
            // After LoadData, which puts the view at its top.
            ScrollToBottom();
        }
        StartPolling();
        return;
    }
    // The mode in the answer decides, not the one that was asked for, so answers to sends fit in
    // here too.
    if (Extensions::StringExtension::EqualsIgnoreCase(data.mode, "new")) {
        if (pooledChatView) pooledChatView->AppendData(messages);
    } else if (Extensions::StringExtension::EqualsIgnoreCase(data.mode, "old")) {
        if (pooledChatView) pooledChatView->PrependData(messages);
    } else {
        StartPolling();
        return;
    }
    if (!messages.empty()) {
        auto [low, high] = std::minmax_element(messages.begin(), messages.end(),
                                               [](const auto& a, const auto& b) { return a.id < b.id; });
        UpdateMessageIds(low->id, high->id);
    }
    StartPolling();
}

// With 40 to 60 held, an older page of 20 to 39 only lowers the oldest id to 20 and the view stays
// put. New messages 61 to 63 raise the latest id to 63 and scroll to the bottom.
void UISupportChatListPage::UpdateMessageIds(int newOld, int newLatest) {
    if (LatestMessageId < newLatest) {
        LatestMessageId = newLatest;
        ScrollToBottom();
    }
    if (newOld < OldestMessageId) OldestMessageId = newOld;
}

void UISupportChatListPage::StartPolling() {
    // Only while shown: an answer that arrives after hiding starts nothing.
    if (!IsActiveAndEnabled()) return;
    // Ends a wait that is already running, so there is one cycle at a time.
    StopPolling();
    pollingHandle = StartRoutine(PollingCycle());
}

void UISupportChatListPage::StopPolling() {
    if (pollingHandle) StopRoutine(pollingHandle);
    pollingHandle = {};
}

Engine::Routine UISupportChatListPage::PollingCycle() {
    while (true) {
        co_await Engine::WaitForSeconds(PollSeconds);
        // A poll that finds a request running waits another round.
        if (!loading) {
            // The cycle ends with its request, and the answer or failure starts the next one. The
            // interval therefore counts from the end of a request, and slow answers do not pile
            // up.
            LoadData("new");
            co_return;
        }
    }
}

void UISupportChatListPage::ScrollToBottom() {
    // In normalized scroll positions 0 is the bottom and 1 the top.
    StartScroll(0);
}

void UISupportChatListPage::ScrollToTop() {
    StartScroll(1);
}

void UISupportChatListPage::StartScroll(float target) {
    if (!IsActiveAndEnabled() || !pooledChatView || !pooledChatView->scrollRect) return;
    // Two animations running together would pull the content to different places.
    if (scrollHandle) StopRoutine(scrollHandle);
    scrollHandle = StartRoutine(ScrollTo(target));
}

// Moves in a straight line over animationDuration: from 0.8 to 0, half the time gives 0.4. As the
// position is normalized, the animation still ends at the bottom when the content grows on the
// way.
Engine::Routine UISupportChatListPage::ScrollTo(float target) {
    auto* scroll = pooledChatView ? pooledChatView->scrollRect.get() : nullptr;
    if (!scroll) co_return;
    const float start = scroll->verticalNormalizedPosition();
    const double begin = Engine::Time::CurrentTime();
    while (true) {
        co_await Engine::NextFrame();
        // Checked after each wait, since the view may have been destroyed in the meantime.
        if (!pooledChatView || !pooledChatView->scrollRect) co_return;
        // A duration of zero or less counts as finished, which avoids the division and jumps to
        // the target after one frame.
        float fraction =
            animationDuration <= 0
                ? 1
                : std::clamp(static_cast<float>((Engine::Time::CurrentTime() - begin) / animationDuration),
                             0.0f, 1.0f);
        if (fraction >= 1) break;
        pooledChatView->scrollRect->SetVerticalNormalizedPosition(start + (target - start) * fraction);
    }
    pooledChatView->scrollRect->SetVerticalNormalizedPosition(target);
}

void UISupportChatListPage::OnSendButton() {
    if (!messageInput) return;
    const std::string text = Trim(messageInput->text());
    if (text.empty()) return;
    auto* api = Networking::APIManager::Instance;
    if (!api) {
        Log::Error("SendSupportMessage : no REST client");
        return;
    }
    // The answer or the failure of the send starts polling again.
    StopPolling();
    Networking::APIManager::Bytes attachment = imageTexture.value_or(Networking::APIManager::Bytes{});
    // Text, picture and preview are copied before the input is cleared below, because the
    // callbacks need them later.
    const std::optional<Networking::APIManager::Bytes> picture = imageTexture;
    const Engine::Sprite preview = attachImage ? attachImage->sprite : Engine::Sprite{};
    Engine::Ref<UISupportChatListPage> self(this);
    // A message the service refused or the line lost is given back to the input, with its picture
    // (when the player has not started another), and the reason shown: nothing is lost without a
    // word.
    auto giveBack = [self, text, picture, preview](const std::string& reason) {
        // Comes before the check of the page, so the player learns of the failure even after
        // leaving the chat.
        UIToast::ShowError(reason);
        if (!self) return;
        // Only into an empty input, so that anything typed since then is kept.
        if (self->messageInput && self->messageInput->text().empty()) self->messageInput->SetText(text);
        if (picture && !self->imageTexture) {
            self->imageTexture = picture;
            if (self->attachImage) self->attachImage->sprite = preview;
            if (self->ImageHolder) self->ImageHolder->SetActive(true);
        }
    };
    api->SendSupportMessage(
        attachment, text, LatestMessageId,
        [self, giveBack](const std::string& body) {
            auto answer = Models::RootResponse<>::FromJson(body);
            if (answer && !answer->success)
                giveBack(answer->msg.empty() ? std::string("Your message could not be sent") : answer->msg);
            // Called for a refused message too: ProcessResponse then adds nothing to the list but
            // restarts polling.
            if (self) self->ProcessResponse(body);
        },
        [self, giveBack](const std::string& message) {
            Log::Error("SendSupportMessage failed : " + message);
            giveBack("Your message could not be sent. Please try again.");
            if (self) self->StartPolling();
        });
    messageInput->SetText("");
    OnAttachImageCancelClick();
    if (auto* keyboard = Utilities::KeyboardInputFieldManager::Instance) keyboard->ClearKeyboard();
}

void UISupportChatListPage::OnAttachImageButtonClick() {
    // One picker at a time; a tap while it is open does nothing.
    if (!galleryPicker || galleryPicker->IsBusy()) return;
    Native::NativePlatformCommunicator::GetUserMediaPermission();
    Engine::Ref<UISupportChatListPage> self(this);
    galleryPicker->Pick([self](const std::string& path) {
        if (self) self->OnPicked(path);
    });
}

void UISupportChatListPage::OnPicked(const std::string& path) {
    if (path.empty()) return;  // cancelled
    auto* downloader = Networking::Utilities::ImageDownloader::GetInstance();
    if (!downloader) return;
    Engine::Ref<UISupportChatListPage> self(this);
    // The loader that reports the real outcome: a picture that cannot be read must not go out as
    // the placeholder that the sprite route would hand back in its place.
    downloader->LoadTextureFromURL(
        "file://" + path,
        [self](bool ok, Networking::Utilities::ImageDownloader::Texture texture) {
            if (!self) return;
            // Also drops a picture attached earlier, so the preview and the bytes to send stay in
            // step.
            auto refuse = [&self] {
                self->OnAttachImageCancelClick();
                UIToast::ShowError(PictureUnreadableText);
            };
            if (!ok || !texture) {
                refuse();
                return;
            }
            // The picture goes out as PNG whatever format the file had. It has to be encoded
            // before the texture is moved into the preview sprite below.
            self->imageTexture = texture->EncodePng();
            if (self->imageTexture->empty()) {
                refuse();
                return;
            }
            if (self->attachImage) self->attachImage->sprite = Engine::Sprite::FromImage(std::move(texture));
            if (self->ImageHolder) self->ImageHolder->SetActive(true);
            // OnSendButton sends nothing while the input is empty, so a picture needs a text to go
            // with it.
            if (self->messageInput) self->messageInput->SetText(PictureOnlyText);
        },
        true);
}

// Used after a send and for an unreadable picture as well. It touches only the attachment;
// OnSendButton clears the text itself.
void UISupportChatListPage::OnAttachImageCancelClick() {
    if (attachImage) attachImage->sprite = {};
    imageTexture.reset();
    if (ImageHolder) ImageHolder->SetActive(false);
}

std::string UISupportChatListPage::EmailAddressUrl() {
    // Subject and body are escaped because they contain spaces: the subject becomes
    // Ludo%20Velmora%20Query.
    return "mailto:" + supportEmail + "?subject=" + Escape("Ludo Velmora Query") +
           "&body=" + Escape("Please write your message here...");
}

void UISupportChatListPage::OnEmailButton() {
    if (auto* host = Native::HostChannel::Current())
        host->OpenURL(EmailAddressUrl());
    else
        Log::Error("OnEmailButton : no mail client");
}

void UISupportChatListPage::Update() {
    UIPageBase::Update();
    // Checked each frame, so it also follows text set by code: attaching a picture fills the input
    // and thereby hides the button.
    if (attachmentButton && messageInput) attachmentButton->SetActive(messageInput->text().empty());
}

}  // namespace Kelmir::UI::SupportChat
