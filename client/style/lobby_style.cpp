// Shared look of the lobby pages.
#include "client/style/lobby_style.h"

#include "common/amount_text.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Kelmir::UI::LobbyStyle {

using Engine::UiFactory;

std::string Amount(float value) {
    return Kelmir::Amount::RupeesDisplayText(value);
}

// The object stretches over its parent, so the page follows the parent's size. The backdrop image
// sits on this same object, behind the children a page adds later.
Engine::GameObject* PageRoot(Engine::GameObject* parent, const std::string& name) {
    auto* object = UiFactory::CreateObject(parent, name);
    UiFactory::Rect(object)->Stretch();
    auto* background = object->AddComponent<Engine::Image>();
    background->color = Page;
    return object;
}

// The strip hangs from the page's top edge: the anchors span the full width, so a zero width in
// sizeDelta adds nothing to it, and the top pivot lets the height grow downwards. With the default
// 120 it covers the first 120 units below the top.
Engine::GameObject* Header(Engine::GameObject* page, const std::string& title, float height) {
    auto* bar = UiFactory::CreateImage(page, "Header", Purple);
    auto* rect = bar->rectTransform();
    rect->anchorMin = {0, 1};
    rect->anchorMax = {1, 1};
    rect->pivot = {0.5f, 1};
    rect->sizeDelta = {0, height};
    rect->anchoredPosition = {0, 0};
    auto* text = UiFactory::CreateText(bar->gameObject(), "Title", title, 38, Card);
    text->bold = true;
    text->alignment = Engine::TextAnchor::MiddleLeft;
    text->raycastTarget = false;
    // The title's place is fixed from the strip's top-left corner, so another `height` resizes the
    // strip without moving the title.
    text->rectTransform()->Place({0, 1}, {110, -24}, {360, 72});
    return bar->gameObject();
}

// The y axis points up, so the distance below the top is negated: `top` 140 gives y -140. The
// width does not follow the parent; the default 672, centred on a 720-unit canvas, leaves 24 units
// on either side.
Engine::GameObject* CardPanel(Engine::GameObject* parent, const std::string& name, float top, float height,
                              float width) {
    auto* card = UiFactory::CreateImage(parent, name, Card);
    card->type = Engine::ImageType::Rounded;
    card->cornerRadius = 28;
    card->rectTransform()->Place({0.5f, 1}, {0, -top}, {width, height});
    return card->gameObject();
}

// The text does not take pointer hits, so a label laid over a tappable object does not block it.
// It is aligned left inside the given box, whatever the anchor.
Engine::Text* Label(Engine::GameObject* parent, const std::string& name, const std::string& text,
                    Engine::Gfx::Vec2 anchor, Engine::Gfx::Vec2 position, Engine::Gfx::Vec2 size,
                    float fontSize, Engine::Gfx::Color color) {
    auto* label = UiFactory::CreateText(parent, name, text, fontSize, color);
    label->raycastTarget = false;
    label->alignment = Engine::TextAnchor::MiddleLeft;
    label->rectTransform()->Place(anchor, position, size);
    return label;
}

Engine::Button* ButtonAt(Engine::GameObject* parent, const std::string& name, const std::string& label,
                         Engine::Gfx::Vec2 anchor, Engine::Gfx::Vec2 position, Engine::Gfx::Vec2 size,
                         Engine::Gfx::Color background, Engine::Gfx::Color textColor) {
    auto* button = UiFactory::CreateButton(parent, name, label, background);
    UiFactory::Rect(button->gameObject())->Place(anchor, position, size);
    // The factory has already made the label as a child named "Text", so it is restyled here. If
    // no such child is found, the button is still returned, with the label as the factory left it.
    if (auto* text = button->gameObject()->Find("Text")) {
        auto* t = text->GetComponent<Engine::Text>();
        t->color = textColor;
        t->fontSize = 30;
        t->bold = true;
    }
    return button;
}

