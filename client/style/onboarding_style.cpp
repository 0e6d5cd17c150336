// Shared look of the sign-in pages.
#include "client/style/onboarding_style.h"

namespace Kelmir::UI::OnboardingStyle {

using Engine::UiFactory;

Engine::GameObject* PageRoot(Engine::GameObject* parent, const std::string& name) {
    auto* object = UiFactory::CreateObject(parent, name);
    UiFactory::Rect(object)->Stretch();
    auto* background = object->AddComponent<Engine::Image>();
    background->color = Purple;
    // A darker band at the bottom gives the backdrop some depth.
    auto* band = UiFactory::CreateImage(object, "Backdrop", DeepPurple);
    band->raycastTarget = false;
    // The anchors span the full width and the lowest 45% of the page, and the zero sizeDelta adds
    // nothing to that, so the band follows the page's size: on a 1280-unit-high canvas it is 576
    // units tall.
    band->rectTransform()->anchorMin = {0, 0};
    band->rectTransform()->anchorMax = {1, 0.45f};
    band->rectTransform()->sizeDelta = {0, 0};
    band->rectTransform()->anchoredPosition = {0, 0};
    return object;
}

void Title(Engine::GameObject* parent, float y, const std::string& subtitle) {
    auto* title = UiFactory::CreateText(parent, "Title", Style::ProductName, 72, Gold);
    title->bold = true;
    title->alignment = Engine::TextAnchor::MiddleCenter;
    title->raycastTarget = false;
    // Offsets from the top edge are negated because y grows upwards, so callers pass positive
    // distances down.
    title->rectTransform()->Place({0.5f, 1}, {0, -y}, {640, 96});
    auto* sub = UiFactory::CreateText(parent, "Subtitle", subtitle, 30, Card);
    sub->alignment = Engine::TextAnchor::MiddleCenter;
    sub->raycastTarget = false;
    // The subtitle is placed 92 units below the title, 4 less than the title's box height. With y
    // = 100 the offsets are -100 and -192; change the two sizes together.
    sub->rectTransform()->Place({0.5f, 1}, {0, -(y + 92)}, {640, 48});
}

Engine::GameObject* CardPanel(Engine::GameObject* parent, const std::string& name, float top, float height) {
    auto* card = UiFactory::CreateImage(parent, name, Card);
    card->type = Engine::ImageType::Rounded;
    card->cornerRadius = 32;
    // On the 720-unit canvas, a centred width of 672 leaves 24 units free on each side.
    card->rectTransform()->Place({0.5f, 1}, {0, -top}, {672, height});
    return card->gameObject();
}

Engine::Text* Label(Engine::GameObject* card, const std::string& name, const std::string& text, float y,
                    float size, Engine::Gfx::Color color) {
    auto* label = UiFactory::CreateText(card, name, text, size, color);
    label->raycastTarget = false;
    // The box height follows the font size, so the default 28 gives 44.8 units. The width of 608
    // keeps 32 units clear at each side of a 672-unit card.
    label->rectTransform()->Place({0.5f, 1}, {0, -y}, {608, size * 1.6f});
    return label;
}

void DressInput(Engine::InputField* input, float y) {
    // A null input is ignored. The background image and the text component are optional as well,
    // and each is styled only when it is present.
    if (!input) return;
    UiFactory::Rect(input->gameObject())->Place({0.5f, 1}, {0, -y}, {608, 96});
    if (auto* box = input->GetComponent<Engine::Image>()) {
        box->color = Field;
        box->type = Engine::ImageType::Rounded;
        box->cornerRadius = 20;
    }
    if (auto* text = input->textComponent.get()) {
        text->color = Ink;
        text->fontSize = 34;
    }
    input->caretColor = Purple;
}

Engine::Button* PrimaryButton(Engine::GameObject* card, const std::string& name, const std::string& label,
                              float y) {
    auto* button = UiFactory::CreateButton(card, name, label, Gold);
    UiFactory::Rect(button->gameObject())->Place({0.5f, 1}, {0, -y}, {608, 96});
    // The factory hands back only the button, so its text is looked up among the children; without
    // one, the button keeps its gold background and placement.
    if (auto* text = button->GetComponentInChildren<Engine::Text>()) {
        text->color = Ink;
        text->bold = true;
        text->fontSize = 36;
    }
    return button;
}

}  // namespace Kelmir::UI::OnboardingStyle
