// PlayerUI: a player's panel — name, mobile number, entry fee and picture. Every label is
// optional; the matchmaking and result screens use it as it is, the gameplay panels extend it.
// Ownership: a component of its panel object. Thread safety: main thread only.
#pragma once
#include <string>

#include "client/match/user.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Kelmir::Ludo::Gameplay::UI {

class PlayerUI : public Engine::Component {
    ENGINE_REFS(PlayerUI, username, mobileNumber, betAmount, profilePic, computerBadge)

public:
    Engine::Ref<Engine::Text> username;
    Engine::Ref<Engine::Text> mobileNumber;
    Engine::Ref<Engine::Text> betAmount;
    Engine::Ref<Engine::Image> profilePic;
    // Optional: shown while the seat is played by the service (Style::ComputerBadge).
    Engine::Ref<Engine::GameObject> computerBadge;

    // Name, mobile number and picture (through the picture cache) of `user`.
    virtual void SetData(const Data::User& user);
    void SetBetAmount(const std::string& amount);

    // Loads `url` through the picture cache into `target`; the picture handed back is shown
    // whether or not the load succeeded (a failed load hands back the placeholder).
    static void LoadPicture(const std::string& url, Engine::Ref<Engine::Image> target);
};

}  // namespace Kelmir::Ludo::Gameplay::UI
