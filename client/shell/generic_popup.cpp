// Popups built from the surviving template.
#include "client/shell/generic_popup.h"

#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"

namespace Kelmir::UI::Popup {

using Engine::Log;

// Keeps one hidden template and makes every popup a copy of it under the same holder. The first
// instance to wake becomes the template; later ones under its holder are copies and go on to bind
// their own buttons. Build prepares a hidden copy, the setters fill in its buttons and return it
// for chaining, and each button handler ends by hiding the popup.
void GenericPopup::Awake() {
    if (!Instance) {
        Instance = this;
        HolderCanvas = gameObject()->Parent();
        if (HolderCanvas && !HolderCanvas->Parent()) Engine::DontDestroyOnLoad(HolderCanvas.get());
        // The template is never shown itself: hidden at once, not when the first copy starts, so
        // the first frame of a launch does not draw an empty pop-up.
        gameObject()->SetActive(false);
    } else if (Instance != this && gameObject()->Parent() != HolderCanvas.get() && gameObject()->Parent()) {
        // A second holder came with a newly loaded scene: the surviving one serves.
        Engine::Destroy(gameObject()->Parent());
        // Returns before any binding, since this whole holder is going away.
        return;
    }
    // Copies start without the template's listeners: every popup binds its own buttons.
    if (yesButton) yesButton->onClick.AddListener([this] { OnYesButton(); }, "GenericPopup.OnYesButton");
    if (noButton) noButton->onClick.AddListener([this] { OnNoButton(); }, "GenericPopup.OnNoButton");
    if (bgDismisser)
        bgDismisser->onClick.AddListener([this] { OnCancelButton(); }, "GenericPopup.OnCancelButton");
}

void GenericPopup::Start() {
    canDestroy = true;
    if (Instance) Instance->gameObject()->SetActive(false);
}

void GenericPopup::OnDestroy() {
    // Copies are destroyed too, but only the template may clear the shared pointers; once cleared,
    // the next instance to wake takes over.
    if (Instance == this) {
        Instance = nullptr;
        HolderCanvas = nullptr;
    }
}

GenericPopup* GenericPopup::Build(const std::string& titleText, const std::string& messageText,
                                  bool isDismissable) {
    // The nullopt selects the overload with an icon, which then hides the icon.
    return Build(titleText, messageText, std::nullopt, isDismissable);
}

GenericPopup* GenericPopup::Build(const std::string& titleText, const std::string& messageText,
                                  const std::optional<Engine::Sprite>& iconSprite, bool isDismissable) {
    // The icon is set on the template before copying, so the copy inherits it. Both branches are
    // needed, because the template still carries the state of the previous Build.
    if (iconSprite) {
        if (icon) {
            icon->sprite = *iconSprite;
            icon->gameObject()->SetActive(true);
        }
    } else if (icon) {
        icon->gameObject()->SetActive(false);
    }
    auto* copy = Engine::Instantiate(*this, HolderCanvas.get());
    if (!copy) {
        Log::Error("GenericPopup : the popup could not be built");
        return nullptr;
    }
    if (copy->yesButtonTitle) copy->yesButtonTitle->text = "Okay";
    copy->OnYes = nullptr;
    copy->OnNo = nullptr;
    copy->gameObject()->SetActive(false);
    if (copy->title) copy->title->text = titleText;
    if (copy->message) copy->message->text = messageText;
    if (copy->bgDismisser) copy->bgDismisser->interactable = isDismissable;
    // The second button stays hidden unless SetNoButton turns it on.
    if (copy->noButton) copy->noButton->gameObject()->SetActive(false);
    return copy;
}

GenericPopup* GenericPopup::SetYesButton(const std::string& buttonTitle, std::function<void()> action) {
    if (yesButton) yesButton->gameObject()->SetActive(true);
    if (yesButtonTitle) yesButtonTitle->text = buttonTitle;
    // Replaces any earlier action; an empty one leaves a button that only closes.
    OnYes = std::move(action);
    Log::Info("OnYesButton : " + gameObject()->name);
    return this;
}

GenericPopup* GenericPopup::SetNoButton(const std::string& buttonTitle, std::function<void()> action) {
    if (noButton) noButton->gameObject()->SetActive(true);
    if (noButtonTitle) noButtonTitle->text = buttonTitle;
    OnNo = std::move(action);
    return this;
}

void GenericPopup::OnYesButton() {
    Log::Info("OnYesButton : " + gameObject()->name);
    if (OnYes) {
        // Runs a local copy, so the action may reassign OnYes while it executes. The popup itself
        // must outlive the call, as it is hidden afterwards.
        auto action = OnYes;
        action();
    }
    ShowPopup(false);
}

void GenericPopup::OnNoButton() {
    if (OnNo) {
        auto action = OnNo;
        action();
    }
    ShowPopup(false);
}

void GenericPopup::OnCancelButton() {
    // Dismissing by the background runs neither OnYes nor OnNo.
    ShowPopup(false);
}

}  // namespace Kelmir::UI::Popup
