// The desktop host's answers.
#include "desktop/desktop_host.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "client/host/host_methods.h"
#include "common/digest.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/net/web_request.h"

// Answers the client's host calls on a desktop. Call picks the branch by method name; short
// answers go back at once as named messages to the receiver, while the waits for a login code, a
// payment outcome or a battery change run on worker threads. Those workers hold copies of what
// they need and share a stop flag with the host, which the destructor raises; the code and payment
// polls also watch a counter that a newer request moves on. The updater instead does its whole
// work inside the call. Web pages go through OpenURL, whichever method asks for them.
extern char** environ;

namespace Kelmir::Desktop {

using Engine::Log;
using Json = nlohmann::json;
using Native::HostMethods;

namespace {

std::string UrlEncode(const std::string& text) {
    std::string out;
    static const char* hex = "0123456789ABCDEF";
    // Read as unsigned so that bytes from 0x80 up give a valid index into the hex table. Letters,
    // digits and four marks pass; another byte becomes a percent sign and two hex digits: the plus
    // of a phone number, 0x2B, turns into %2B, where a bare plus in a query is often read as a
    // space.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

const std::string* TextArg(const Native::HostArguments& args, size_t index) {
    if (index >= args.size()) return nullptr;
    return std::get_if<std::string>(&args[index]);
}

// Sleeps in small steps so that a stop request is seen quickly.
bool SleepUnlessStopped(const std::atomic<bool>& stop, int ms) {
    // Waits in whole steps of 20 ms, so 50 ms takes three steps, about 60 ms. The return value
    // tells the caller whether to go on: false means the host is shutting down.
    for (int waited = 0; waited < ms && !stop.load(); waited += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return !stop.load();
}

}  // namespace

// Records instead of vibrating: the length of each vibrate call is logged and kept in order for
// Vibrations to return.
struct DesktopHost::Vibrator : Native::HostService {
    std::vector<long long> vibrations;
    void Call(std::string_view method, const Native::HostArguments& args) override {
        if (method == "vibrate") {
            long long ms = 0;
            if (!args.empty()) {
                if (auto* v = std::get_if<std::int64_t>(&args[0])) ms = *v;
                if (auto* v = std::get_if<std::int32_t>(&args[0])) ms = *v;
            }
            vibrations.push_back(ms);
            Log::Info("Vibrate " + std::to_string(ms) + " ms");
        } else if (method == "cancel") {
            Log::Info("Vibration cancelled");
        }
    }
};

namespace {

// Opens the page in the system browser; reports started and finished loading.
class DesktopWebView : public Native::HostWebView {
public:
    explicit DesktopWebView(std::function<void(const std::string&)> open) : open(std::move(open)) {}
    // The flag lives in a shared pointer that a posted task also holds, so it can still be read
    // after the view is gone.
    ~DesktopWebView() override { *alive = false; }
    void SetMargins(int, int, int, int) override {}
    void SetVisibility(bool) override {}
    void LoadURL(const std::string& url) override {
        auto token = alive;
        // The callbacks run from the main thread's queue and not inside LoadURL. onFinished
        // follows once the address has been handed over; what the browser does with it is not
        // known here.
        Engine::MainThreadQueue::Post([this, token, url] {
            if (!*token) return;
            if (onStarted) onStarted(url);
            open(url);
            if (*token && onFinished) onFinished(url);
        });
    }

private:
    std::function<void(const std::string&)> open;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace

// vibrator is built from the config member and not from the parameter, which has been moved from
// by then; config therefore has to stay declared before vibrator.
DesktopHost::DesktopHost(DesktopHostConfig configuration)
    : config(std::move(configuration)),
      vibrator(config.hasVibrator ? std::make_unique<Vibrator>() : nullptr) {
    openExternal = [](const std::string& url) {
        // No shell: the address is one argument of xdg-open.
        const char* argv[] = {"xdg-open", url.c_str(), nullptr};
        pid_t pid = 0;
        // The result tells whether the program started, not whether a page opened; the reaping
        // thread throws away xdg-open's exit status. The child gets this process's environment,
        // which it needs to find the desktop session.
        if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
            Log::Warning("The browser could not be opened; open this address by hand: " + url);
            return;
        }
        // Reaped on a side thread so no zombie is left behind.
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    };
}

DesktopHost::~DesktopHost() {
    // The flag goes up before the first join, so the workers wind down side by side. One inside a
    // blocking web request notices the flag when that request returns, and the destructor waits
    // that long.
    stopping->store(true);
    for (auto& worker : workers)
        if (worker.joinable()) worker.join();
}

const std::vector<long long>& DesktopHost::Vibrations() const {
    static const std::vector<long long> none;
    return vibrator ? vibrator->vibrations : none;
}

Native::HostService* DesktopHost::GetSystemService(std::string_view name) {
    if (name == "vibrator") return vibrator.get();
    return nullptr;
}

void DesktopHost::OpenURL(const std::string& url) {
    // rfind at position 0 is a prefix test. Other schemes, file or mailto for instance, stop here
    // instead of reaching xdg-open, which would hand them to some other program.
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        Log::Warning("Only web addresses open in the browser");
        return;
    }
    if (config.headless) {
        Log::Info("Browser (headless, not opened): " + url);
        return;
    }
    Log::Info("Opening in the browser: " + url);
    if (openExternal) openExternal(url);
}

std::unique_ptr<Native::HostWebView> DesktopHost::CreateWebView() {
    // The view gets OpenURL and not openExternal, so the scheme test and the headless mode hold
    // for it too.
    return std::make_unique<DesktopWebView>([this](const std::string& url) { OpenURL(url); });
}

void DesktopHost::Answer(std::string_view method, const std::string& argument) {
    Native::HostMessages::Send(receiverName, std::string(method), argument);
}

// Gives scheme, host and port when the address is plain http on this machine, otherwise an empty
// string: with localhost:8080/api after the scheme the result ends in localhost:8080, while https
// or another host gives nothing. StartOtpPolling uses this to keep the outbox query on the local
// machine.
std::string DesktopHost::LoopbackOrigin(const std::string& url) {
    static const std::string scheme = "http://";
    if (url.rfind(scheme, 0) != 0) return {};
    size_t end = url.find_first_of("/?#", scheme.size());
    std::string authority =
        url.substr(scheme.size(), end == std::string::npos ? std::string::npos : end - scheme.size());
    // Text before an @ is user information and the real host follows it, so localhost:80@other
    // would pass the host test below if it were let through.
    if (authority.find('@') != std::string::npos) return {};
    // The last colon splits off the port, since an IPv6 host has colons of its own: [::1]:8080
    // gives [::1].
    std::string host = authority.substr(0, authority.rfind(':'));
    if (authority.find(':') == std::string::npos) host = authority;
    if (host != "127.0.0.1" && host != "localhost" && host != "[::1]") return {};
    return scheme + authority;
}

void DesktopHost::StartWorker(std::function<void(const std::atomic<bool>&)> work) {
    auto stop = stopping;
    workers.emplace_back([stop, work = std::move(work)] { work(*stop); });
}

void DesktopHost::Call(std::string_view method, const Native::HostArguments& args) {
    if (method == HostMethods::GetBaseConfig) {
        Json out{{"baseUrl", config.baseUrl},
                 {"isLogsEnabled", config.isLogsEnabled},
                 {"environment", config.environment},
                 {"appType", config.appType}};
        Answer(HostMethods::SetBaseConfig, out.dump());
    } else if (method == HostMethods::GetFCMToken) {
        utsname info{};
        std::string system = uname(&info) == 0 ? info.sysname : "unknown";
        std::string machine = uname(&info) == 0 ? info.machine : "unknown";
        Json out{{"platform", "desktop"},    {"brand", system},
                 {"model", machine},         {"device", "desktop"},
                 {"manufacturer", "Kelmir"}, {"udid", Engine::Device::UniqueIdentifier()},
                 {"fcm_token", ""}};
        Answer(HostMethods::DeviceDetailsReceived, out.dump());
    } else if (method == HostMethods::GetUserLocation) {
        if (config.locationDenied) {
            Answer(HostMethods::UserLocationDenied, "denied");
        } else {
            Json out{{"state", config.locationState},
                     {"longitude", config.longitude},
                     {"latitude", config.latitude}};
            Answer(HostMethods::UserLocationReceived, out.dump());
        }
    } else if (method == HostMethods::StartSMSRetrieverClient) {
        StartOtpPolling();
    } else if (method == HostMethods::LaunchWebPaymentView) {
        const std::string* url = TextArg(args, 0);
        LaunchCheckout(url ? *url : std::string());
    } else if (method == HostMethods::InstallApk) {
        const std::string* path = TextArg(args, 1);
        const std::string* sha256 = TextArg(args, 2);
        InstallPackage(path ? *path : std::string(), sha256 ? *sha256 : std::string());
    } else if (method == HostMethods::OpenSupportTicketChat) {
        // The arguments carry the session token: none of them is logged.
        Log::Warning("OpenSupportTicketChat : the desktop has no native support chat; use the support page");
    } else if (method == HostMethods::OpenAppSettings) {
        Log::Warning(
            "OpenAppSettings : on the desktop the location comes from the host configuration "
            "(\"locationDenied\", --location STATE)");
    } else if (method == HostMethods::CopyToClipboard) {
        const std::string* text = TextArg(args, 0);
        clipboard = text ? *text : std::string();
        // Just the length is logged, since copied text can be private.
        Log::Info("CopyToClipboard : " + std::to_string(clipboard.size()) + " characters copied");
    } else if (method == HostMethods::ShareText) {
        // The desktop has no share sheet: the invitation goes to the log for the player to pass on.
        const std::string* link = TextArg(args, 2);
        Log::Info("ShareText : share sheet not available on the desktop; link " +
                  (link ? *link : std::string()));
    } else if (method == HostMethods::GetUserMediaPermission) {
        Log::Info("GetUserMediaPermission : the desktop needs no permission for pictures");
    } else if (method == HostMethods::ObserveBattery) {
        ObserveBattery();
    } else if (method == HostMethods::ObserveKeyboardHeight) {
        Log::Info(
            "ObserveKeyboardHeight : the desktop has no on-screen keyboard to measure; the client's "
            "stand-in height stays");
    } else if (method == HostMethods::ToggleStatusBar) {
        const auto* show = args.empty() ? nullptr : std::get_if<std::int32_t>(&args[0]);
        if (!show) {
            Log::Warning("ToggleStatusBar : expected 1 (show) or 0 (hide)");
            return;
        }
        statusBarShown = *show != 0;
        Log::Info(std::string("ToggleStatusBar : status bar ") + (statusBarShown ? "shown" : "hidden"));
    } else if (method == HostMethods::LogFirebaseAnalytics) {
        const std::string* name = TextArg(args, 2);
        const std::string* data = TextArg(args, 3);
        AppendAnalytics(name ? *name : "", data ? *data : "");
    } else {
        Log::Warning("Desktop host: unknown call " + std::string(method));
    }
}

void DesktopHost::StartOtpPolling() {
    std::string number = verifyingNumber ? verifyingNumber() : std::string();
    std::string origin = LoopbackOrigin(config.baseUrl);
    // Two conditions have to hold: the configuration allows the outbox and the service runs on
    // this machine. Otherwise the player types the code, and no request is made.
    if (!config.devOtpOutbox || origin.empty()) {
        Log::Warning("StartSMSRetrieverClient : no SMS on the desktop; enter the code by hand");
        return;
    }
    if (number.empty()) {
        Log::Warning("StartSMSRetrieverClient : no number is being verified");
        return;
    }
    // A newer request supersedes an older poll.
    int generation = ++*otpGeneration;
    auto current = otpGeneration;
    std::string url = origin + "/dev/otp?mobile=" + UrlEncode(number);
    std::string receiver = receiverName;
    // At least 20 ms between requests, so a zero or negative setting cannot turn the poll into a
    // busy loop.
    int pollMs = std::max(20, config.otpPollMs), timeoutMs = config.otpTimeoutMs;
    StartWorker([=](const std::atomic<bool>& stop) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!stop.load() && current->load() == generation && std::chrono::steady_clock::now() < deadline) {
            auto answer = Engine::Net::WebRequests::GetBlocking(url, {}, 5);
            if (answer.status == 200) {
                // Parsing without exceptions turns a broken body into a value that is not an
                // object; it then counts as no code yet, like a status other than 200, and the
                // loop asks again. The code may be text or a number.
                auto json = Json::parse(answer.body, nullptr, false);
                if (json.is_object() && json.value("success", false) && json.contains("data") &&
                    json["data"].is_object()) {
                    auto otp = json["data"].value("otp", Json());
                    std::string code = otp.is_string()   ? otp.get<std::string>()
                                       : otp.is_number() ? std::to_string(otp.get<long long>())
                                                         : std::string();
                    if (!code.empty()) {
                        Native::HostMessages::Send(receiver, std::string(HostMethods::OTPReceived), code);
                        return;
                    }
                }
            }
            if (!SleepUnlessStopped(stop, pollMs)) return;
        }
        if (!stop.load() && current->load() == generation)
            Log::Warning("StartSMSRetrieverClient : no code arrived; enter it by hand");
    });
}

std::string DesktopHost::ReadBattery(const std::filesystem::path& dir) {
    std::error_code ec;
    std::vector<std::filesystem::path> supplies;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) supplies.push_back(entry.path());
    std::sort(supplies.begin(), supplies.end());  // "the first" is the same one on every read
    // Mains adapters can be listed in the same directory, hence the type test. A battery whose
    // capacity is missing or outside 0 to 100 is passed over for the next one.
    for (const auto& supply : supplies) {
        std::ifstream type(supply / "type");
        std::string kind;
        if (!(type >> kind) || kind != "Battery") continue;
        std::ifstream capacity(supply / "capacity");
        int level = -1;
        if (!(capacity >> level) || level < 0 || level > 100) continue;
        std::ifstream statusFile(supply / "status");
        std::string status;
        statusFile >> status;
        const bool charging = status == "Charging" || status == "Full";
        // Level, scale, charging flag: 83 with Discharging gives 83,100,0 and 100 with Full gives
        // 100,100,1. A status file that cannot be read counts as not charging.
        return std::to_string(level) + ",100," + (charging ? "1" : "0");
    }
    return {};
}

