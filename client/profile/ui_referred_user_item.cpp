// A referred user's row.
#include "client/profile/ui_referred_user_item.h"

#include "client/ui_toolkit/image_downloader.h"
#include "client/ui_toolkit/sprite_provider.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

// Draws one referred user into a pooled row that may have shown someone else before. The list
// hands over a base pointer, which the second SetData casts before calling the first. Each fill
// therefore rewrites the texts and dots, and a counter ties a picture download to the fill that
// asked for it.
void UIReferredUserItem::SetData(const Networking::DataModels::ReferralItemInfo& info) {
    _info = info;
    if (nameText) nameText->text = info.name;
    if (amount) amount->text = "<size=36><voffset=2><sprite=0/></voffset></size>  " + info.amount_earned;
    if (onboardedDate) onboardedDate->text = info.created_at;
    if (depositDate) depositDate->text = info.first_deposited ? info.updated_at : "Pending";
    if (depositPending) depositPending->SetActive(!info.first_deposited);
    // Expiry comes before the deposit: an expired referral with a deposit still shows the
    // deposit's date, but "Expired" for the reward.
    if (rewardDate)
        rewardDate->text = info.expired ? "Expired" : info.first_deposited ? info.updated_at : "Pending";
    if (rewardPending) rewardPending->SetActive(info.expired || !info.first_deposited);
    // If fill 1 asks for a picture and the row is reused as fill 2 before it arrives, 1 no longer
    // matches 2 and the late picture is dropped.
    const int request = ++pictureRequest;
    if (profilePic) {
        // The placeholder replaces the previous user's picture at once, and stays if there is no
        // address or the download fails.
        profilePic->sprite = SpriteProvider::EnsureInstance()->DefaultPlaceHolder;
        Engine::Ref<UIReferredUserItem> self(this);
        if (!info.profile_pic.empty())
            if (auto* downloader = Networking::Utilities::ImageDownloader::GetInstance())
                downloader->LoadImageFromURL(
                    info.profile_pic,
                    [self, request](bool ok, Engine::Sprite sprite) {
                        if (ok && self && self->profilePic && self->pictureRequest == request)
                            self->profilePic->sprite = std::move(sprite);
                    },
                    true);
    }
    gameObject()->SetActive(true);
}

void UIReferredUserItem::SetData(const std::shared_ptr<Utilities::PoolableBase>& data) {
    // Data of another type, or null, fails the cast and leaves the row as it was.
    if (auto info = std::dynamic_pointer_cast<Networking::DataModels::ReferralItemInfo>(data)) SetData(*info);
}

}  // namespace Kelmir::UI
