// A host channel for tests: records every call, optionally has a vibrator and a web view.
#pragma once

#include <string>
#include <vector>

#include "client/host/host_channel.h"

namespace Kelmir::Testing {

// Stands in for the platform side of the bridge and writes down what client code asks of it, so a
// test can compare method names and arguments afterwards. While a fake exists it is the current
// channel, and it hands out a vibrator and web views that record in the same way. Nothing is ever
// answered; a test sends the host's replies itself.
struct RecordedCall {
    std::string method;
    Native::HostArguments args;
};

class FakeHostChannel : public Native::HostChannel {
public:
    struct Service : Native::HostService {
        std::vector<RecordedCall> calls;
        void Call(std::string_view method, const Native::HostArguments& args) override {
            calls.push_back({std::string(method), args});
        }
    };
    // Loads go into the channel's list, not the view's own, so they can still be read after a view
    // is destroyed. The channel must outlive its views.
    struct WebView : Native::HostWebView {
        explicit WebView(std::vector<std::string>* loads) : loads(loads) {}
        void SetMargins(int, int, int, int) override {}
        void SetVisibility(bool) override {}
        void LoadURL(const std::string& url) override { loads->push_back(url); }
        std::vector<std::string>* loads;
    };

    bool hasVibrator = true;
    Service vibrator;
    std::vector<RecordedCall> calls;
    std::vector<std::string> openedUrls;
    std::vector<std::string> webViewLoads;
    int webViewsCreated = 0;

    FakeHostChannel() { SetCurrent(this); }
    ~FakeHostChannel() override { SetCurrent(nullptr); }

    void Call(std::string_view method, const Native::HostArguments& args) override {
        calls.push_back({std::string(method), args});
    }
    Native::HostService* GetSystemService(std::string_view name) override {
        return name == "vibrator" && hasVibrator ? &vibrator : nullptr;
    }
    void OpenURL(const std::string& url) override { openedUrls.push_back(url); }
    std::unique_ptr<Native::HostWebView> CreateWebView() override {
        ++webViewsCreated;
        return std::make_unique<WebView>(&webViewLoads);
    }
};

}  // namespace Kelmir::Testing
