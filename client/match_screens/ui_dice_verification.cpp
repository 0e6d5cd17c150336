// The dice check on the result screen.
#include "client/match_screens/ui_dice_verification.h"

#include <cctype>
#include <cstdio>
#include <string_view>

#include "client/backend/api_manager.h"
#include "client/host/host_channel.h"
#include "client/match/ludo_data_manager.h"
#include "client/shell/ui_toast.h"
#include "client/style/style.h"
#include "engine/core/game_object.h"

namespace Kelmir::Ludo::Gameplay::UI {

using Data::FairDiceCheck;
using Data::LudoDataManager;
namespace Palette = Style::Palette;

namespace {

// A 64-digit hex text in two lines of 32, so it fits the panel at a readable size.
std::string TwoLines(const std::string& hex) {
    // Anything of 32 characters or fewer stays on one line, such as the word "none" that SeedsText
    // passes for a missing value; a 64-digit hash breaks after digit 32.
    if (hex.size() <= 32) return hex;
    return hex.substr(0, 32) + "\n" + hex.substr(32);
}

// The name the stored room gives the user in `seat`.
std::string StoredSeatName(int seat) {
    // With no stored room, or a seat that nobody holds, the result is empty and SeedsText falls
    // back to the seat number.
    const auto room = LudoDataManager::Room();
    if (!room) return "";
    // The lookup takes two steps, because a player entry carries the seat and a user id, while the
    // name is kept in the room's user list under that id.
    for (const auto& player : room->players) {
        if (player.playerId != seat) continue;
        for (const auto& user : room->users)
            if (user.userId == player.userId.str()) return user.username.str();
    }
    return "";
}

}  // namespace

void UIDiceVerification::OnEnable() {
    // Once only: the result screen hides and shows itself, and a second entry would hear twice.
    if (listening) return;
    listening = true;
    LudoDataManager::AddDataListener(this);
}

void UIDiceVerification::OnDestroy() {
    // A component that was never enabled has not joined the store, so there is nothing to leave.
    if (listening) LudoDataManager::RemoveListener(this);
    listening = false;
}

// A match that is starting or under way closes the overlay, so a seeds list left open does not
// cover it.
void UIDiceVerification::OnRoomUpdated(const Data::GameRoom& room) {
    if (room.roomState == Data::RoomState::STARTING || room.roomState == Data::RoomState::STARTED) {
        if (seedsPanel) seedsPanel->SetActive(false);
    }
}

void UIDiceVerification::OnGameover(const Data::Gameover&) {
    const auto& dice = LudoDataManager::DiceRecord();
    // The message itself is not read: the record and its result both come from the store. While
    // the store holds no finished check, the card stays as it was.
    if (!dice.Checked()) return;
    Show(dice.Record(), dice.Result(), LudoDataManager::SelfPlayerId(), StoredSeatName);
}

void UIDiceVerification::Show(const Data::FairDiceRecord& record, const FairDiceCheck::Result& result,
                              int ownSeat, const std::function<std::string(int seat)>& seatName) {
    // Every verdict other than Verified and NoDice gets the same warning look; the difference is
    // told by the headline and the reason.
    const bool verified = result.verdict == FairDiceCheck::Verdict::Verified;
    gameObject()->SetActive(result.verdict != FairDiceCheck::Verdict::NoDice);
    if (seedsPanel) seedsPanel->SetActive(false);
    // Leaving here keeps the earlier texts and the earlier `shown` record, which do not matter
    // while the card is hidden.
    if (result.verdict == FairDiceCheck::Verdict::NoDice) return;
    if (badge) badge->color = verified ? Palette::Success : Palette::Error;
    if (badgeText) badgeText->text = verified ? "\u2713" : "!";
    if (headline) {
        headline->text = result.Headline();
        headline->color = verified ? Palette::TextOnCard : Palette::Error;
    }
    if (detail)
        detail->text = verified ? "Every roll of this match can be checked: all " +
                                      std::to_string(result.rolls) + " follow from the seeds."
                                : result.reason;
    // The test for a missing client has to be made here: PageAddress turns an empty base into
    // "fair-dice", which SeedsText would print as if it were a full address.
    const auto* api = Networking::APIManager::Instance;
    if (seedsText)
        seedsText->text = SeedsText(record, ownSeat, seatName, result.order,
                                    api ? PageAddress(api->BaseURL()) : std::string());
    // The copy is kept for OnCopyLinkButtonClick, which runs later and must link to the same match
    // that the texts describe.
    shown = record;
}

std::string UIDiceVerification::SeedsText(const Data::FairDiceRecord& record, int ownSeat,
                                          const std::function<std::string(int seat)>& seatName,
                                          const std::string& order, const std::string& pageAddress) {
    auto none = [](const std::string& text) { return text.empty() ? std::string("none") : text; };
    // In a player's words: what each seed is for, with the values to copy.
    std::string text =
        "<b>Every roll of this match can be checked.</b>\n\n"
        "<b>The service's promise</b>, a fingerprint of its seed shown before yours went\n" +
        TwoLines(none(record.serverSeedHash.str())) +
        "\n\n<b>The service's seed</b>, revealed after the match\n" +
        TwoLines(none(record.serverSeed.str())) +
        "\n\n<b>The players' seeds</b>, mixed in so nobody chooses the dice alone";
    for (const auto& seed : record.clientSeeds) {
        // The user's own seat wins over any name. `seatName` may be an empty std::function, and
        // calling one throws, so it is tested first.
        std::string who = seed.playerId == ownSeat ? "you" : (seatName ? seatName(seed.playerId) : "");
        // Without a name, seat 2 is listed as "Seat 2 (seat 2): ...".
        if (who.empty()) who = "seat " + std::to_string(seed.playerId);
        std::string value = seed.clientSeed.empty() ? std::string("no seed") : seed.clientSeed.str();
        // A computer's seed is the service's own: it adds nothing the service could not choose.
        if (seed.source.str() == "service") value += " (the service's, for the computer)";
        text += "\nSeat " + std::to_string(seed.playerId) + " (" + who + "): " + value;
    }
    if (!order.empty()) text += "\n\n" + order;
    // A dealt record speaks of dice played from stacks, any other of rolls; the count is the
    // number of recorded dice in both cases.
    text += "\n\n" + std::to_string(record.diceRolls.size()) +
            (record.dealt ? " dice played from the stacks the seeds dealt." : " rolls.") +
            " Check each one on the service's fair-dice page" +
            (pageAddress.empty() ? std::string() : " " + pageAddress) +
            ": Copy link opens it with this match filled in.";
    return text;
}

void UIDiceVerification::OnSeedsButtonClick() {
    if (seedsPanel) seedsPanel->SetActive(true);
}

void UIDiceVerification::OnCloseSeedsButtonClick() {
    if (seedsPanel) seedsPanel->SetActive(false);
}

std::string UIDiceVerification::PageAddress(const std::string& apiBase) {
    std::string base = apiBase;
    // The slash is added first, so that a base ending in "api/v1" and one ending in "api/v1/" both
    // match the prefix below. Either way "host/api/v1" becomes "host/" and then "host/fair-dice".
    if (!base.empty() && base.back() != '/') base += '/';
    // The page stands at the service's root; the REST prefix need not be in what a player reads.
    constexpr std::string_view prefix = "api/v1/";
    // The size test comes first because the subtraction is unsigned and would wrap for a base
    // shorter than the prefix.
    if (base.size() > prefix.size() && base.compare(base.size() - prefix.size(), prefix.size(), prefix) == 0)
        base.erase(base.size() - prefix.size());
    return base + "fair-dice";
}

// The record travels as percent-encoded JSON behind the "#". Browsers keep that part of an address
// to themselves, so the page has to read it in the browser.
std::string UIDiceVerification::PageLink(const Data::FairDiceRecord& record, const std::string& apiBase) {
    std::string encoded;
    // The bytes are taken as unsigned because std::isalnum is undefined for negative values, and a
    // negative char would print more than two hex digits.
    for (unsigned char c : record.ToJson()) {
        // These are the characters a URL may carry unescaped; everything else, UTF-8 bytes
        // included, is escaped byte by byte.
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            // Room for the percent sign, two hex digits and the closing zero: a double quote
            // becomes "%22".
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            encoded += escape;
        }
    }
    return PageAddress(apiBase) + "#record=" + encoded;
}

void UIDiceVerification::OnCopyLinkButtonClick() {
    const auto* api = Networking::APIManager::Instance;
    const std::string link = PageLink(shown, api ? api->BaseURL() : std::string());
    if (auto* host = Native::HostChannel::Current()) host->Call("CopyToClipboard", {link});
    Kelmir::UI::UIToast::ShowSuccess("Link to check the dice copied");
}

}  // namespace Kelmir::Ludo::Gameplay::UI
