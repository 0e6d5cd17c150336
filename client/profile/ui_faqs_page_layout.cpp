// Layout of the FAQ page: four tabs, each with its questions and answers.
#include "client/profile/ui_faqs_page_layout.h"

#include "client/profile/info_tabs_layout.h"
#include "client/style/lobby_style.h"

namespace Kelmir::UI {

using namespace LobbyStyle;
namespace Metrics = Style::Metrics;

namespace {

// Holds the FAQ texts and builds the page with one tab for each of them. The page component is
// created first, BuildTabs then makes the toggles and contents, and these are stored in the page
// before BindPage connects it. The texts are fixed strings, with each question on a line of its
// own, its answer on the next and an empty line between the pairs.
constexpr const char* HowText =
    "How do I play?\nPick a battle, pay its entry fee and you are matched with another player. Roll the dice "
    "on your turn and move a pawn; take every pawn home first to win.\n\n"
    "What if I lose my connection?\nReopen the app quickly: you return to the same match while your turns "
    "have not run out.\n\n"
    "Are the dice fair?\nEvery match commits to its dice before the first roll. The match history shows the "
    "seeds, so anyone can check every roll afterwards.";
constexpr const char* ReferralsText =
    "How do referrals work?\nShare your code from Refer & Earn. When a friend signs up with it and makes a "
    "first deposit, you earn a bonus.\n\n"
    "Where do I see my referrals?\nRefer & Earn lists everyone who joined with your code and what each one "
    "earned you.";
constexpr const char* RewardsText =
    "What is the bonus balance?\nBonus money pays part of an entry fee, as far as the battle allows. It "
    "cannot be withdrawn.\n\n"
    "What is cashback?\nCashback comes back to you on some games and also pays entry fees.";
constexpr const char* TdsText =
    "Is tax taken from my winnings?\nYes. Net winnings above the limit the law sets are taxed (TDS) when you "
    "withdraw them; the withdrawal page shows the amount before you confirm.\n\n"
    "Where is my tax certificate?\nWallet > TDS details lists the tax taken in each year.";

}  // namespace

UIFAQsPage* BuildUIFAQsPage(Engine::GameObject* parent) {
    using Page = UIFAQsPage;
    auto* root = PageRoot(parent, "FAQPage");
    auto* page = root->AddComponent<Page>();
    auto header = InfoTabs::BuildHeader(root, "FAQs");
    // Each entry gives the identifier, the caption and the text. The identifier has to match the
    // one in UIFAQsPage::OnToggleChange, and "How" is also the tab Show opens; a caption can
    // differ from it, as "TDS" does from "Tds".
    auto built = InfoTabs::BuildTabs(root, Metrics::HeaderHeight,
                                     {{"How", "How to play", HowText},
                                      {"Referrals", "Referrals", ReferralsText},
                                      {"Rewards", "Rewards", RewardsText},
                                      {"Tds", "TDS", TdsText}});
    page->toggleButtons = built.tabs;
    page->toggleGroup = built.group;
    // Taken by position, in the order of the list above: 0 is How, 1 Referrals, 2 Rewards, 3 Tds.
    // A tab inserted in the middle shifts the indexes after it.
    page->howToPlayData = built.contents[0];
    page->referralsData = built.contents[1];
    page->rewardsData = built.contents[2];
    page->tdsData = built.contents[3];
    InfoTabs::BindPage(page, header, built, "UIFAQsPage");
    return page;
}

}  // namespace Kelmir::UI
