// Builders for interface objects made by code.
#include "engine/ui/ui_factory.h"

#include "engine/core/game_object.h"
#include "engine/ui/layout_group.h"

namespace Kelmir::Engine {

// Assembles widgets from plain objects, images and texts, then links the parts to the component
// that drives them. Each builder starts from an object with a RectTransform, which this helper
// finds or adds, so calling it again returns the same one. Builders return null when their root
// object could not be created. Parts are made before the links to them are set, and some widgets
// depend on the order of their children.
RectTransform* UiFactory::Rect(GameObject* object) {
    if (!object) return nullptr;
    auto* rt = object->GetComponent<RectTransform>();
    return rt ? rt : object->AddComponent<RectTransform>();
}

GameObject* UiFactory::CreateCanvas(std::string name, int sortingOrder) {
    GameObject* root = GameObject::Create(std::move(name));
    if (!root) return nullptr;
    // A root has no parent rectangle to take its size from, so it is stretched to the full canvas.
    Rect(root)->Stretch();
    root->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return root;
}

GameObject* UiFactory::CreateObject(GameObject* parent, std::string name) {
    GameObject* o = GameObject::Create(std::move(name), parent);
    if (o) Rect(o);
    return o;
}

Image* UiFactory::CreateImage(GameObject* parent, std::string name, Gfx::Color color) {
    GameObject* o = CreateObject(parent, std::move(name));
    if (!o) return nullptr;
    auto* img = o->AddComponent<Image>();
    img->color = color;
    return img;
}

Text* UiFactory::CreateText(GameObject* parent, std::string name, std::string text, float fontSize,
                            Gfx::Color color) {
    GameObject* o = CreateObject(parent, std::move(name));
    if (!o) return nullptr;
    auto* t = o->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->color = color;
    // Labels let presses through, so a text lying over a button or row does not take the press
    // meant for it.
    t->raycastTarget = false;
    return t;
}

Button* UiFactory::CreateButton(GameObject* parent, std::string name, std::string label,
                                Gfx::Color background) {
    Image* bg = CreateImage(parent, std::move(name), background);
    if (!bg) return nullptr;
    bg->type = ImageType::Rounded;
    bg->cornerRadius = 44;
    Rect(bg->gameObject())->sizeDelta = {320, 88};
    auto* button = bg->gameObject()->AddComponent<Button>();
    // The background is the graphic the button works on, and it sits on the same object.
    button->targetGraphic = bg;
    Text* t = CreateText(bg->gameObject(), "Text", std::move(label), 32);
    t->alignment = TextAnchor::MiddleCenter;
    // The side insets of 12 leave 296 of the 320 units for the label.
    Rect(t->gameObject())->Stretch(12, 0, 12, 0);
    return button;
}

Toggle* UiFactory::CreateToggle(GameObject* parent, std::string name, std::string label, bool isOn) {
    GameObject* o = CreateObject(parent, std::move(name));
    if (!o) return nullptr;
    Rect(o)->sizeDelta = {320, 64};
    auto* hit = o->AddComponent<Image>();
    hit->color = Gfx::Color::Clear();  // the whole row takes the tap
    Image* box = CreateImage(o, "Background", Gfx::Color::White());
    box->type = ImageType::Rounded;
    box->cornerRadius = 10;
    Rect(box->gameObject())->Place({0, 0.5f}, {0, 0}, {48, 48});
    // Puts the box's left edge on the row's left edge; a centred pivot would leave half of its 48
    // units outside.
    Rect(box->gameObject())->pivot = {0, 0.5f};
    Image* check = CreateImage(box->gameObject(), "Checkmark", Gfx::Color::Rgb(0x2E9E48));
    check->type = ImageType::Rounded;
    check->cornerRadius = 6;
    Rect(check->gameObject())->Stretch(10, 10, 10, 10);
    Text* t = CreateText(o, "Label", std::move(label), 28);
    t->alignment = TextAnchor::MiddleLeft;
    // Starts the label at 64, which clears the 48-unit box and leaves a gap of 16.
    Rect(t->gameObject())->Stretch(64, 0, 0, 0);
    auto* toggle = o->AddComponent<Toggle>();
    toggle->targetGraphic = box;
    toggle->graphic = check;
    // Set after the graphic is linked so that turning on can show it, and without notifying, since
    // this is only the starting state.
    toggle->SetIsOnWithoutNotify(isOn);
    // Needed when isOn is false: the toggle already starts off, so the call above returns early
    // and would leave the check mark showing.
    check->gameObject()->SetActive(isOn);
    return toggle;
}

Slider* UiFactory::CreateSlider(GameObject* parent, std::string name) {
    GameObject* o = CreateObject(parent, std::move(name));
    if (!o) return nullptr;
    Rect(o)->sizeDelta = {400, 40};
    auto* track = o->AddComponent<Image>();
    track->color = Gfx::Color::Rgb(0x6C4BD1);
    track->cornerRadius = 12;
    Image* fill = CreateImage(o, "Fill", Gfx::Color::Rgb(0xFFC700));
    fill->cornerRadius = 12;
    // Presses over the filled part go through to the track, which is on the slider's own object.
    fill->raycastTarget = false;
    Image* handle = CreateImage(o, "Handle", Gfx::Color::White());
    handle->cornerRadius = 20;
    // Slider::LateUpdate joins the x anchors and spreads the y anchors over the full height, so
    // this means 40 wide and as tall as the track.
    Rect(handle->gameObject())->sizeDelta = {40, 0};
    auto* slider = o->AddComponent<Slider>();
    slider->targetGraphic = handle;
    // The fill gets no size here because Slider::LateUpdate writes its anchors and offsets.
    slider->fillRect = Rect(fill->gameObject());
    slider->handleRect = Rect(handle->gameObject());
    return slider;
}

// Builds just the visuals, so that CreateInputField can add any kind of InputField to the box. The
// text must be created before the placeholder, because WireInputField finds them by child index.
GameObject* UiFactory::CreateInputBox(GameObject* parent, std::string name, std::string placeholder) {
    Image* bg = CreateImage(parent, std::move(name), Gfx::Color::White());
    if (!bg) return nullptr;
    bg->cornerRadius = 16;
    Rect(bg->gameObject())->sizeDelta = {480, 88};
    Text* text = CreateText(bg->gameObject(), "Text", "", 32, Gfx::Color::Rgb(0x1E1633));
    text->alignment = TextAnchor::MiddleLeft;
    // Keeps the entered text from wrapping inside the box.
    text->wordWrap = false;
    Rect(text->gameObject())->Stretch(20, 0, 20, 0);
    Text* ph =
        CreateText(bg->gameObject(), "Placeholder", std::move(placeholder), 32, Gfx::Color::Rgb(0x999EA3));
    ph->alignment = TextAnchor::MiddleLeft;
    // Has the same insets as the text, so the placeholder appears exactly where typing will start.
    Rect(ph->gameObject())->Stretch(20, 0, 20, 0);
    return bg->gameObject();
}

void UiFactory::WireInputField(InputField* input) {
    if (!input) return;
    GameObject* box = input->gameObject();
    input->targetGraphic = box->GetComponent<Image>();
    // Child 0 is the text and child 1 the placeholder, as CreateInputBox made them. Adding a child
    // ahead of them would link the wrong objects.
    if (GameObject* text = box->Child(0)) input->textComponent = text->GetComponent<Text>();
    if (GameObject* ph = box->Child(1)) input->placeholder = ph->GetComponent<Text>();
    input->caretColor = Gfx::Color::Rgb(0x4624A1);
}

ScrollRect* UiFactory::CreateScrollView(GameObject* parent, std::string name) {
    GameObject* o = CreateObject(parent, std::move(name));
    if (!o) return nullptr;
    Rect(o)->sizeDelta = {600, 600};
    auto* bg = o->AddComponent<Image>();
    bg->color = Gfx::Color::Clear();  // takes drags between rows
    GameObject* viewport = CreateObject(o, "Viewport");
    Rect(viewport)->Stretch();
    // The mask is on the viewport, the content's parent, so rows are clipped to it as the content
    // moves.
    viewport->AddComponent<RectMask>();
    GameObject* content = CreateObject(viewport, "Content");
    auto* crt = Rect(content);
    // Anchored along the top edge at full width with the pivot at the top, so added rows extend
    // the content downwards and the first row keeps its place.
    crt->anchorMin = {0, 1};
    crt->anchorMax = {1, 1};
    crt->pivot = {0.5f, 1};
    crt->sizeDelta = {0, 0};
    crt->anchoredPosition = {0, 0};
    auto* layout = content->AddComponent<VerticalLayoutGroup>();
    // Rows take their width from the content, which in turn follows the viewport.
    layout->childControlWidth = true;
    layout->childForceExpandWidth = true;
    // Replaces the zero height set above with the height the rows need, which gives the scroll
    // view its range.
    content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    // Sits on the outer object with the clear background, so drags that land between rows still
    // reach it.
    auto* scroll = o->AddComponent<ScrollRect>();
    scroll->viewport = Rect(viewport);
    scroll->content = crt;
    return scroll;
}

}  // namespace Kelmir::Engine
