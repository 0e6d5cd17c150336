// UIDiceVerification: the dice check of a finished match on its result screen — "Dice verified"
// or a warning naming the first roll that does not hold up — and, behind its "Seeds" button, the
// commitment, the revealed server seed and every seat's client seed, so a player can check the
// dice elsewhere too (docs/FAIRNESS.md). Show() takes any record, so the game history can use it.
// Ownership: a component of its card on the result screen; it joins the match state store the
// first time it is enabled and leaves it when destroyed. Thread safety: main thread only.
#pragma once

#include <functional>
#include <string>

#include "client/match/fair_dice_check.h"
#include "client/match/i_ludo_data.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Kelmir::Ludo::Gameplay::UI {

class UIDiceVerification : public Engine::Component, public Data::ILudoData {
    ENGINE_REFS(UIDiceVerification, badge, badgeText, headline, detail, seedsPanel, seedsText)

public:
    Engine::Ref<Engine::Image> badge;
    Engine::Ref<Engine::Text> badgeText;
    Engine::Ref<Engine::Text> headline;
    Engine::Ref<Engine::Text> detail;
    // The overlay with the seeds, opened by the "Seeds" button.
    Engine::Ref<Engine::GameObject> seedsPanel;
    Engine::Ref<Engine::Text> seedsText;

    void OnRoomUpdated(const Data::GameRoom& room) override;
    // The store has checked the dice before it tells anyone of the game over.
    void OnGameover(const Data::Gameover& gameover) override;

    // Shows a check; hides the card when there were no dice to check. `ownSeat` marks the user's
    // own seed (-1: none), `seatName` names the other seats (empty: "Seat N").
    void Show(const Data::FairDiceRecord& record, const Data::FairDiceCheck::Result& result, int ownSeat,
              const std::function<std::string(int seat)>& seatName = {});

    void OnSeedsButtonClick();
    void OnCloseSeedsButtonClick();
    // Copies the address of the service's fair dice page with this match's record in it, so the
    // dice can be checked again in any browser.
    void OnCopyLinkButtonClick();

    // The fair dice page of the service at `apiBase` (the REST base address) holding `record`.
    static std::string PageLink(const Data::FairDiceRecord& record, const std::string& apiBase);
    // The page's own address, as a player would type it: at the service's root, beside the REST
    // prefix the client's base address carries.
    static std::string PageAddress(const std::string& apiBase);

    // The seeds as the overlay lists them (rich text), with what the order of the messages proved
    // (`order`, empty when unknown: the history page).
    // `pageAddress` (empty: left out) is where the player can check the rolls.
    static std::string SeedsText(const Data::FairDiceRecord& record, int ownSeat,
                                 const std::function<std::string(int seat)>& seatName,
                                 const std::string& order = {}, const std::string& pageAddress = {});

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    bool listening = false;
    Data::FairDiceRecord shown;
};

}  // namespace Kelmir::Ludo::Gameplay::UI
