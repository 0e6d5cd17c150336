// PhonePeWebView: opens a payment page in an embedded full-screen web view and closes it again.
// The view reports nothing to the rest of the client; its events are only logged.
// Thread safety: main thread only.
#pragma once

#include <memory>
#include <string>

#include "client/host/host_channel.h"
#include "engine/core/component.h"

namespace Kelmir::Native {

// Keeps one open web view alive on its own scene object.
class WebViewObject : public Engine::Component {
    ENGINE_REFS(WebViewObject)

public:
    WebViewObject() = default;
    WebViewObject(const WebViewObject&) : Component() {}
    std::unique_ptr<HostWebView> view;
};

class PhonePeWebView : public Engine::Component {
    ENGINE_REFS(PhonePeWebView)

public:
    // A new web view object over the whole screen, loading `url`. An open one is forgotten (it
    // stays until its object goes away).
    void OpenPaymentPage(const std::string& url);
    // Destroys the open web view's object; nothing when none is open.
    void CloseWebView();

    WebViewObject* OpenView() const { return webView.get(); }

private:
    Engine::Ref<WebViewObject> webView;
};

}  // namespace Kelmir::Native
