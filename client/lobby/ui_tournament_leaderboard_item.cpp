// A leaderboard entry's texts, colours and picture.
#include "client/lobby/ui_tournament_leaderboard_item.h"

#include <string>

#include "client/backend/session_manager.h"
#include "client/lobby/tournament_texts.h"
#include "client/ui_toolkit/image_downloader.h"
#include "client/ui_toolkit/int_extension.h"
#include "client/ui_toolkit/sprite_provider.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

namespace Models = Networking::DataModels;
using Kelmir::Extensions::IntExtension;

namespace {

// Writes one ranking entry into the labels its layout supplied, testing each reference so that a
// podium pillar and a list row can share the code. The pooled overload only checks the type and
// forwards to the typed one, which can also be called directly. Ranks below 4 get plain two-line
// texts, and later ranks get one line with colour markup. The entry is kept in `_info`, which a
// late picture download is checked against.
constexpr const char* Sprite = "<size=36><voffset=2><sprite=0/></voffset></size>";
constexpr const char* OwnColour = "<color=#4D3618>";

// Falls back to an empty sprite when there is no provider.
Engine::Sprite Placeholder() {
    auto* provider = SpriteProvider::EnsureInstance();
    return provider ? provider->DefaultPlaceHolder : Engine::Sprite{};
}

}  // namespace

// Gives 0 while the session holds no user.
int UITournamentLeaderboardItem::OwnUserId() {
    const auto& user = Networking::Session::SessionManager::GetInstance().VerifyOTPResponse();
    return user ? user->id : 0;
}

void UITournamentLeaderboardItem::SetData(const std::shared_ptr<Utilities::PoolableBase>& data) {
    if (auto* entry = dynamic_cast<const Models::TournamentLeaderboardItem*>(data.get())) SetData(*entry);
}

void UITournamentLeaderboardItem::SetData(const Models::TournamentLeaderboardItem& entry) {
    _info = entry;
    const bool own = entry.user_id == OwnUserId();
    const bool pending = TournamentTexts::IsStatus(entry.status, "PENDING");
    const std::string points = std::to_string(entry.score) + "pts";
    const std::string ordinal = IntExtension::ConvertToOrdinal(entry.entry_no);
    if (selfBase) selfBase->SetActive(own);
    if (entryCaption) entryCaption->SetActive(true);
    if (entry.rank < 4) {
        // With 150 points and a prize of 500 this is "150pts", then the sprite and 500 on a second
        // line; while the status is pending, only "150pts".
        if (amount) amount->text = points + (pending ? "" : std::string("\n") + Sprite + "  " + entry.amount);
        if (entryNumber) entryNumber->text = ordinal;
        if (username) username->text = entry.username;
    } else {
        if (amount)
            amount->text = std::string("<color=") + (own ? "#4624A1" : "#FFC700") + ">" + points +
                           "</color>" + (pending ? "" : std::string("     ") + Sprite + " " + entry.amount);
        if (entryNumber) entryNumber->text = own ? OwnColour + ordinal : ordinal;
        if (username) username->text = own ? OwnColour + entry.username : entry.username;
        if (entryIcon)
            entryIcon->color = own ? Engine::Gfx::Color::Rgb(0x4D3618) : Engine::Gfx::Color::White();
    }
    if (rankText) rankText->text = std::to_string(entry.rank);
    if (profileImage) {
        // Set before any download, so a recycled row does not keep the previous player's face
        // while loading, or when the new entry has no picture.
        profileImage->sprite = Placeholder();
        if (!entry.profile_pic.empty())
            if (auto* downloader = Networking::Utilities::ImageDownloader::GetInstance()) {
                // The callback may run after this row is gone, so it holds a reference it can test
                // instead of a bare `this`.
                Engine::Ref<UITournamentLeaderboardItem> self(this);
                const std::string url = entry.profile_pic;
                downloader->LoadImageFromURL(
                    url,
                    [self, url](bool, Engine::Sprite sprite) {
                        // A recycled row may show someone else by the time the picture arrives.
                        if (self && self->profileImage && self->_info.profile_pic == url && !sprite.Empty())
                            self->profileImage->sprite = std::move(sprite);
                    },
                    true);
            }
    }
    gameObject()->SetActive(true);
}

void UITournamentLeaderboardItem::Clear() {
    // Emptying the entry also discards a picture still on its way: its address no longer equals
    // the stored, now empty one.
    _info = {};
    for (auto* label : {&entryNumber, &rankText, &amount, &username})
        if (*label) (*label)->text.clear();
    if (profileImage) profileImage->sprite = Placeholder();
    if (selfBase) selfBase->SetActive(false);
    if (entryCaption) entryCaption->SetActive(false);
}

}  // namespace Kelmir::UI