// A chip is a stack of layers, and the order of creation is the order of drawing: border, white
// face, gold overlay, label. The overlay must come after the face to cover it and before the label
// to leave the text readable.
Engine::Toggle* Chip(Engine::GameObject* parent, const std::string& name, const std::string& label,
                     Engine::Gfx::Vec2 size, Engine::ToggleGroup* group) {
    auto* object = UiFactory::CreateObject(parent, name);
    UiFactory::Rect(object)->sizeDelta = size;
    auto* border = object->AddComponent<Engine::Image>();
    border->color = Style::Palette::CardBorder;
    border->type = Engine::ImageType::Rounded;
    border->cornerRadius = size.y / 2;
    auto* face = UiFactory::CreateImage(object, "Face", Card);
    face->type = Engine::ImageType::Rounded;
    // The face is inset by 2 on every side, so its radius is 2 smaller as well, which keeps the
    // border even around the curve: a chip 64 tall has radius 32 outside and 30 inside.
    face->cornerRadius = size.y / 2 - 2;
    face->raycastTarget = false;
    face->rectTransform()->Stretch(2, 2, 2, 2);
    auto* on = UiFactory::CreateImage(object, "Selected", Gold);
    on->type = Engine::ImageType::Rounded;
    on->cornerRadius = size.y / 2;
    on->raycastTarget = false;
    on->rectTransform()->Stretch();
    // Narrow chips (a bar of six) take the caption size so each label stays on one line.
    auto* text = UiFactory::CreateText(object, "Label", label,
                                       size.x < 140 ? Style::TextSize::Caption : Style::TextSize::Small);
    text->wordWrap = false;
    text->color = Ink;
    text->bold = true;
    text->alignment = Engine::TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    text->rectTransform()->Stretch(8, 0, 8, 0);
    auto* toggle = object->AddComponent<Engine::Toggle>();
    // The border is the one layer here whose raycastTarget is not switched off, so presses land on
    // the chip's own object, where the toggle lives.
    toggle->targetGraphic = border;
    toggle->graphic = on;
    // Setting the state without notifying keeps construction from looking like a user's choice.
    // The overlay is then hidden to match the off state.
    toggle->SetIsOnWithoutNotify(false);
    on->gameObject()->SetActive(false);
    // Without a group the chip switches independently of others.
    if (group) toggle->SetGroup(group);
    return toggle;
}

Engine::Toggle* Switch(Engine::GameObject* parent, const std::string& name, Engine::Gfx::Vec2 anchor,
                       Engine::Gfx::Vec2 position) {
    auto* object = UiFactory::CreateObject(parent, name);
    UiFactory::Rect(object)->Place(anchor, position, {96, 52});
    auto* track = object->AddComponent<Engine::Image>();
    track->color = Style::Palette::CardBorder;
    track->type = Engine::ImageType::Rounded;
    // Half of the 52-unit height, which makes the ends full half circles. The 40-unit knobs leave
    // 6 units above and below: (52 - 40) / 2.
    track->cornerRadius = 26;
    auto* knobOff = UiFactory::CreateImage(object, "KnobOff", Card);
    knobOff->type = Engine::ImageType::Rounded;
    knobOff->cornerRadius = 20;
    knobOff->raycastTarget = false;
    knobOff->rectTransform()->Place({0, 0.5f}, {26, 0}, {40, 40});
    // While on, the green pill with its knob on the right covers the grey one.
    auto* on = UiFactory::CreateImage(object, "On", Style::Palette::Success);
    on->type = Engine::ImageType::Rounded;
    on->cornerRadius = 26;
    on->raycastTarget = false;
    on->rectTransform()->Stretch();
    // This knob is a child of the green pill, so showing or hiding the pill moves the knob along
    // with it and no separate state is needed.
    auto* knobOn = UiFactory::CreateImage(on->gameObject(), "KnobOn", Card);
    knobOn->type = Engine::ImageType::Rounded;
    knobOn->cornerRadius = 20;
    knobOn->raycastTarget = false;
    knobOn->rectTransform()->Place({1, 0.5f}, {-26, 0}, {40, 40});
    auto* toggle = object->AddComponent<Engine::Toggle>();
    toggle->targetGraphic = track;
    toggle->graphic = on;
    // As in Chip, the start state is set silently and the green layer hidden to match; a page that
    // loads a saved setting applies it afterwards.
    toggle->SetIsOnWithoutNotify(false);
    on->gameObject()->SetActive(false);
    return toggle;
}

}  // namespace Kelmir::UI::LobbyStyle
