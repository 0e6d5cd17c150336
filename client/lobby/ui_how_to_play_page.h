// UIHowToPlayPage: the rules of one game mode in a player's words (turns, the timer and lives,
// captures and safe squares, how a match ends, ties, scores, entry fees and prizes). The intent is
// the mode's game id; an unknown id shows the classic rules.
// Thread safety: main thread only.
#pragma once

#include <string>

#include "client/shell/ui_page_base.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UIHowToPlayPage : public UIPageBase {
    ENGINE_REFS_EXTENDS(UIHowToPlayPage, UIPageBase, modeTitle, rulesText)

public:
    struct Rules {
        std::string title;
        std::string text;
    };

    Engine::Ref<Engine::Text> modeTitle;
    Engine::Ref<Engine::Text> rulesText;
    // The mode on screen.
    std::string gameId;

    void Show(std::shared_ptr<const UIIntentBase> data) override;
    using UIPageBase::Show;
    void OnBackButton() override;

    // The page's words for a game id ("1" classic, "2" quick, "3" move, "4" tournaments).
    static Rules RulesFor(const std::string& gameId);
};

}  // namespace Kelmir::UI
