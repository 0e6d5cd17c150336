// GalleryPicker: the desktop's picture chooser. It lists the picture files (PNG, JPEG) of a
// folder as a list of buttons; a tap answers with the file's path, "Cancel" with an empty path.
// Thread safety: main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/component.h"

namespace Kelmir::UI {

class GalleryPicker : public Engine::Component {
    ENGINE_REFS(GalleryPicker)

public:
    // Setting: where pictures are listed from ($HOME/Pictures when empty).
    inline static std::filesystem::path pictureFolder;
    static constexpr int MaxListed = 40;

    bool IsBusy() const { return static_cast<bool>(pending); }
    // Opens the list; `onPicked` gets the chosen path or "" when cancelled.
    void Pick(std::function<void(const std::string&)> onPicked);
    void Answer(const std::string& path);

    static std::filesystem::path Folder();
    static GalleryPicker* Create(Engine::GameObject* parent);

private:
    void Fill();
    std::function<void(const std::string&)> pending;
    Engine::Ref<Engine::GameObject> list;
};

}  // namespace Kelmir::UI
