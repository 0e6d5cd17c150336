// Layout of the support chat page.
#include "client/support_chat/ui_support_chat_list_page_layout.h"

#include "client/shell/page_text_entry.h"
#include "client/style/lobby_style.h"
#include "client/support_chat/ui_chat_item_layout.h"
#include "client/ui_toolkit/kelmir_input_field.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI::SupportChat {

using Engine::BindClick;
using Engine::UiFactory;
using namespace LobbyStyle;
namespace Palette = Style::Palette;
namespace Metrics = Style::Metrics;

namespace {
// Builds the support chat page as a tree of objects under the given parent and hands it back wired
// up. The page component goes on the root first, because the click bindings and the references to
// the view, preview and input field are all stored on it. Header and body share the root;
// conversation, picture preview and input bar are children of the body, so they follow when its
// bottom edge moves. The page's own methods then work only through those references.
constexpr float InputBarHeight = 128;
// Used for both sides, so the preview is a square.
constexpr float PreviewHeight = 220;
}  // namespace

UISupportChatListPage* BuildUISupportChatListPage(Engine::GameObject* parent) {
    using Page = UISupportChatListPage;
    auto* root = PageRoot(parent, "SupportChatPage");
    auto* page = root->AddComponent<Page>();
    auto* header = Header(root, "Help & Support", Metrics::HeaderHeight);
    auto* back = ButtonAt(header, "BackButton", "<", {0, 1}, {Metrics::Margin, -24}, {72, 72},
                          Palette::PrimaryDeep, Card);
    BindClick(*back, page, &Page::OnBackButton, "UISupportChatListPage.OnBackButton");
    // Offsets count from the anchored corner, so on the right side the margin is negative to move
    // the button inward.
    auto* email = ButtonAt(header, "EmailButton", "E-mail", {1, 1}, {-Metrics::Margin, -24}, {150, 72},
                           Palette::PrimaryDeep, Card);
    BindClick(*email, page, &Page::OnEmailButton, "UISupportChatListPage.OnEmailButton");

    // Everything under the header; its bottom rises with the on-screen keyboard, so the input bar
    // stays above the keyboard and the conversation shrinks.
    auto* body = UiFactory::CreateObject(root, "Body");
    UiFactory::Rect(body)->Stretch(0, 0, 0, Metrics::HeaderHeight);
    page->containerRect = UiFactory::Rect(body);
    // These repeat the insets just given to Stretch and have to change along with them. The
    // keyboard values equal the default ones, so the page adds no fixed margin of its own for the
    // keyboard.
    page->containerRectTopMarginDefault = page->containerRectTopMarginKeyboard = Metrics::HeaderHeight;
    page->containerRectBottomMarginDefault = page->containerRectBottomMarginKeyboard = 0;

    // The conversation above the input bar.
    auto* chatArea = UiFactory::CreateObject(body, "Conversation");
    // The bottom inset is the bar's height, so the conversation ends exactly where the input bar
    // begins.
    UiFactory::Rect(chatArea)->Stretch(0, InputBarHeight, 0, 0);
    auto* view = PooledChatView::Create(chatArea, "ChatScroll");
    auto* bubble = BuildUIChatItem(view->childContainer->gameObject(), "ChatBubble");
    // Switched off so that the template does not show up as an empty message in the conversation.
    bubble->gameObject()->SetActive(false);
    view->bubbleTemplate = bubble->gameObject();
    // The measuring bubble sits below the screen, at the conversation's width.
    auto* measure = UiFactory::CreateObject(root, "MeasuringArea");
    auto* measureRect = UiFactory::Rect(measure);
    measureRect->anchorMin = {0, 0};
    // Anchors from 0 to 1 with a zero sizeDelta give the root's full width. That equals the
    // conversation's width only while the body and the conversation have no side insets; an inset
    // added there is needed here too, or texts would wrap differently when measured.
    measureRect->anchorMax = {1, 0};
    measureRect->pivot = {0.5f, 1};
    measureRect->sizeDelta = {0, 0};
    measureRect->anchoredPosition = {0, -4000};
    view->RefHeightCalc = BuildUIChatItem(measure, "MeasuringBubble");
    page->pooledChatView = view;

    // The picked picture, above the input bar, with its cancel button.
    auto* preview = UiFactory::CreateImage(body, "ImageHolder", Card);
    preview->type = Engine::ImageType::Rounded;
    preview->cornerRadius = Metrics::CardRadius;
    // Placed from the body's bottom left corner, one gap above the bar. It covers part of the
    // conversation instead of shrinking it.
    preview->rectTransform()->Place({0, 0}, {Metrics::Margin, InputBarHeight + Metrics::Gap},
                                    {PreviewHeight, PreviewHeight});
    auto* picture = UiFactory::CreateImage(preview->gameObject(), "AttachImage", Palette::PicturePlaceholder);
    // The frame leaves 220 - 2 * 12 = 196 units each way, so a picture twice as wide as high is
    // drawn at 196 x 98.
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    picture->rectTransform()->Stretch(12, 12, 12, 12);
    // A child of the preview, so it appears and disappears with it; the positive offset lets it
    // stick out 8 units past the corner.
    auto* cancel =
        ButtonAt(preview->gameObject(), "CancelButton", "x", {1, 1}, {8, 8}, {64, 64}, Palette::Alert, Card);
    BindClick(*cancel, page, &Page::OnAttachImageCancelClick,
              "UISupportChatListPage.OnAttachImageCancelClick");
    preview->gameObject()->SetActive(false);
    page->ImageHolder = preview->gameObject();
    page->attachImage = picture;

    // Input bar: picture button, message, send.
    auto* bar = UiFactory::CreateImage(body, "InputBar", Card);
    auto* barRect = bar->rectTransform();
    barRect->anchorMin = {0, 0};
    barRect->anchorMax = {1, 0};
    // With the pivot at the bottom, the bar grows upward from the body's lower edge and so rises
    // with it.
    barRect->pivot = {0.5f, 0};
    barRect->sizeDelta = {0, InputBarHeight};
    barRect->anchoredPosition = {0, 0};
    auto* attach = ButtonAt(bar->gameObject(), "AttachmentButton", "+", {0, 0.5f}, {Metrics::Margin, 0},
                            {Metrics::TouchTarget, Metrics::TouchTarget}, Palette::Field, Purple);
    BindClick(*attach, page, &Page::OnAttachImageButtonClick,
              "UISupportChatListPage.OnAttachImageButtonClick");
    page->attachmentButton = attach->gameObject();
    auto* input = UiFactory::CreateInputField<Utilities::KelmirInputField>(bar->gameObject(), "MessageInput",
                                                                           "Type your message");
    if (auto* field = input->gameObject()->GetComponent<Engine::Image>()) field->color = Palette::Field;
    // A long message scrolls inside the field instead of running over the send button.
    input->gameObject()->AddComponent<Engine::RectMask>();
    // The field takes the bar's width between the two buttons, however wide the screen.
    const float fieldLeft = Metrics::Margin + Metrics::TouchTarget + Metrics::Gap;
    // The 56 is the extra width of the send button below; change both together, or the field runs
    // under the button or leaves a hole.
    const float fieldRight = Metrics::Margin + Metrics::TouchTarget + 56 + Metrics::Gap;
    auto* fieldRect = UiFactory::Rect(input->gameObject());
    fieldRect->Place({0, 0.5f}, {fieldLeft, 0}, {-(fieldLeft + fieldRight), Metrics::TouchTarget});
    // Set after Place, which lays the field out from the left edge alone. Once the anchors span
    // the bar, the negative width counts as a difference from the bar's width: with a bar of 1000,
    // a left part of 150 and a right part of 200, the field would be 650 wide.
    fieldRect->anchorMax.x = 1;
    page->messageInput = input;
    auto* send = ButtonAt(bar->gameObject(), "SendButton", "Send", {1, 0.5f}, {-Metrics::Margin, 0},
                          {Metrics::TouchTarget + 56, Metrics::TouchTarget});
    BindClick(*send, page, &Page::OnSendButton, "UISupportChatListPage.OnSendButton");

    page->galleryPicker = GalleryPicker::Create(root);
    EquipTextEntry(page);
    return page;
}

}  // namespace Kelmir::UI::SupportChat
