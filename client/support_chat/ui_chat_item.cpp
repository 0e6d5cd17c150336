// Chat bubbles: side, text, time and picture of one message.
#include "client/support_chat/ui_chat_item.h"

#include <algorithm>

#include "client/ui_toolkit/image_downloader.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI::SupportChat {

// Turns one message into a sized bubble, for the pool's rows as well as for the chat view's
// reference bubble. SetData picks the side, fills text, time and picture, has LayoutBubble stack
// them from the top down, and last settles the row's height. _dataId guards both against repeated
// binding and against pictures that arrive after the row has moved on. Awake fills only references
// that are still empty.
void UIChatItem::Awake() {
    if (!heightAdjuster) heightAdjuster = GetComponent<Utilities::HeightAdjuster>();
    if (!textClientHeightAdjuster && textClientMessage)
        textClientHeightAdjuster = textClientMessage->GetComponent<Utilities::AdjustTextRectHeight>();
}

void UIChatItem::SetData(const Networking::DataModels::SupportChatMessage& message) {
    if (_dataId == message.id) return;
    _Info = message;
    _dataId = message.id;
    // An id of 0 or below marks the support side.
    const bool fromSupport = message.user_id <= 0;
    Engine::Image* bubble = fromSupport ? serverBubble.get() : clientBubble.get();
    Engine::Image* other = fromSupport ? clientBubble.get() : serverBubble.get();
    Engine::Text* text = fromSupport ? textServerMessage.get() : textClientMessage.get();
    Engine::Text* time = fromSupport ? dateTimeServer.get() : dateTimeCient.get();
    Engine::Image* picture = fromSupport ? serverImage.get() : clientImage.get();
    auto* adjuster = fromSupport ? textServerHeightAdjuster.get() : textClientHeightAdjuster.get();
    // A recycled row may have shown the other side before.
    if (other) other->gameObject()->SetActive(false);
    if (!bubble) return;
    bubble->gameObject()->SetActive(true);
    if (text) text->text = message.message;
    if (time) time->text = message.created_at;
    const bool hasPicture = !message.file.empty();
    if (picture) {
        picture->gameObject()->SetActive(hasPicture);
        if (hasPicture) {
            // Cleared so that the previous message's picture does not show while the new one
            // loads.
            picture->sprite = {};
            Engine::Ref<UIChatItem> self(this);
            Engine::Ref<Engine::Image> target(picture);
            const int boundId = message.id;
            if (auto* downloader = Networking::Utilities::ImageDownloader::GetInstance())
                downloader->LoadImageFromURL(
                    message.file,
                    [self, target, boundId](bool, Engine::Sprite sprite) {
                        // A recycled bubble may show another message by now.
                        if (self && target && self->_dataId == boundId) target->sprite = std::move(sprite);
                    },
                    true);
        }
    }
    // The texts must be set by now, as their preferred widths decide the bubble's. The picture has
    // a fixed size, so the height does not wait for the download.
    LayoutBubble(bubble, text, adjuster, time, picture, hasPicture);
    gameObject()->SetActive(true);
    if (heightAdjuster) heightAdjuster->CalculateTotalHeight(false);
}

void UIChatItem::LayoutBubble(Engine::Image* bubble, Engine::Text* text,
                              Utilities::AdjustTextRectHeight* adjuster, Engine::Text* time,
                              Engine::Image* picture, bool hasPicture) {
    // A preferred width of 300 gives 302, one of 700 is capped at 440 and wraps, and a picture
    // raises the width to at least 240.
    float width = 160;
    if (text) width = std::max(width, std::min(text->PreferredWidth() + 2, MaxTextWidth));
    if (time) width = std::max(width, std::min(time->PreferredWidth() + 2, MaxTextWidth));
    if (hasPicture) width = std::max(width, PictureSize);
    float y = -BubblePadding;
    if (text) {
        auto* rect = text->rectTransform();
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 1};
        // Set before the height, which depends on where the lines wrap.
        rect->SetWidth(width);
        rect->anchoredPosition = {BubblePadding, y};
        if (adjuster)
            adjuster->AdjustHeight();
        else
            rect->SetHeight(text->PreferredHeight());
        y -= rect->Height();
    }
    if (hasPicture && picture) {
        auto* rect = picture->rectTransform();
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 1};
        rect->sizeDelta = {PictureSize, PictureSize};
        rect->anchoredPosition = {BubblePadding, y - 10};
        y -= PictureSize + 10;
    }
    if (time) {
        auto* rect = time->rectTransform();
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 1};
        rect->sizeDelta = {width, TimeHeight};
        rect->anchoredPosition = {BubblePadding, y - 6};
        y -= TimeHeight + 6;
    }
    auto* rect = bubble->rectTransform();
    // y has run downwards from the top edge. A text 60 high with a time line ends at -20 - 60 - 34
    // = -114, so the bubble is 134 high; a width of 302 makes it 342 wide.
    rect->sizeDelta = {width + 2 * BubblePadding, -y + BubblePadding};
}

}  // namespace Kelmir::UI::SupportChat
