// The match controller's joining, registration task, ping loop, cool-down and handlers.
#include "client/match_controller/online_game_controller.h"

#include <utility>

#include "client/match/available.h"
#include "client/match/chat.h"
#include "client/match/client_seed_message.h"
#include "client/match/client_seed_result.h"
#include "client/match/constants.h"
#include "client/match/game_room.h"
#include "client/match/gameover.h"
#include "client/match/move_pawn.h"
#include "client/match/pawn_move.h"
#include "client/match/ping_pong.h"
#include "client/match/player_input.h"
#include "client/match/player_turn.h"
#include "client/match/user_verified.h"
#include "client/shell/app_scene_manager.h"
#include "client/shell/generic_popup.h"
#include "client/ui_toolkit/network_indicator.h"
#include "client/ui_toolkit/tick_clock.h"
#include "engine/core/device.h"
#include "engine/core/log.h"

namespace Kelmir::Ludo::Gameplay::Controller {

using Data::Constants;
using Data::FairDiceRecorder;
using Data::LudoDataManager;
using Engine::Log;
using Extensions::TickClock;

namespace {

// Every broadcast RegisterEvents gives a handler.
constexpr std::string_view HandledBroadcasts[] = {
    Constants::Broadcasts::RoomUpdated, Constants::Broadcasts::PlayerTurn,
    Constants::Broadcasts::PlayerInput, Constants::Broadcasts::PawnMove,
    Constants::Broadcasts::Gameover,    Constants::Broadcasts::Pong,
    Constants::Broadcasts::Chat,        Constants::Broadcasts::Error,
    Constants::Broadcasts::Verified,    Constants::Broadcasts::ClientSeedResult};

std::string Name(std::string_view name) {
    return std::string(name);
}

// Latency as the logs show it: the number with its fraction, as the runtime formats a double.
std::string LatencyText() {
    std::string text = std::to_string(OnlineGameController::latency);
    // Trim the fixed six decimals to what is needed ("12.5", "-1").
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

OnlineGameController::OnlineGameController(const OnlineGameController& other)
    : BaseGameController(other),
      networkManager(other.networkManager),
      RoomId(other.RoomId),
      initData(other.initData),
      isCooldownTime(true) {}

void OnlineGameController::SetLatency(double milliseconds) {
    latency = milliseconds;
    GamePlay::Utilities::NetworkIndicator::Latency = milliseconds;
}

void OnlineGameController::OnEnable() {
    if (auto* socket = networkManager.get()) {
        subscribedTo = socket;
        connectedListener = socket->OnConnected.AddListener([this] { OnConnected(); });
        disconnectedListener = socket->OnDisconnected.AddListener([this] { OnDisconnected(); });
    }
}

void OnlineGameController::OnDisable() {
    if (auto* socket = subscribedTo.get()) {
        socket->OnConnected.RemoveListener(connectedListener);
        socket->OnDisconnected.RemoveListener(disconnectedListener);
    }
    subscribedTo = nullptr;
    // The handlers capture this controller: they leave the socket's table now, whatever outlives
    // whom. Quietly, as the socket may have no connection left to log about.
    if (auto* socket = networkManager.get()) {
        for (std::string_view name : HandledBroadcasts) socket->events.Remove(name);
    }
    // Routines end with the component; nothing held can be released any more.
    registrationTask.Reset();
    pingLoop.Reset();
    releaseTask.Reset();
    held.clear();
}

void OnlineGameController::ReadyForTheGame(Data::Init init) {
    _dataManager = std::make_unique<LudoDataManager>();
    LudoDataManager::SetSelfUserId(init.user_id.str());
    RoomId = init.room_id.str();
    // This client's part of the dice, kept for the whole match. It never travels in Init: it goes
    // out in a record of its own once the service's commitment is here (SendSeedIfDue).
    std::string seed =
        init.client_seed.IsNullOrEmpty() ? FairDiceRecorder::NewClientSeed() : init.client_seed.str();
    init.client_seed = std::string();
    LudoDataManager::BeginDiceRecord(seed);
    if (networkManager)
        networkManager->ConnectToWebsocketServer(init.socket_url.str());
    else
        Log::Error("ReadyForTheGame : the game socket is missing");
    initData = std::move(init);
}

void OnlineGameController::OnConnected() {
    initData.room_id = RoomId;
    seedSentOnConnection = false;
    if (networkManager) networkManager->EmitEvent(Name(Constants::Events::Init), initData);
    // One loop per controller: the previous connection's loop makes way for a fresh one.
    if (pingLoop) StopRoutine(pingLoop);
    pingLoop = StartRoutine(sendPing());
    StartRegistrationTask(0, [this] {
        RegisterEvents();
        // The snapshot the server sent on joining came before the handlers were in place, and with
        // it the commitment the seed waits for: ask for it again while the match has not started.
        if (LudoDataManager::DiceRecord().BeforeStart() && networkManager)
            networkManager->EmitEvent(
                Name(Constants::Events::Available),
                Data::Available(LudoDataManager::RoomUpdateId(), LudoDataManager::RoomId()));
    });
}

void OnlineGameController::OnDisconnected() {
    StartRegistrationTask(1, nullptr);
}

void OnlineGameController::StartRegistrationTask(double delay, std::function<void()> callback) {
    if (registrationTask) StopRoutine(registrationTask);
    registrationTask = StartRoutine(UnRegisterEventsDelayed(delay, std::move(callback)));
}

Engine::Routine OnlineGameController::UnRegisterEventsDelayed(double delay, std::function<void()> callback) {
    if (delay <= 0)
        co_await Engine::NextFrame();
    else
        co_await Engine::WaitForSeconds(delay);
    if (auto* socket = networkManager.get()) {
        for (std::string_view name : HandledBroadcasts) socket->UnregisterEvent(Name(name));
    }
    co_await Engine::WaitForSeconds(0.1);
    if (callback) callback();
}

void OnlineGameController::RegisterEvents() {
    auto* socket = networkManager.get();
    if (!socket) return;
    using B = Constants::Broadcasts;
    socket->RegisterEvent<Data::UserVerified>(Name(B::Verified), [](const Data::UserVerified& verified) {
        LudoDataManager::SetUserVerified(verified);
    });
    socket->RegisterEvent<Data::GameRoom>(Name(B::RoomUpdated), [this](const Data::GameRoom& room) {
        isCooldownTime = true;
        RoomId = room.roomId.str();
        LudoDataManager::SetRoomData(room);
        SendSeedIfDue(room);
        // Each snapshot's timer runs on its own: the first to finish ends the cool-down.
        StartRoutine(invokePostCoolDownTime());
    });
    socket->RegisterEvent<Data::PlayerTurn>(Name(B::PlayerTurn), [this](const Data::PlayerTurn& turn) {
        invokePostCoolDown([this, turn] {
            if (_dataManager) _dataManager->SetTurnData(turn);
        });
    });
    socket->RegisterEvent<Data::PlayerInput>(Name(B::PlayerInput), [this](const Data::PlayerInput& input) {
        invokePostCoolDown([this, input] {
            if (_dataManager) _dataManager->SetInputData(input);
        });
    });
    socket->RegisterEvent<Data::PawnMove>(Name(B::PawnMove), [this](const Data::PawnMove& move) {
        invokePostCoolDown([this, move] {
            if (_dataManager) _dataManager->SetPawnMoveData(move);
        });
    });
    socket->RegisterEvent<Data::Gameover>(Name(B::Gameover), [this](const Data::Gameover& gameover) {
        invokePostCoolDown([this, gameover] {
            if (_dataManager) _dataManager->SetGameoverData(gameover);
            // The match is over: no reconnect, whatever the server does next.
            if (networkManager) networkManager->HardDisconnect();
        });
    });
    socket->RegisterEvent<Data::PingPong>(Name(B::Pong), [](const Data::PingPong& pong) {
        SetLatency(static_cast<double>(TickClock::Now() - pong.sTime) / TickClock::TicksPerMillisecond);
    });
    socket->RegisterEvent<Data::Chat>(Name(B::Chat), [this](const Data::Chat& chat) {
        invokePostCoolDown([chat] { LudoDataManager::SetChatData(chat); });
    });
    socket->RegisterEvent<Data::ClientSeedResult>(
        Name(B::ClientSeedResult), [](const Data::ClientSeedResult& answer) {
            // A refused seed does not count; the match goes on and the check says so at the end.
            if (answer.accepted)
                Log::Info("ClientSeedResult : accepted");
            else
                Log::Warning("ClientSeedResult : " + answer.error.str() + " " + answer.message.str());
        });
    socket->RegisterEvent<Data::Error>(Name(B::Error),
                                       [this](const Data::Error& error) { OnErrorBroadcast(error); });
}

Engine::Routine OnlineGameController::sendPing() {
    for (;;) {
        Log::Info("sendPing : " + LatencyText());
        co_await Engine::WaitForSeconds(5);
        if (networkManager)
            networkManager->EmitEvent(Name(Constants::Events::Ping), Data::PingPong(TickClock::Now()));
    }
}

Engine::Routine OnlineGameController::invokePostCoolDownTime() {
    Log::Info("invokePostCoolDownTime : " + LatencyText());
    co_await Engine::WaitForSeconds(waitForCooldown);
    isCooldownTime = false;
}

void OnlineGameController::invokePostCoolDown(std::function<void()> action) {
    Log::Info("invokePostCoolDownTime : " + LatencyText());
    // A record never overtakes one that is still held, even when the cool-down has just ended.
    if (!Holding() && held.empty()) {
        action();
        return;
    }
    held.push_back(std::move(action));
    if (!releaseTask) releaseTask = StartRoutine(ReleaseHeld());
}

bool OnlineGameController::Holding() const {
    return isCooldownTime || boardCovered;
}

void OnlineGameController::SetBoardCovered(bool covered) {
    boardCovered = covered;
}

Engine::Routine OnlineGameController::ReleaseHeld() {
    while (!held.empty()) {
        co_await Engine::WaitWhile([this] { return Holding(); });
        // Hand over everything held, in arrival order, unless a handler starts a new cool-down.
        while (!held.empty() && !Holding()) {
            auto action = std::move(held.front());
            held.pop_front();
            action();
        }
    }
}

void OnlineGameController::OnErrorBroadcast(const Data::Error& error) {
    if (networkManager) networkManager->HardDisconnect();
    const std::string code = error.error.str();
    const std::string message = error.message.str();
    std::string title = "Error";
    std::string text = message + "\nError Code:" + code;
    if (code == "MATCH_MAKING_TIMEOUT") {
        title = "Timeout";
        text = message;
    }
    auto* templ = UI::Popup::GenericPopup::Instance;
    if (!templ) {
        Log::Error("Error popup : no popup template for " + title + " " + text);
        return;
    }
    if (auto* popup = templ->Build(title, text, false)) {
        popup->SetYesButton("Okay", [] { SceneManagement::AppSceneManager::UnloadLudoGamePlayScene(false); })
            ->ShowPopup(true);
    }
}

void OnlineGameController::LateUpdate() {
    if (!Engine::Device::IsNetworkReachable()) SetLatency(-1);
}

void OnlineGameController::PingAvailable() {
    Log::Warning("SetRoomData :" + std::string(Engine::Json::EnumName(LudoDataManager::roomState())) + " " +
                 std::to_string(LudoDataManager::RoomUpdateId()));
    if (networkManager)
        networkManager->EmitEvent(
            Name(Constants::Events::Available),
            Data::Available(LudoDataManager::RoomUpdateId(), LudoDataManager::RoomId()));
}

void OnlineGameController::SendSeedIfDue(const Data::GameRoom& room) {
    // Once per connection at most, and only while the service has none from this client: a
    // returning client whose seed arrived sends nothing again.
    if (seedSentOnConnection || room.clientSeedReceived || !networkManager) return;
    const auto& dice = LudoDataManager::DiceRecord();
    if (!dice.MaySendSeed()) return;
    seedSentOnConnection = true;
    networkManager->EmitEvent(Name(Constants::Events::ClientSeed),
                              Data::ClientSeedMessage(dice.ClientSeed()));
    LudoDataManager::DiceSeedSent();
}

void OnlineGameController::OnRollDice() {
    if (networkManager) networkManager->EmitEvent(Name(Constants::Events::RollDice));
}

void OnlineGameController::OnChatButton(int index, int from, int to) {
    if (networkManager) networkManager->EmitEvent(Name(Constants::Events::Chat), Data::Chat(index, from, to));
}

void OnlineGameController::OnPawnSelected(int pawnId) {
    if (networkManager) networkManager->EmitEvent(Name(Constants::Events::MovePawn), Data::MovePawn(pawnId));
}

void OnlineGameController::OnLeaveRoom() {
    if (networkManager) networkManager->EmitEvent(Name(Constants::Events::LeaveGame));
    RoomId = "0";
}

}  // namespace Kelmir::Ludo::Gameplay::Controller
