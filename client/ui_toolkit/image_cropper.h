// ImageCropper: the in-app square crop view. It shows the picked picture fitted in a frame with
// a square selection (aspect fixed at 1, as large as the picture allows) that the user drags into
// place; "Crop" hands back the selection resized to OutputPixels square on black, "Cancel" hands
// back nothing. Thread safety: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/core/component.h"
#include "engine/gfx/image.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"

namespace Kelmir::UI {

class ImageCropper : public Engine::Component, public Engine::PointerHandler {
    ENGINE_REFS(ImageCropper, preview, selection)

public:
    static constexpr int OutputPixels = 300;
    static constexpr float FrameSize = 600;

    Engine::Ref<Engine::Image> preview;
    Engine::Ref<Engine::Image> selection;

    using Result = std::function<void(std::optional<Engine::Gfx::Image> cropped)>;
    void Open(std::shared_ptr<const Engine::Gfx::Image> source, Result onDone);
    void Confirm();
    void Cancel();

    // The square of `side` source pixels at (left, top), resized to `outputPixels` square over an
    // opaque black background.
    static Engine::Gfx::Image CropSquare(const Engine::Gfx::Image& source, int left, int top, int side,
                                         int outputPixels);
    // Moves the selection by canvas units.
    void MoveSelection(float dx, float dy);

    bool HandlesDrag() const override { return true; }
    void OnDrag(Engine::PointerEventData& e) override { MoveSelection(e.delta.x, e.delta.y); }

    static ImageCropper* Create(Engine::GameObject* parent);

private:
    void Layout();
    void Finish(std::optional<Engine::Gfx::Image> result);
    std::shared_ptr<const Engine::Gfx::Image> source;
    Result done;
    int cropLeft = 0, cropTop = 0, cropSide = 0;
};

}  // namespace Kelmir::UI
