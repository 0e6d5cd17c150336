// Layout of the information page: about, terms and privacy on three tabs.
#include "client/profile/ui_cms_page_layout.h"

#include "client/profile/info_tabs_layout.h"
#include "client/style/lobby_style.h"

namespace Kelmir::UI {

using namespace LobbyStyle;
namespace Metrics = Style::Metrics;

namespace {

// Holds the three texts of the information page and builds the page around them. The page
// component is created first; the toggles, their group and the content objects made by BuildTabs
// are then stored in it, and BindPage runs once those fields are filled. The identifiers "About",
// "Tnc" and "Privacy" are the same ones OnToggleChange pairs with the contents, so a renamed tab
// has to change in both places.
constexpr const char* AboutText =
    "Ludo Velmora is online Ludo for real money: battles against one or three players and tournaments "
    "with prizes. Every match's dice can be checked afterwards from its history.";
constexpr const char* TncText =
    "Terms and conditions\n\n1. You must be 18 or older and live where paid skill games are allowed.\n"
    "2. One account a person; the name on your PAN must match the account you withdraw to.\n"
    "3. Entry fees are taken when a match starts and returned when a match is cancelled before a result.\n"
    "4. Winnings are credited when a match ends; tax is taken as the law requires when you withdraw.\n"
    "5. Accounts that cheat or collude are closed and their winnings withheld.";
constexpr const char* PrivacyText =
    "Privacy policy\n\nWe keep your mobile number, name, picture, state and the records of your games and "
    "payments, to run your account and as the law requires. We never sell them. Payment details are handled "
    "by the payment provider. Ask support to see or delete your data.";

}  // namespace

UICMSPage* BuildUICMSPage(Engine::GameObject* parent) {
    using Page = UICMSPage;
    auto* root = PageRoot(parent, "CMSPage");
    auto* page = root->AddComponent<Page>();
    auto header = InfoTabs::BuildHeader(root, "Information");
    auto built = InfoTabs::BuildTabs(
        root, Metrics::HeaderHeight,
        {{"About", "About us", AboutText}, {"Tnc", "Terms", TncText}, {"Privacy", "Privacy", PrivacyText}});
    page->toggleButtons = built.tabs;
    page->toggleGroup = built.group;
    // Contents are taken by position, in the order of the list given to BuildTabs: 0 is About, 1
    // is Tnc, 2 is Privacy. Reordering that list alone would put a text under the wrong tab.
    page->aboutData = built.contents[0];
    page->tncData = built.contents[1];
    page->privacyData = built.contents[2];
    InfoTabs::BindPage(page, header, built, "UICMSPage");
    return page;
}

}  // namespace Kelmir::UI
