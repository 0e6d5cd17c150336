// The in-app payment web view.
#include "client/host/phone_pe_web_view.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Kelmir::Native {

using Engine::Log;

// Shows a web page over the whole screen on a scene object of its own and takes it down again.
// OpenPaymentPage gets a view from the current host channel, hooks its events up to the log, hands
// it to a holder component and only then loads the address.
void PhonePeWebView::OpenPaymentPage(const std::string& url) {
    auto* channel = HostChannel::Current();
    auto view = channel ? channel->CreateWebView() : nullptr;
    if (!view) {
        Log::Error("WebView error: this device has no web view");
        return;
    }
    auto* object = Engine::GameObject::Create("WebViewObject");
    if (!object) return;
    auto* holder = object->AddComponent<WebViewObject>();
    view->onMessage = [](const std::string& message) { Log::Info("CallFromJS: " + message); };
    view->onError = [](const std::string& message) { Log::Error("WebView error: " + message); };
    view->onFinished = [](const std::string& address) { Log::Info("WebView finished loading: " + address); };
    view->onStarted = [](const std::string& address) { Log::Info("WebView started loading: " + address); };
    view->SetMargins(0, 0, 0, 0);
    view->SetVisibility(true);
    holder->view = std::move(view);
    webView = holder;
    // Loading comes last, after the handlers are set, so its events find them in place. The local
    // pointer was emptied by the move, so the view is reached through the holder.
    holder->view->LoadURL(url);
}

void PhonePeWebView::CloseWebView() {
    if (!webView) return;
    Engine::Destroy(webView->gameObject());
    // Without this reset a second call would go on to destroy the same object again.
    webView = nullptr;
}

}  // namespace Kelmir::Native