void DesktopHost::ObserveBattery() {
    const std::string first = ReadBattery(config.powerSupplyDir);
    if (first.empty()) {
        Log::Info("ObserveBattery : this machine has no battery to report");
        return;
    }
    Answer("BatteryChanged", first);
    if (observingBattery) return;  // one watcher; a repeated request only gets the reading again
    observingBattery = true;
    const auto dir = config.powerSupplyDir;
    const int pollMs = std::max(20, config.batteryPollMs);
    // last starts as the reading just sent, so the watcher first speaks up when something differs.
    // A failed read is skipped and keeps the old value: 83, nothing, 83 sends no message.
    StartWorker([dir, pollMs, last = first, receiver = receiverName](const std::atomic<bool>& stop) mutable {
        while (SleepUnlessStopped(stop, pollMs)) {
            std::string now = ReadBattery(dir);
            if (now.empty() || now == last) continue;
            last = now;
            Native::HostMessages::Send(receiver, "BatteryChanged", now);
        }
    });
}

std::string DesktopHost::CheckoutStatusUrl(const std::string& checkoutUrl) {
    // Query and fragment go first, then trailing slashes, so /pay/42/?t=1 and /pay/42 both give
    // /pay/42/status.
    std::string base = checkoutUrl.substr(0, checkoutUrl.find_first_of("?#"));
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/status";
}

