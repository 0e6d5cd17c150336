// Registration of the profile pages.
#include "client/profile/profile_pages.h"

#include "client/profile/ui_battle_history_detail_page_layout.h"
#include "client/profile/ui_cms_page_layout.h"
#include "client/profile/ui_edit_profile_page_layout.h"
#include "client/profile/ui_faqs_page_layout.h"
#include "client/profile/ui_game_history_page_layout.h"
#include "client/profile/ui_notifcation_list_page_layout.h"
#include "client/profile/ui_refer_and_earn_page_layout.h"
#include "client/profile/ui_settings_page_layout.h"
#include "client/profile/ui_support_info_page_layout.h"
#include "client/shell/page_registry.h"

namespace Kelmir::UI {

// Connects nine page types to the functions that build them. The functions are handed to the page
// registry uncalled, so no page is built here and the order of the lines does not affect one
// another's types. The battle rows open their detail by asking the controller for
// GAMEHISTORYDETAIL, and its builder is the one registered here. A new profile page needs its
// layout header included above and its own line here.
void RegisterProfilePages() {
    PageRegistry::Register(UIPageType::REFERRAL, BuildUIReferAndEarnPage);
    PageRegistry::Register(UIPageType::NOTIFICATIONS, BuildUINotifcationListPage);
    PageRegistry::Register(UIPageType::SETTINGS, BuildUISettingsPage);
    PageRegistry::Register(UIPageType::FAQ, BuildUIFAQsPage);
    PageRegistry::Register(UIPageType::CMS, BuildUICMSPage);
    PageRegistry::Register(UIPageType::SUPPORTINFO, BuildUISupportInfoPage);
    PageRegistry::Register(UIPageType::GAMEHISTORY, BuildUIGameHistoryPage);
    PageRegistry::Register(UIPageType::EDITPROFILE, BuildUIEditProfilePage);
    PageRegistry::Register(UIPageType::GAMEHISTORYDETAIL, BuildUIBattleHistoryDetailPage);
}

}  // namespace Kelmir::UI
