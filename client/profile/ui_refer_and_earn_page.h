// UIReferAndEarnPage: the player's referral code with copy and share, the reward offered and its
// rule, the total earned, and the users who signed up with the code.
// Thread safety: main thread only; REST answers arrive on it.
#pragma once

#include <string>

#include "client/profile/ui_referred_user_item.h"
#include "client/shell/ui_page_base.h"
#include "client/ui_toolkit/pooled_scroll_view.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UIReferAndEarnPage : public UIPageBase {
    ENGINE_REFS_EXTENDS(UIReferAndEarnPage, UIPageBase, totalRewardText, referCodeText, referralRewardText,
                        noteText, itemTemplate, noMoreData, pooledScrollView)

public:
    static constexpr const char* CopiedText = "Referral code has been copied.";
    static constexpr const char* ShareSubject = "Join me on Ludo Velmora";

    Engine::Ref<Engine::Text> totalRewardText;
    Engine::Ref<Engine::Text> referCodeText;
    Engine::Ref<Engine::Text> referralRewardText;
    Engine::Ref<Engine::Text> noteText;
    // The list's row template (inactive); the rows are its pooled copies.
    Engine::Ref<UIReferredUserItem> itemTemplate;
    // Shown under the list once it has loaded.
    Engine::Ref<Engine::GameObject> noMoreData;
    Engine::Ref<Utilities::PooledScrollView> pooledScrollView;

    using UIPageBase::Show;
    void Show() override;
    void OnCopyButton();
    void OnShareButton();
    void OnSupportButton();

    // The share sheet's text for a code.
    static std::string ShareText(const std::string& code);

private:
    void LoadReferrals();
};

}  // namespace Kelmir::UI
