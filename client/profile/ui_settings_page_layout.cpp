// Layout of the settings page: the profile card, the switches card, the links card, the social
// row and the version, in a scroll area above the bottom tab bar; logout sits in the header.
#include "client/profile/ui_settings_page_layout.h"

#include <string>

#include "client/style/lobby_style.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI {

using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;
namespace Metrics = Style::Metrics;
namespace TextSize = Style::TextSize;

namespace {

// The card heights are derived from this: the switches card is 5 * 80 + 16 = 416 high and the
// links card 8 * 80 + 16 = 656. The 16 is 8 above the first row and 8 below the last, matching the
// start values of rowTop and linkTop.
constexpr float RowHeight = 80;
constexpr float ProfileHeight = 176;
constexpr float SwitchesHeight = 5 * RowHeight + 16;
// Has to equal the number of link calls in BuildUISettingsPage, as the 5 above has to equal the
// entries of its switch table. A row added without raising the count runs past the bottom of its
// card.
constexpr int LinkCount = 8;
constexpr float LinksHeight = LinkCount * RowHeight + 16;

// A row of a card: caption on the left; the caller adds the right side.
Engine::GameObject* Row(Engine::GameObject* card, const std::string& name, const char* caption, float top) {
    auto* row = UiFactory::CreateObject(card, name);
    // Rows hang from the card's top edge, where y grows upwards, so the distance down is negated:
    // the second row, with top 88, sits at -88.
    UiFactory::Rect(row)->Place({0.5f, 1}, {0, -top}, {640, RowHeight});
    Label(row, "Caption", caption, {0, 0.5f}, {24, 0}, {440, 48}, TextSize::Body, Ink);
    return row;
}

// Like Row, but the whole row is the button, so a tap anywhere on it counts.
Engine::Button* LinkRow(Engine::GameObject* card, const std::string& name, const char* caption, float top) {
    auto* button = UiFactory::CreateButton(card, name, "", Card);
    // The button's built-in text is switched off because the row draws its own caption at the left
    // and a chevron at the right.
    if (auto* text = button->gameObject()->Find("Text")) text->SetActive(false);
    UiFactory::Rect(button->gameObject())->Place({0.5f, 1}, {0, -top}, {640, RowHeight});
    Label(button->gameObject(), "Caption", caption, {0, 0.5f}, {24, 0}, {480, 48}, TextSize::Body, Ink);
    auto* chevron =
        Label(button->gameObject(), "Chevron", ">", {1, 0.5f}, {-24, 0}, {40, 48}, TextSize::Body, Purple);
    chevron->alignment = Engine::TextAnchor::MiddleRight;
    return button;
}

}  // namespace

