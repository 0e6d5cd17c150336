// Layout of the refer-and-earn page.
#include "client/profile/ui_refer_and_earn_page_layout.h"

#include "client/profile/ui_referred_user_item_layout.h"
#include "client/style/lobby_style.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI {

using Engine::BindClick;
using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;
namespace Metrics = Style::Metrics;

namespace {
// Builds the refer-and-earn page from the top down: header, offer card with code, copy and share,
// total card, heading and pooled list. The parts are placed by fixed distances from the top of the
// root, so a change in one height means moving those below it. Texts that depend on data start
// empty and are handed to the page component, which fills them when shown. This constant is the
// room left free under the list.
constexpr float TabbarSpace = 140;
}

UIReferAndEarnPage* BuildUIReferAndEarnPage(Engine::GameObject* parent) {
    using Page = UIReferAndEarnPage;
    auto* root = PageRoot(parent, "ReferAndEarnPage");
    auto* page = root->AddComponent<Page>();
    auto* header = Header(root, "Refer & Earn", Metrics::HeaderHeight);
    auto* help = ButtonAt(header, "SupportButton", "Help", {1, 1}, {-Metrics::Margin, -24}, {120, 72},
                          Palette::PrimaryDeep, Card);
    BindClick(*help, page, &Page::OnSupportButton, "UIReferAndEarnPage.OnSupportButton");

    // The offer and the code.
    auto* offer = CardPanel(root, "OfferCard", 144, 320);
    if (auto* image = offer->GetComponent<Engine::Image>()) image->color = Purple;
    // This text is fixed, so the label is only aligned and no reference to it is kept.
    Label(offer, "Invite", "Invite friends and earn", {0.5f, 1}, {0, -20}, {620, 40}, 28, Card)->alignment =
        Engine::TextAnchor::MiddleCenter;
    page->referralRewardText = Label(offer, "ReferralReward", "", {0.5f, 1}, {0, -64}, {620, 72}, 60, Gold);
    page->referralRewardText->alignment = Engine::TextAnchor::MiddleCenter;
    page->referralRewardText->bold = true;
    page->noteText = Label(offer, "Note", "", {0.5f, 1}, {0, -140}, {620, 36}, Style::TextSize::Caption + 2,
                           Palette::CardBorder);
    page->noteText->alignment = Engine::TextAnchor::MiddleCenter;
    auto* codeBox = UiFactory::CreateImage(offer, "CodeBox", Palette::Field);
    codeBox->type = Engine::ImageType::Rounded;
    codeBox->cornerRadius = 20;
    // Moved 86 left of the centre to make room for the share button. Both are 100 high and 24
    // above the card's bottom edge, so they line up.
    codeBox->rectTransform()->Place({0.5f, 0}, {-86, 24}, {440, 100});
    // The code ends at 284 (24 + 260) inside the 440 wide box, and the copy button starts at 298
    // (440 - 12 - 130), so a longer label would run into the button.
    page->referCodeText =
        Label(codeBox->gameObject(), "ReferCode", "", {0, 0.5f}, {24, 0}, {260, 60}, 40, Purple);
    page->referCodeText->bold = true;
    auto* copy =
        ButtonAt(codeBox->gameObject(), "CopyButton", "Copy", {1, 0.5f}, {-12, 0}, {130, 76}, Purple, Card);
    BindClick(*copy, page, &Page::OnCopyButton, "UIReferAndEarnPage.OnCopyButton");
    auto* share = ButtonAt(offer, "ShareButton", "Share", {1, 0}, {-24, 24}, {156, 100});
    BindClick(*share, page, &Page::OnShareButton, "UIReferAndEarnPage.OnShareButton");

    auto* total = CardPanel(root, "TotalCard", 484, 100);
    Label(total, "TotalCaption", "Total earned", {0, 0.5f}, {24, 0}, {300, 50}, 28, Muted);
    page->totalRewardText =
        Label(total, "TotalReward", "", {1, 0.5f}, {-24, 0}, {300, 60}, 36, Palette::GoldDeep);
    page->totalRewardText->alignment = Engine::TextAnchor::MiddleRight;
    page->totalRewardText->bold = true;

    // The total card ends at 584 (484 + 100), which puts the heading 20 below it.
    auto* heading = Label(root, "ReferralsHeading", "Your referrals", {0, 1}, {Metrics::Margin, -604},
                          {400, 44}, 30, Purple);
    heading->bold = true;
    // Shares the heading's line, aligned to the opposite edge, and stays hidden until the
    // referrals have loaded.
    auto* end = Label(root, "NoMoreData", "That's everyone so far", {1, 1}, {-Metrics::Margin, -604},
                      {300, 44}, Style::TextSize::Caption, Muted);
    end->alignment = Engine::TextAnchor::MiddleRight;
    end->gameObject()->SetActive(false);
    page->noMoreData = end->gameObject();

    auto* listArea = UiFactory::CreateObject(root, "ReferralList");
    // The insets are left, bottom, right and top. The heading ends at 648 (604 + 44), so the list
    // starts 12 below it at 660.
    UiFactory::Rect(listArea)->Stretch(Metrics::Margin, TabbarSpace, Metrics::Margin, 660);
    auto* list = Utilities::PooledScrollView::Create(listArea, "ReferredUsers");
    // The list area already keeps the page margins, so padding here would indent the rows a second
    // time.
    list->PaddingLeft = list->PaddingRight = 0;
    list->PaddingTop = 0;
    auto* row = BuildUIReferredUserItem(list->gameObject());
    // The template only serves to be copied, so it is hidden; a row switches itself on when it
    // receives data.
    row->gameObject()->SetActive(false);
    // The list and the page refer to the same row object, the list for copying it.
    list->rowTemplate = row->gameObject();
    page->itemTemplate = row;
    page->pooledScrollView = list;
    return page;
}

}  // namespace Kelmir::UI
