// A leaderboard standing.
#include "client/lobby/ui_app_leaderboard_item.h"

#include "client/ui_toolkit/image_downloader.h"
#include "client/ui_toolkit/sprite_provider.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

// Fills the labels from one record, puts up the placeholder picture and swaps in the downloaded
// one when it arrives. Pooled rows come in through the shared-pointer overload, which forwards
// here. SetData and Clear both advance pictureRequest, so a picture asked for on behalf of an
// earlier record cannot land on an item that has moved on.
void UIAppLeaderboardItem::SetData(const Networking::DataModels::LeaderboardItemInfo& info) {
    _info = info;
    if (amount) amount->text = "<size=36><voffset=15><sprite=0/></voffset></size> " + info.amount;
    if (rankText) rankText->text = info.rank <= 0 ? "-" : std::to_string(info.rank);
    if (username) username->text = info.username;
    const int request = ++pictureRequest;
    if (profileImage) {
        profileImage->sprite = SpriteProvider::EnsureInstance()->DefaultPlaceHolder;
        Engine::Ref<UIAppLeaderboardItem> self(this);
        if (!info.profile_pic.empty())
            if (auto* downloader = Networking::Utilities::ImageDownloader::GetInstance())
                downloader->LoadImageFromURL(
                    info.profile_pic,
                    [self, request](bool ok, Engine::Sprite sprite) {
                        // If the row is reused while request 1 is pending, pictureRequest is 2 and
                        // answer 1 is dropped. A failed download leaves the placeholder.
                        if (ok && self && self->profileImage && self->pictureRequest == request)
                            self->profileImage->sprite = std::move(sprite);
                    },
                    true);
    }
    gameObject()->SetActive(true);
}

// A null pointer or data of another type fails the cast and leaves the row as it was.
void UIAppLeaderboardItem::SetData(const std::shared_ptr<Utilities::PoolableBase>& data) {
    if (auto info = std::dynamic_pointer_cast<Networking::DataModels::LeaderboardItemInfo>(data))
        SetData(*info);
}

void UIAppLeaderboardItem::Clear() {
    _info = {};
    // Otherwise a download still running would put its picture on the emptied place.
    ++pictureRequest;
    if (amount) amount->text.clear();
    if (rankText) rankText->text.clear();
    if (username) username->text.clear();
    if (profileImage) profileImage->sprite = SpriteProvider::EnsureInstance()->DefaultPlaceHolder;
}

}  // namespace Kelmir::UI
