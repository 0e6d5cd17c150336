// MatchMakingScreen: the first screen of a match. It starts the match controller with the join
// record built from the session's start data, shows the wallet balance and the entry fee, then
// the user and the opponent as they enter the room (every player, for a room of more than two
// seats), and animates away once the match is found.
// Ownership: a component of the screen object of the gameplay scene; while enabled it listens to
// the match state store and to the sockets. Thread safety: main thread only.
#pragma once
#include <vector>

#include "client/match/i_ludo_data.h"
#include "client/match/init.h"
#include "client/match_screens/player_ui.h"
#include "client/socket/i_websocket_listener.h"
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace Kelmir::Ludo::Gameplay::UI {

class MatchMakingScreen : public Engine::Component,
                          public Data::ILudoData,
                          public Networking::IWebsocketListener {
    ENGINE_REFS(MatchMakingScreen, animator, _selfPlayer, _opponentPlayer, _infoText, _walletAmountText,
                battlePanel, tournamentPanel, _tournamentPlayer, seatsPanel, _seatPlayers)

public:
    Engine::Ref<Engine::Animator> animator;
    Engine::Ref<PlayerUI> _selfPlayer;
    Engine::Ref<PlayerUI> _opponentPlayer;
    Engine::Ref<Engine::Text> _infoText;
    Engine::Ref<Engine::Text> _walletAmountText;
    Engine::Ref<Engine::GameObject> battlePanel;
    Engine::Ref<Engine::GameObject> tournamentPanel;
    Engine::Ref<PlayerUI> _tournamentPlayer;
    // The layout of a room of more than two seats: one panel a player, the user first, then the
    // others as the room lists them.
    Engine::Ref<Engine::GameObject> seatsPanel;
    std::vector<Engine::Ref<PlayerUI>> _seatPlayers;

    // The join record of the session's start data and signed-in user.
    static Data::Init BuildInitData();

    void OnRoomUpdated(const Data::GameRoom& room) override;
    void OnConnected() override {}
    void OnDisconnected() override {}
    // The end of the found animation: the screen goes.
    void HideAnimEnded();

protected:
    // Whether the room about to be joined is played on more than two seats.
    bool SeatsLayout() const;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
};

}  // namespace Kelmir::Ludo::Gameplay::UI