// Builds from top to bottom, with top as the running distance from the content's upper edge: each
// block is placed at top, which then grows by the block's height and a gap. The texts that depend
// on the player or the application start empty and are filled by the page's Show and
// ProfileDataUpdated.
UISettingsPage* BuildUISettingsPage(Engine::GameObject* parent) {
    using Page = UISettingsPage;
    auto* root = PageRoot(parent, "SettingsPage");
    // Added before any control, because the click bindings and the switch listeners below all need
    // the page they call.
    auto* page = root->AddComponent<Page>();
    auto* header = Header(root, "Settings", Metrics::HeaderHeight);
    // Logout stays in reach without scrolling.
    auto* logout =
        ButtonAt(header, "LogoutButton", "Logout", {1, 1}, {-24, -24}, {160, 72}, Palette::PrimaryDeep, Card);
    Engine::BindClick(*logout, page, &Page::OnLogoutButton, "UISettingsPage.OnLogoutButton");

    // Everything below the header scrolls, clear of the bottom tab bar.
    auto* area = UiFactory::CreateObject(root, "SettingsScroll");
    UiFactory::Rect(area)->Stretch(0, Metrics::TabBarHeight, 0, Metrics::HeaderHeight);
    area->AddComponent<Engine::Image>()->color = Engine::Gfx::Color::Clear();  // takes drags between cards
    // The content lies inside the masked viewport, so cards scrolled past its edges are cut off
    // there instead of being drawn over the header or the tab bar.
    auto* viewport = UiFactory::CreateObject(area, "Viewport");
    UiFactory::Rect(viewport)->Stretch();
    viewport->AddComponent<Engine::RectMask>();
    auto* scroll = area->AddComponent<Engine::ScrollRect>();
    auto* content = UiFactory::CreateObject(viewport, "Content");
    auto* contentRect = UiFactory::Rect(content);
    // Fixed by hand, not measured from the children. The last 360 holds what follows the links
    // card: two gaps, the 72 high social buttons and the 36 high version line, with the rest as
    // free space at the end. A new block needs its height added here, or its end cannot be
    // scrolled into view.
    const float contentHeight =
        Metrics::Gap + ProfileHeight + Metrics::Gap + SwitchesHeight + Metrics::Gap + LinksHeight + 360;
    // Anchored to both upper corners, so the width follows the viewport and sizeDelta adds nothing
    // to it. With the pivot on the top edge the content extends downwards and starts at its first
    // card.
    contentRect->anchorMin = {0, 1};
    contentRect->anchorMax = {1, 1};
    contentRect->pivot = {0.5f, 1};
    contentRect->sizeDelta = {0, contentHeight};
    scroll->content = contentRect;
    scroll->viewport = UiFactory::Rect(viewport);
    scroll->horizontal = false;

    // Profile summary with the way into editing it.
    float top = Metrics::Gap;
    auto* profile = CardPanel(content, "ProfileCard", top, ProfileHeight);
    auto* picture = UiFactory::CreateImage(profile, "ProfileImage", Palette::PicturePlaceholder);
    picture->type = Engine::ImageType::Rounded;
    // Half of the 112 side, which makes the picture a circle. The texts beside it start at 160: 24
    // of margin, 112 of picture and 24 of space.
    picture->cornerRadius = 56;
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    picture->rectTransform()->Place({0, 0.5f}, {24, 0}, {112, 112});
    page->profileImage = picture;
    page->nameText = Label(profile, "NameText", "", {0, 1}, {160, -36}, {300, 44}, TextSize::Heading, Ink);
    page->nameText->bold = true;
    page->mobileText =
        Label(profile, "MobileText", "", {0, 1}, {160, -84}, {300, 36}, TextSize::Small, Muted);
    auto* pending = Label(profile, "KycPending", "KYC pending", {0, 1}, {160, -124}, {300, 32},
                          TextSize::Caption, Palette::GoldDeep);
    pending->bold = true;
    // The page keeps the object rather than the text, since ProfileDataUpdated only switches it on
    // and off.
    page->kycPending = pending->gameObject();
    auto* edit = ButtonAt(profile, "EditProfileButton", "Edit", {1, 0.5f}, {-24, 0}, {150, 64},
                          Palette::Field, Purple);
    Engine::BindClick(*edit, page, &Page::OnEditProfileButton, "UISettingsPage.OnEditProfileButton");
    top += ProfileHeight + Metrics::Gap;

    // The switches act as soon as they change.
    auto* switches = CardPanel(content, "SwitchesCard", top, SwitchesHeight);
    Engine::Ref<Page> self(page);
    // One entry per switch, in screen order. The two member pointers tie the page's field to its
    // handler, so a row with the wrong pair would drive one setting and show another.
    const struct {
        const char* name;
        const char* caption;
        Engine::Ref<Engine::Toggle> Page::*field;
        void (Page::*handler)(bool);
        const char* handlerName;
    } rows[] = {
        {"SoundRow", "Game sound", &Page::soundOnBtn, &Page::OnSoundToggle, "UISettingsPage.OnSoundToggle"},
        {"MusicRow", "Music", &Page::musicOnBtn, &Page::OnMusicToggle, "UISettingsPage.OnMusicToggle"},
        {"HapticRow", "Vibration", &Page::hapticOnBtn, &Page::OnHapticToggle,
         "UISettingsPage.OnHapticToggle"},
        {"NotificationRow", "Notifications", &Page::notificationOnBtn, &Page::OnNotificationToggle,
         "UISettingsPage.OnNotificationToggle"},
        {"MatchTipsRow", "Tips in the match", &Page::matchTipsOnBtn, &Page::OnMatchTipsToggle,
         "UISettingsPage.OnMatchTipsToggle"},
    };
    float rowTop = 8;
    for (const auto& r : rows) {
        auto* row = Row(switches, r.name, r.caption, rowTop);
        auto* toggle = Switch(row, "Switch", {1, 0.5f}, {-24, 0});
        // Copied out of the table so that the listener holds its own pointer: the table and the
        // loop variable are gone once this function returns, long before the first tap.
        auto handler = r.handler;
        toggle->onValueChanged.AddListener(
            [self, handler](bool on) {
                // The listener can outlive the page, so the reference is tested before the member
                // call.
                if (self) (self.get()->*handler)(on);
            },
            r.handlerName);
        // Stored so that the page's handlers can set the switch; Sync skips a field that is empty.
        page->*r.field = toggle;
        rowTop += RowHeight;
    }
    top += SwitchesHeight + Metrics::Gap;

    auto* links = CardPanel(content, "LinksCard", top, LinksHeight);
    float linkTop = 8;
    // Each call takes the next free row, so the order of the statements below is the order on
    // screen: KYC starts at 8, battle history at 88, tournament history at 168.
    auto link = [&](const char* name, const char* caption) {
        auto* button = LinkRow(links, name, caption, linkTop);
        linkTop += RowHeight;
        return button;
    };
    Engine::BindClick(*link("KYCButton", "KYC details"), page, &Page::OnKYCButton,
                      "UISettingsPage.OnKYCButton");
    Engine::BindClick(*link("BattleHistoryButton", "Battle history"), page, &Page::OnBattleHistoryButton,
                      "UISettingsPage.OnBattleHistoryButton", true);
    // Shares its handler with the row above and differs in the bound argument: true there opens
    // the battles tab, false here the tournaments tab. The suffix in the binding's name keeps the
    // two apart.
    Engine::BindClick(*link("TournamentHistoryButton", "Tournament history"), page,
                      &Page::OnBattleHistoryButton, "UISettingsPage.OnBattleHistoryButton.Tournaments",
                      false);
    Engine::BindClick(*link("FaqButton", "FAQs"), page, &Page::OnFaqButton, "UISettingsPage.OnFaqButton");
    Engine::BindClick(*link("CMSButton", "About, terms & privacy"), page, &Page::OnCMSButton,
                      "UISettingsPage.OnCMSButton");
    Engine::BindClick(*link("SupportButton", "Help & support"), page, &Page::OnSupportButton,
                      "UISettingsPage.OnSupportButton");
    Engine::BindClick(*link("SupportInfoButton", "Contact us"), page, &Page::OnSupportInfoButton,
                      "UISettingsPage.OnSupportInfoButton");
    Engine::BindClick(*link("PartnerButton", "Become a partner"), page, &Page::OnPartnerButton,
                      "UISettingsPage.OnPartnerButton");
    top += LinksHeight + Metrics::Gap;

    // Social links, each with its own address.
    const struct {
        const char* name;
        const char* label;
        const char* url;
    } socials[] = {{"InstagramButton", "Instagram", "https://instagram.com/ludovelmora"},
                   {"YouTubeButton", "YouTube", "https://youtube.com/@ludovelmora"},
                   {"TelegramButton", "Telegram", "https://t.me/ludovelmora"}};
    // Three buttons 208 wide at a step of 224 leave 16 between them, and the centres -224, 0 and
    // 224 put the row in the middle. Another button would need a new start value to stay centred.
    float x = -224;
    for (const auto& social : socials) {
        auto* button =
            ButtonAt(content, social.name, social.label, {0.5f, 1}, {x, -top}, {208, 72}, Card, Purple);
        // The label is added to the binding's name because all three buttons share one handler.
        // The address is bound as a string of its own, the type OnSocialButton takes.
        Engine::BindClick(*button, page, &Page::OnSocialButton,
                          std::string("UISettingsPage.OnSocialButton.") + social.label,
                          std::string(social.url));
        x += 224;
    }
    top += 72 + Metrics::Gap;

    page->appversion =
        Label(content, "AppVersion", "", {0.5f, 1}, {0, -top}, {600, 36}, TextSize::Small, Muted);
    page->appversion->alignment = Engine::TextAnchor::MiddleCenter;
    return page;
}

}  // namespace Kelmir::UI
