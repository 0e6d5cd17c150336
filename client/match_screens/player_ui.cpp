// The plain player panel.
#include "client/match_screens/player_ui.h"

#include "client/ui_toolkit/image_downloader.h"

namespace Kelmir::Ludo::Gameplay::UI {

// Copies a user record into the panel's optional parts and fetches the picture through the shared
// ImageDownloader. SetData skips each part that is not set, so one class serves panels with fewer
// labels, and LoadPicture is static so that other images can be filled the same way.
void PlayerUI::SetData(const Data::User& user) {
    if (username) username->SetText(user.username.str());
    if (mobileNumber) mobileNumber->SetText(user.mobileNumber.str());
    if (computerBadge) computerBadge->SetActive(user.isBot);
    LoadPicture(user.profilePicture.str(), profilePic);
}

void PlayerUI::SetBetAmount(const std::string& amount) {
    if (betAmount) betAmount->SetText("<size=36><voffset=10></voffset></size>  " + amount);
}

void PlayerUI::LoadPicture(const std::string& url, Engine::Ref<Engine::Image> target) {
    if (!target) return;
    auto* downloader = Networking::Utilities::ImageDownloader::GetInstance();
    if (!downloader) return;
    // The callback keeps its own copy of the reference and tests it again when it runs, since the
    // earlier check only covers the moment of the request.
    downloader->LoadImageFromURL(
        url,
        [target](bool ok, Engine::Sprite sprite) {
            (void)ok;
            // No picture at all (not even the placeholder) keeps the one shown.
            if (target && !sprite.Empty()) target->sprite = std::move(sprite);
        },
        true);
}

}  // namespace Kelmir::Ludo::Gameplay::UI
