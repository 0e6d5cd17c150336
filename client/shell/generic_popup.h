// GenericPopup: a modal message box with a title, a message, an optional icon and up to two
// buttons, copied from a template that lives (inactive) under a holder object surviving every
// scene load. Callers build one in a chain:
//   GenericPopup::Instance->Build(title, message, false)->SetYesButton("Okay", action)->ShowPopup(true);
// A popup built and shown without further set-up has one button, "Okay", that only closes it.
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "client/shell/popup_box.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

namespace Kelmir::UI::Popup {

class GenericPopup : public PopupBox {
    ENGINE_REFS_EXTENDS(GenericPopup, PopupBox, icon, title, message, yesButton, yesButtonTitle, noButton,
                        noButtonTitle, bgDismisser)

public:
    // The template (kept inactive) and its parent, which survives scene loads.
    inline static GenericPopup* Instance = nullptr;
    inline static Engine::Ref<Engine::GameObject> HolderCanvas;

    Engine::Ref<Engine::Image> icon;
    Engine::Ref<Engine::Text> title;
    Engine::Ref<Engine::Text> message;
    Engine::Ref<Engine::Button> yesButton;
    Engine::Ref<Engine::Text> yesButtonTitle;
    Engine::Ref<Engine::Button> noButton;
    Engine::Ref<Engine::Text> noButtonTitle;
    Engine::Ref<Engine::Button> bgDismisser;
    std::function<void()> OnYes;
    std::function<void()> OnNo;

    // A new popup under HolderCanvas, still hidden. Null (logged) when the template is gone.
    GenericPopup* Build(const std::string& titleText, const std::string& messageText, bool isDismissable);
    GenericPopup* Build(const std::string& titleText, const std::string& messageText,
                        const std::optional<Engine::Sprite>& iconSprite, bool isDismissable);
    GenericPopup* SetYesButton(const std::string& buttonTitle, std::function<void()> action);
    GenericPopup* SetNoButton(const std::string& buttonTitle, std::function<void()> action);

    void OnYesButton();
    void OnNoButton();
    void OnCancelButton();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace Kelmir::UI::Popup
