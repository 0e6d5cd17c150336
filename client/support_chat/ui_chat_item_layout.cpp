// Layout of the chat bubble.
#include "client/support_chat/ui_chat_item_layout.h"

#include "client/style/style.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_factory.h"

namespace Kelmir::UI::SupportChat {

using Engine::UiFactory;
namespace Palette = Style::Palette;

namespace {

// Builds the objects of one chat row: a full-width row with a bubble for each side, of which
// UIChatItem shows one at a time. BuildSide creates a bubble with its parts and hands them back in
// a Side, and BuildUIChatItem wires both sides into the item. The sizes given here are only
// starting values; UIChatItem::SetData fills the parts and lays them out anew for each message it
// binds.
struct Side {
    Engine::Image* bubble;
    Engine::Text* text;
    Utilities::AdjustTextRectHeight* adjuster;
    Engine::Text* time;
    Engine::Image* picture;
};

// The user's own bubble hangs on the right in the primary colour, the support side's on the left
// as a white card.
Side BuildSide(Engine::GameObject* row, const std::string& name, bool own) {
    auto* bubble = UiFactory::CreateImage(row, name, own ? Palette::Primary : Palette::Card);
    bubble->type = Engine::ImageType::Rounded;
    bubble->cornerRadius = Style::Metrics::CardRadius;
    // Bubbles and pictures take no touches, so that a drag begun on them still scrolls the list.
    bubble->raycastTarget = false;
    auto* rect = bubble->rectTransform();
    // The pivot matches the anchor, so a bubble that gets wider grows away from its own edge: an
    // own bubble keeps its right side 24 units from the row's edge and extends to the left.
    rect->anchorMin = rect->anchorMax = rect->pivot = {own ? 1.0f : 0.0f, 1};
    rect->anchoredPosition = {own ? -Style::Metrics::Margin : Style::Metrics::Margin, 0};
    rect->sizeDelta = {300, 100};
    const auto ink = own ? Palette::TextOnPrimary : Palette::Ink;
    auto* text = UiFactory::CreateText(bubble->gameObject(), "Message", "", Style::TextSize::Small + 4, ink);
    // What a player or an operator wrote is shown as written, tags and all.
    text->richText = false;
    text->wordWrap = true;
    auto* adjuster = text->gameObject()->AddComponent<Utilities::AdjustTextRectHeight>();
    // Set here, not found on waking: a pooled copy is measured before it is ever switched on.
    adjuster->textLabel = text;
    adjuster->rectTransform = text->rectTransform();
    auto* picture = UiFactory::CreateImage(bubble->gameObject(), "Picture", Palette::PicturePlaceholder);
    picture->type = Engine::ImageType::Rounded;
    picture->cornerRadius = 12;
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    picture->gameObject()->SetActive(false);
    auto* time = UiFactory::CreateText(bubble->gameObject(), "Time", "", Style::TextSize::Caption,
                                       own ? Palette::CardBorder : Palette::InkMuted);
    time->richText = false;
    time->alignment = own ? Engine::TextAnchor::MiddleRight : Engine::TextAnchor::MiddleLeft;
    // Both sides start hidden; SetData switches on the one the message belongs to.
    bubble->gameObject()->SetActive(false);
    return {bubble, text, adjuster, time, picture};
}

}  // namespace

UIChatItem* BuildUIChatItem(Engine::GameObject* parent, const std::string& name) {
    auto* row = UiFactory::CreateObject(parent, name);
    auto* rect = UiFactory::Rect(row);
    rect->anchorMin = {0, 1};
    rect->anchorMax = {1, 1};
    rect->pivot = {0.5f, 1};
    rect->sizeDelta = {0, 100};
    auto* heights = row->AddComponent<Utilities::HeightAdjuster>();
    auto* item = row->AddComponent<UIChatItem>();
    Side client = BuildSide(row, "ClientBubble", true);
    Side server = BuildSide(row, "ServerBubble", false);
    // Both bubbles are listed, since either may be the one that is shown.
    heights->rectTransforms = {Engine::Ref<Engine::RectTransform>(client.bubble->rectTransform()),
                               Engine::Ref<Engine::RectTransform>(server.bubble->rectTransform())};
    heights->rectTransform = rect;
    item->heightAdjuster = heights;
    item->clientBubble = client.bubble;
    item->textClientMessage = client.text;
    item->textClientHeightAdjuster = client.adjuster;
    item->dateTimeCient = client.time;
    item->clientImage = client.picture;
    item->serverBubble = server.bubble;
    item->textServerMessage = server.text;
    // Has to be set here: UIChatItem::Awake looks up only the client side's adjuster when it is
    // missing.
    item->textServerHeightAdjuster = server.adjuster;
    item->dateTimeServer = server.time;
    item->serverImage = server.picture;
    return item;
}

}  // namespace Kelmir::UI::SupportChat