void DesktopHost::LaunchCheckout(const std::string& url) {
    auto post = [receiver = receiverName](const std::string& status, const std::string& message) {
        Json out{{"message", message}, {"txStatus", status}};
        Native::HostMessages::Send(receiver, std::string(HostMethods::WebViewAddMoneyResponse), out.dump());
    };
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        post("FAILED", url.empty() ? "No checkout address" : "The checkout address is not a web address");
        return;
    }
    if (config.headless)
        Log::Warning("LaunchWebPaymentView : no window; pay the order in a browser at " + url);
    else
        OpenURL(url);
    // The outcome comes from the service, not from the browser: the order's state is asked for
    // until it is final. A newer checkout supersedes this one.
    int generation = ++*checkoutGeneration;
    auto current = checkoutGeneration;
    std::string statusUrl = CheckoutStatusUrl(url);
    int pollMs = std::max(20, config.checkoutPollMs), timeoutMs = config.checkoutTimeoutMs;
    StartWorker([=](const std::atomic<bool>& stop) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!stop.load() && current->load() == generation && std::chrono::steady_clock::now() < deadline) {
            auto answer = Engine::Net::WebRequests::GetBlocking(statusUrl, {}, 10);
            auto json = Json::parse(answer.body, nullptr, false);
            // A 404 is final, as the order is unknown and waiting would not change that; other
            // failures, such as a refused connection, lead to another round.
            if (answer.status == 404) {
                post("FAILED", "The service does not know this order");
                return;
            }
            if (answer.status == 200 && json.is_object() && json.value("success", false) &&
                json.contains("data") && json["data"].is_object()) {
                const Json& data = json["data"];
                // Each field is tested for being text before it is read, as get would throw on
                // another type. An empty or PENDING status means keep asking; another status is
                // passed on as it came.
                std::string status = data.contains("txStatus") && data["txStatus"].is_string()
                                         ? data["txStatus"].get<std::string>()
                                         : std::string();
                std::string message = data.contains("message") && data["message"].is_string()
                                          ? data["message"].get<std::string>()
                                          : std::string();
                if (!status.empty() && status != "PENDING") {
                    // Tested again since the request may have taken a while, in which a newer
                    // checkout can have started or the host begun to stop.
                    if (!stop.load() && current->load() == generation) post(status, message);
                    return;
                }
            }
            // Not final yet, or the service is away for a moment (a restart): ask again.
            if (!SleepUnlessStopped(stop, pollMs)) return;
        }
        // Reached by timeout, by a stop or by a newer checkout; the timeout alone is reported.
        if (!stop.load() && current->load() == generation)
            post("FAILED",
                 "No payment outcome arrived in time; your wallet shows the payment once it is confirmed");
    });
}

