// GalleryPicker: a simple in-app list of picture files.
#include "client/ui_toolkit/gallery_picker.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "client/style/onboarding_style.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

// Offers the pictures of one folder as buttons and hands the choice to a callback. Pick stores the
// callback, rebuilds the list and shows the panel; a picture button or Cancel ends in Answer,
// which hides it and reports. The stored callback doubles as the busy flag.
std::filesystem::path GalleryPicker::Folder() {
    if (!pictureFolder.empty()) return pictureFolder;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / "Pictures";
    return {};
}

void GalleryPicker::Pick(std::function<void(const std::string&)> onPicked) {
    pending = std::move(onPicked);
    Fill();
    gameObject()->SetActive(true);
}

void GalleryPicker::Answer(const std::string& path) {
    // The callback is taken out and the panel hidden before it is called, so it may call Pick
    // again at once without its new request being cleared or hidden.
    auto done = std::move(pending);
    pending = nullptr;
    gameObject()->SetActive(false);
    if (done) done(path);
}

void GalleryPicker::Fill() {
    auto* content = list.get();
    if (!content) return;
    // The folder is read anew for each Pick, so the previous buttons have to go first.
    for (auto* child : content->Children()) Engine::Destroy(child);
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // A folder that cannot be opened sets ec and yields no entries, which leads to the notice
    // below instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(Folder(), ec)) {
        if (!entry.is_regular_file(ec)) continue;
        std::string ext = entry.path().extension().string();
        // Lower case lets "PHOTO.JPG" match; the unsigned char parameter keeps std::tolower
        // defined for bytes above 127.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") files.push_back(entry.path());
    }
    // Directory order is unspecified, so sorting comes before the cut: of 55 files, the first 40
    // by path stay.
    std::sort(files.begin(), files.end());
    if (files.size() > MaxListed) files.resize(MaxListed);
    // The buttons hold a checked reference, not a bare pointer, so a click after the picker is
    // gone does nothing.
    Engine::Ref<GalleryPicker> self(this);
    for (size_t i = 0; i < files.size(); ++i) {
        auto* button = Engine::UiFactory::CreateButton(content, "Picture" + std::to_string(i),
                                                       files[i].filename().string(), OnboardingStyle::Field);
        Engine::UiFactory::Rect(button->gameObject())->sizeDelta = {560, 92};
        if (auto* label = button->GetComponentInChildren<Engine::Text>()) label->color = OnboardingStyle::Ink;
        std::string path = files[i].string();
        button->onClick.AddListener(
            [self, path] {
                if (self) self->Answer(path);
            },
            "GalleryPicker.OnPicture" + std::to_string(i));
    }
    if (files.empty()) {
        auto* empty = Engine::UiFactory::CreateText(content, "Empty", "No pictures in " + Folder().string(),
                                                    26, OnboardingStyle::Muted);
        empty->rectTransform()->Place({0.5f, 1}, {0, -24}, {560, 80});
    }
}

GalleryPicker* GalleryPicker::Create(Engine::GameObject* parent) {
    using namespace OnboardingStyle;
    using Engine::UiFactory;
    auto* shade = UiFactory::CreateImage(parent, "GalleryPicker", Engine::Gfx::Color{0, 0, 0, 0.6f});
    shade->rectTransform()->Stretch();
    auto* picker = shade->gameObject()->AddComponent<GalleryPicker>();
    auto* card = CardPanel(shade->gameObject(), "GalleryCard", 160, 960);
    Label(card, "Heading", "Choose a picture", 40, 36, Ink)->bold = true;
    auto* scroll = UiFactory::CreateScrollView(card, "Pictures");
    scroll->gameObject()->GetComponent<Engine::RectTransform>()->Stretch(24, 140, 24, 100);
    if (scroll->content) picker->list = scroll->content->gameObject();
    auto* cancel = UiFactory::CreateButton(card, "CancelButton", "Cancel", Purple);
    UiFactory::Rect(cancel->gameObject())->Place({0.5f, 0}, {0, 32}, {300, 88});
    Engine::Ref<GalleryPicker> ref(picker);
    cancel->onClick.AddListener(
        [ref] {
            if (ref) ref->Answer("");
        },
        "GalleryPicker.OnCancelButton");
    // Hidden until Pick is called.
    shade->gameObject()->SetActive(false);
    return picker;
}

}  // namespace Kelmir::UI
