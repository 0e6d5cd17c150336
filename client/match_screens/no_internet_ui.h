// NoInternetUI: the overlay the game socket shows while it reconnects. Each time it appears it
// tells the user the connection is lost and offers to wait or to give up the match.
// Ownership: a component of the overlay object (the socket's NoInternetUI). Thread safety: main
// thread only.
#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace Kelmir::Ludo::Gameplay::UI {

class NoInternetUI : public Engine::Component {
    ENGINE_REFS(NoInternetUI, AlertPopup, ReconnectingPopup)

public:
    Engine::Ref<Engine::GameObject> AlertPopup;
    Engine::Ref<Engine::GameObject> ReconnectingPopup;

    void OnRetryButton();
    void OnQuitButton();

protected:
    void OnEnable() override;
};

}  // namespace Kelmir::Ludo::Gameplay::UI
