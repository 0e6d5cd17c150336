// Small builders for interface objects made by code (scene builders, tests): each makes a child
// object with a RectTransform and the widget's parts, wired the usual way.
//   auto* canvas = UiFactory::CreateCanvas("Canvas");
//   auto* title = UiFactory::CreateText(canvas, "Title", "Hello", 44);
//   title->rectTransform()->Place({0.5f, 1}, {0, -80}, {600, 60});
//   auto* play = UiFactory::CreateButton(canvas, "PlayButton", "Play");
//   play->onClick.AddListener([] { Log::Info("play"); }, "HomePage.OnPlayButtonClick");
// Thread safety: main thread only.
#pragma once

#include <string>
#include <type_traits>

#include "engine/gfx/color.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace Kelmir::Engine {

class UiFactory {
public:
    // A root object (of the scene being built, or the active scene) with a full-canvas rectangle.
    static GameObject* CreateCanvas(std::string name, int sortingOrder = 0);
    // A child with a RectTransform (100 x 100, centred).
    static GameObject* CreateObject(GameObject* parent, std::string name);
    static Image* CreateImage(GameObject* parent, std::string name, Gfx::Color color = Gfx::Color::White());
    static Text* CreateText(GameObject* parent, std::string name, std::string text, float fontSize = 36,
                            Gfx::Color color = Gfx::Color::White());
    // A rounded button with a centred label child named "Text".
    static Button* CreateButton(GameObject* parent, std::string name, std::string label,
                                Gfx::Color background = Gfx::Color::Rgb(0x4624A1));
    // A box with a check mark child "Checkmark" and a label child "Label".
    static Toggle* CreateToggle(GameObject* parent, std::string name, std::string label, bool isOn = false);
    static Slider* CreateSlider(GameObject* parent, std::string name);
    // A box with "Text" and "Placeholder" children; T is the input's class (an InputField).
    template <class T = InputField>
    static T* CreateInputField(GameObject* parent, std::string name, std::string placeholder) {
        static_assert(std::is_base_of_v<InputField, T>, "T is a kind of InputField");
        GameObject* box = CreateInputBox(parent, std::move(name), std::move(placeholder));
        if (!box) return nullptr;
        T* input = box->AddComponent<T>();
        WireInputField(input);
        return input;
    }
    // "Viewport" (clipped) with "Content" (top-anchored, full width, vertical layout and fitter).
    static ScrollRect* CreateScrollView(GameObject* parent, std::string name);

    static RectTransform* Rect(GameObject* object);

private:
    static GameObject* CreateInputBox(GameObject* parent, std::string name, std::string placeholder);
    static void WireInputField(InputField* input);
};

}  // namespace Kelmir::Engine
