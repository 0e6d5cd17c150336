// UIChatItem: one chat bubble, on the support side (left) or the user's (right). A message's text
// is shown as it was written: rich-text tags in it are not interpreted. The bubble settles its
// own height inside SetData, so the chat view can measure a message at once.
// Thread safety: main thread only.
#pragma once

#include "client/backend/data_models/support_chat_message.h"
#include "client/support_chat/i_pooled_chat_item.h"
#include "client/ui_toolkit/adjust_text_rect_height.h"
#include "client/ui_toolkit/height_adjuster.h"
#include "engine/core/component.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Kelmir::UI::SupportChat {

class UIChatItem : public Engine::Component, public IPooledChatItem {
    ENGINE_REFS(UIChatItem, heightAdjuster, clientBubble, textClientMessage, textClientHeightAdjuster,
                dateTimeCient, clientImage, serverBubble, textServerMessage, textServerHeightAdjuster,
                dateTimeServer, serverImage)

public:
    // Inner spacing of a bubble and the widest a message line may run.
    static constexpr float BubblePadding = 20;
    static constexpr float MaxTextWidth = 440;
    static constexpr float PictureSize = 240;
    static constexpr float TimeHeight = 28;

    int _dataId = -1;
    Networking::DataModels::SupportChatMessage _Info;
    Engine::Ref<Utilities::HeightAdjuster> heightAdjuster;
    Engine::Ref<Engine::Image> clientBubble;
    Engine::Ref<Engine::Text> textClientMessage;
    Engine::Ref<Utilities::AdjustTextRectHeight> textClientHeightAdjuster;
    Engine::Ref<Engine::Text> dateTimeCient;
    Engine::Ref<Engine::Image> clientImage;
    Engine::Ref<Engine::Image> serverBubble;
    Engine::Ref<Engine::Text> textServerMessage;
    Engine::Ref<Utilities::AdjustTextRectHeight> textServerHeightAdjuster;
    Engine::Ref<Engine::Text> dateTimeServer;
    Engine::Ref<Engine::Image> serverImage;

    void SetData(const Networking::DataModels::SupportChatMessage& message) override;
    void Reset() override { _dataId = -1; }
    void OnClicked() {}

protected:
    void Awake() override;

private:
    // Places text, picture and time inside the bubble and sizes it to them.
    void LayoutBubble(Engine::Image* bubble, Engine::Text* text, Utilities::AdjustTextRectHeight* adjuster,
                      Engine::Text* time, Engine::Image* picture, bool hasPicture);
};

}  // namespace Kelmir::UI::SupportChat
