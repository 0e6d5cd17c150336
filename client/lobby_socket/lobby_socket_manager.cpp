// The lobby socket: the wait for the init data, the connection's steps and the snapshot handler.
#include "client/lobby_socket/lobby_socket_manager.h"

#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "client/backend/data_models/lobby_init.h"
#include "client/backend/session_manager.h"
#include "client/match/constants.h"
#include "client/match/ping_pong.h"
#include "client/ui_toolkit/main_thread_dispatcher.h"
#include "client/ui_toolkit/tick_clock.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"

namespace Kelmir::Networking::Lobby {

using Engine::Log;
using Extensions::TickClock;
using Ludo::Data::Constants;
using Session::SessionManager;

namespace {

constexpr double InitPollSeconds = 0.1;
// How long a frame waits for the worker to look at the previous frame. It only keeps the worker
// in step with the frames; a busy machine simply lets it fall a frame behind.
constexpr auto WorkerCatchUp = std::chrono::milliseconds(20);

std::string LatencyText(double latency) {
    std::string text = std::to_string(latency);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

// What the main thread tells the worker each frame, and how far the worker got.
struct LobbySocketManager::InitWait {
    std::mutex mutex;
    std::condition_variable changed;
    bool stop = false;
    bool done = false;
    std::uint64_t published = 0;
    std::uint64_t handled = 0;
    double now = 0;
    bool initDataPresent = false;
    // Main thread only: the manager the queued connect is for, cleared when the wait stops.
    LobbySocketManager* owner = nullptr;
    std::thread worker;
};

LobbySocketManager::LobbySocketManager(const LobbySocketManager& other)
    : Engine::Component(other), networkManager(other.networkManager), latency(other.latency) {}

LobbySocketManager::~LobbySocketManager() {
    StopInitWait();
}

Utilities::ListenerList<ILobbyData>& LobbySocketManager::Listeners() {
    static Utilities::ListenerList<ILobbyData> list("LobbySocketManager");
    return list;
}

void LobbySocketManager::AddDataListener(ILobbyData* listener) {
    Listeners().Add(listener);
}
void LobbySocketManager::RemoveListener(ILobbyData* listener) {
    Listeners().Remove(listener);
}
void LobbySocketManager::ClearAllListeners() {
    Listeners().Clear();
}
std::size_t LobbySocketManager::DataListenerCount() {
    return Listeners().Count();
}

void LobbySocketManager::OnEnable() {
    if (auto* socket = networkManager.get()) {
        connectedListener = socket->OnConnected.AddListener([this] { OnConnected(); });
        disconnectedListener = socket->OnDisconnected.AddListener([this] { OnDisconnected(); });
    } else {
        Log::Error("LobbySocketManager : the lobby socket is missing");
    }
    StartInitWait();
}

void LobbySocketManager::OnDisable() {
    StopInitWait();
    if (auto* socket = networkManager.get()) {
        socket->OnConnected.RemoveListener(connectedListener);
        socket->OnDisconnected.RemoveListener(disconnectedListener);
        socket->HardDisconnect();
    }
    connectedListener = disconnectedListener = 0;
    // Routines stop with the component; forget their handles.
    registrationTask.Reset();
    pingLoop.Reset();
}

void LobbySocketManager::OnDestroy() {
    StopInitWait();
}

void LobbySocketManager::Update() {
    PublishFrame();
}

void LobbySocketManager::StartInitWait() {
    StopInitWait();
    auto wait = std::make_shared<InitWait>();
    wait->now = Engine::Time::UnscaledTime();
    wait->initDataPresent = SessionManager::GetInstance().InitData() != nullptr;
    wait->published = 1;
    wait->owner = this;
    wait->worker = std::thread([wait] {
        std::unique_lock lock(wait->mutex);
        double nextCheck = -std::numeric_limits<double>::infinity();
        for (;;) {
            wait->changed.wait(lock, [&] { return wait->stop || wait->handled != wait->published; });
            if (wait->stop) return;
            wait->handled = wait->published;
            if (wait->now >= nextCheck) {
                if (wait->initDataPresent) {
                    // `owner` is read by the queued action, on the main thread.
                    auto connected = Extensions::MainThreadDispatcher::RunOnMainThread([wait] {
                        if (auto* manager = wait->owner; manager && manager->IsActiveAndEnabled())
                            manager->ConnectToLobby();
                    });
                    wait->done = true;
                    wait->changed.notify_all();
                    // Wait until the connect has run; give up when the component goes away.
                    while (!wait->stop) {
                        lock.unlock();
                        bool ran =
                            connected.wait_for(std::chrono::milliseconds(5)) == std::future_status::ready;
                        lock.lock();
                        if (ran) return;
                    }
                    return;
                }
                nextCheck = wait->now + InitPollSeconds;
            }
            wait->changed.notify_all();
        }
    });
    initWait = std::move(wait);
    PublishFrame();
}

void LobbySocketManager::PublishFrame() {
    auto wait = initWait;
    if (!wait) return;
    std::unique_lock lock(wait->mutex);
    if (wait->done) return;
    wait->changed.wait_for(lock, WorkerCatchUp,
                           [&] { return wait->done || wait->handled == wait->published; });
    if (wait->done) return;
    wait->now = Engine::Time::UnscaledTime();
    wait->initDataPresent = SessionManager::GetInstance().InitData() != nullptr;
    ++wait->published;
    wait->changed.notify_all();
}

void LobbySocketManager::StopInitWait() {
    auto wait = std::move(initWait);
    initWait.reset();
    if (!wait) return;
    wait->owner = nullptr;
    {
        std::lock_guard lock(wait->mutex);
        wait->stop = true;
    }
    wait->changed.notify_all();
    if (wait->worker.joinable()) wait->worker.join();
}

void LobbySocketManager::ConnectToLobby() {
    const auto& init = SessionManager::GetInstance().InitData();
    if (!init || !networkManager) return;
    // Disabling hung up for good; a lobby shown again keeps its socket up until it is hidden.
    networkManager->shouldReconnect = true;
    networkManager->ConnectToWebsocketServer(init->lobby_url);
}

void LobbySocketManager::OnConnected() {
    if (!networkManager) return;
    DataModels::LobbyInit init;
    init.token = SessionManager::GetInstance().AuthToken();
    // The socket masks "token" in every frame it logs.
    networkManager->EmitEvent(std::string(Constants::Events::Init), init);
    // One loop per manager: a reconnect replaces the previous loop rather than adding another.
    if (pingLoop) StopRoutine(pingLoop);
    pingLoop = StartRoutine(sendPing());
    StartRegistrationTask(0, true);
}

void LobbySocketManager::OnDisconnected() {
    StartRegistrationTask(1, false);
}

void LobbySocketManager::StartRegistrationTask(double delay, bool registerAfter) {
    if (registrationTask) StopRoutine(registrationTask);
    registrationTask = StartRoutine(UnRegisterEventsDelayed(delay, registerAfter));
}

Engine::Routine LobbySocketManager::UnRegisterEventsDelayed(double delay, bool registerAfter) {
    if (delay <= 0)
        co_await Engine::NextFrame();
    else
        co_await Engine::WaitForSeconds(delay);
    if (auto* socket = networkManager.get()) {
        socket->UnregisterEvent(std::string(Constants::Broadcasts::LobbyData));
        socket->UnregisterEvent(std::string(Constants::Broadcasts::Pong));
    }
    if (!registerAfter) co_return;
    co_await Engine::WaitForSeconds(0.1);
    RegisterEvents();
}

void LobbySocketManager::RegisterEvents() {
    auto* socket = networkManager.get();
    if (!socket) return;
    socket->RegisterEvent<DataModels::LobbyData>(
        std::string(Constants::Broadcasts::LobbyData), [](const DataModels::LobbyData& data) {
            auto& session = SessionManager::GetInstance();
            session.SetLobbyData(std::make_shared<DataModels::LobbyData>(data));
            // The session's copy is the one every listener sees, even if one of them stores it.
            auto snapshot = session.LobbyData();
            Listeners().ForEach([&](ILobbyData& listener) { listener.OnLobbyData(*snapshot); });
        });
    socket->RegisterEvent<Ludo::Data::PingPong>(
        std::string(Constants::Broadcasts::Pong), [this](const Ludo::Data::PingPong& pong) {
            latency = static_cast<double>(TickClock::Now() - pong.sTime) / TickClock::TicksPerMillisecond;
        });
}

Engine::Routine LobbySocketManager::sendPing() {
    for (;;) {
        Log::Info("sendPing : " + LatencyText(latency));
        co_await Engine::WaitForSeconds(5);
        if (networkManager)
            networkManager->EmitEvent(std::string(Constants::Events::Ping),
                                      Ludo::Data::PingPong(TickClock::Now()));
    }
}

}  // namespace Kelmir::Networking::Lobby
