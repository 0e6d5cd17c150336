// BaseGameController: what the board and the match screens talk to when the user acts in a
// match. Every operation does nothing here; OnlineGameController drives a match on a game server.
// The controller of the running gameplay scene registers itself as Instance when it wakes; a
// second one that wakes while the first still lives destroys its own object.
// Ownership: a component of the gameplay scene, destroyed with it. Thread safety: main thread only.
#pragma once

#include "client/match/init.h"
#include "engine/core/component.h"

namespace Kelmir::Ludo::Gameplay::Controller {

class BaseGameController : public Engine::Component {
    ENGINE_REFS(BaseGameController)

public:
    // The one live controller, or null.
    inline static BaseGameController* Instance = nullptr;

    // Kept for completeness of the interface; nothing calls or overrides it.
    virtual void ReadyForTheGame(int roomSize) { (void)roomSize; }
    virtual void ReadyForTheGame(Data::Init initData) { (void)initData; }
    virtual void PingAvailable() {}
    virtual void OnRollDice() {}
    virtual void OnChatButton(int index, int from, int to) {
        (void)index;
        (void)from;
        (void)to;
    }
    virtual void OnPawnSelected(int pawnId) { (void)pawnId; }
    virtual void OnLeaveRoom() {}
    // The matchmaking screen covers the board from its start until it has gone: the game's
    // records wait for the board to show, so no turn clock runs where it cannot be seen.
    virtual void SetBoardCovered(bool covered) { (void)covered; }

protected:
    // Claims Instance (or gives way to the live one), asks for 120 frames per second and keeps
    // the screen awake.
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Kelmir::Ludo::Gameplay::Controller