std::string DesktopHost::FileSha256(const std::filesystem::path& file) {
    return Digest::FileSha256Hex(file);
}

void DesktopHost::InstallPackage(const std::string& path, const std::string& sha256) {
    // Every outcome is answered, so the update page can say what happened.
    auto answer = [this](const char* status, const std::string& message) {
        Answer(HostMethods::InstallApkResponse, Json{{"status", status}, {"message", message}}.dump());
    };
    // The checks run before anything is written: digest format, file present, SHA-256, file type.
    // A package that fails one is REFUSED; an error while putting it in place is FAILED.
    auto refuse = [&](const std::string& why, const std::string& message) {
        Log::Error("InstallApk : update not installed: " + why);
        answer("REFUSED", message);
    };
    // Hex may be published in capitals while the computed digest is in lower case, so both sides
    // are brought to one form. The cast keeps the argument of tolower within its allowed range.
    auto lower = [](std::string text) {
        for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    const std::string published = lower(sha256);
    const bool isDigest = published.size() == 64 &&
                          std::all_of(published.begin(), published.end(),
                                      [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!isDigest)
        return refuse("the service published no SHA-256 for it",
                      "This update cannot be verified just now. Please try again later.");
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return refuse("no package at " + path, "The downloaded update is missing. Please download it again.");
    std::string actual = FileSha256(path);
    if (actual.empty()) return refuse("the package cannot be read", "The downloaded update cannot be read.");
    // A build may also pin the one package it takes (updateSha256).
    if (actual != published || (!config.updateSha256.empty() && actual != lower(config.updateSha256)))
        return refuse("the package's SHA-256 does not match the published digest",
                      "The downloaded update could not be verified, so it was not installed.");
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    // A file shorter than four bytes leaves zeros in magic and fails the ELF test.
    in.read(magic, 4);
    if (!(magic[0] == 0x7f && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F'))
        return refuse("the package is not a program for this desktop",
                      "This update is not a program for this computer, so it was not installed.");
    auto fail = [&](const std::string& why) {
        Log::Error("InstallApk : update not installed: " + why);
        answer("FAILED", "The update could not be installed: " + why);
    };
    std::filesystem::path target = config.installPath;
    // With no installPath set, the running program replaces itself: on Linux /proc/self/exe links
    // to its file.
    if (target.empty()) target = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (target.empty()) return fail("the program's own path is unknown");
    // Copy beside the target, then rename over it: the old program stays whole until the swap.
    std::filesystem::path staged = target;
    // Beside the target means on the same file system, where rename swaps the name in one step;
    // across file systems it would fail. Renaming also works while the old program runs, as the
    // process keeps its own file open. The mode is set before the swap because the copy takes over
    // the package's permissions, which may lack the execute bit.
    staged += ".update";
    std::filesystem::copy_file(path, staged, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return fail("cannot write " + staged.string() + ": " + ec.message());
    ::chmod(staged.c_str(), 0755);
    std::filesystem::rename(staged, target, ec);
    if (ec) {
        std::filesystem::remove(staged, ec);
        return fail("cannot replace " + target.string());
    }
    Log::Warning("InstallApk : update installed as " + target.string() + "; restart the program to use it");
    answer("INSTALLED", "Update installed. Restart the app to use it.");
}

void DesktopHost::AppendAnalytics(const std::string& eventName, const std::string& eventData) {
    std::filesystem::path file = config.analyticsFile;
    if (file.empty()) file = Engine::Device::DataPath() / "analytics.jsonl";
    std::error_code ec;
    // The error is not looked at here: a directory that could not be made shows as a file that
    // will not open.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::app);
    if (!out) {
        Log::Error("LogFirebaseAnalytics : cannot write " + file.string());
        return;
    }
    std::time_t now = std::time(nullptr);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
    // One JSON object a line, so appending leaves earlier events as they are. eventData stays a
    // string even if it holds JSON: its quotes are escaped.
    out << Json{{"time", stamp}, {"event", eventName}, {"data", eventData}}.dump() << "\n";
}

}  // namespace Kelmir::Desktop
