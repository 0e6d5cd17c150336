// ImageCropper: square selection over the picture and the resampling of the result.
#include "client/ui_toolkit/image_cropper.h"

#include <algorithm>
#include <cmath>

#include "client/style/onboarding_style.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

using Engine::Gfx::Color;

// Maps each output pixel to a block of source pixels and averages it. An empty source or a side of
// zero or less gives a plain black square.
Engine::Gfx::Image ImageCropper::CropSquare(const Engine::Gfx::Image& source, int left, int top, int side,
                                            int outputPixels) {
    Engine::Gfx::Image out(outputPixels, outputPixels, Color{0, 0, 0, 1});
    if (source.IsEmpty() || side <= 0) return out;
    const auto& px = source.Pixels();
    auto& dst = out.Pixels();
    // Source pixels per output pixel. A side of 600 to 300 gives 2, so each output pixel averages
    // a 2×2 block; a side of 150 gives 0.5, so each source pixel is repeated over two output
    // pixels per axis.
    double scale = static_cast<double>(side) / outputPixels;
    for (int y = 0; y < outputPixels; ++y) {
        for (int x = 0; x < outputPixels; ++x) {
            // Box filter over the source pixels this output pixel covers (at least one).
            int x0 = left + static_cast<int>(std::floor(x * scale));
            int y0 = top + static_cast<int>(std::floor(y * scale));
            // When enlarging, both floors can land on the same pixel; the max keeps the block at
            // least one pixel wide, so there is something to sample.
            int x1 = std::max(x0 + 1, left + static_cast<int>(std::floor((x + 1) * scale)));
            int y1 = std::max(y0 + 1, top + static_cast<int>(std::floor((y + 1) * scale)));
            double sum[4] = {0, 0, 0, 0};
            int n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    // Parts of the square outside the picture are skipped and not counted, so they
                    // don't darken the average; a block wholly outside has n = 0 and comes out
                    // black.
                    if (sx < 0 || sy < 0 || sx >= source.Width() || sy >= source.Height()) continue;
                    const auto* p = &px[(static_cast<size_t>(sy) * source.Width() + sx) * 4];
                    // Composited over black: the result is opaque.
                    double a = p[3] / 255.0;
                    // Transparent pixels add nothing but still count in n. One opaque and one
                    // fully transparent pixel of red 255 average to 127.5, stored as 128.
                    for (int c = 0; c < 3; ++c) sum[c] += p[c] * a;
                    ++n;
                }
            auto* d = &dst[(static_cast<size_t>(y) * outputPixels + x) * 4];
            for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(n ? std::lround(sum[c] / n) : 0);
            d[3] = 255;
        }
    }
    return out;
}

void ImageCropper::Open(std::shared_ptr<const Engine::Gfx::Image> picture, Result onDone) {
    source = std::move(picture);
    done = std::move(onDone);
    // Starts with the largest centred square: an 800×600 picture gives side 600, left 100, top 0.
    // Without a picture all three are 0, and Confirm then reports no result.
    cropSide = source ? std::min(source->Width(), source->Height()) : 0;
    cropLeft = source ? (source->Width() - cropSide) / 2 : 0;
    cropTop = source ? (source->Height() - cropSide) / 2 : 0;
    if (preview) preview->sprite = source ? Engine::Sprite::FromImage(source) : Engine::Sprite{};
    gameObject()->SetActive(true);
    Layout();
}

void ImageCropper::Layout() {
    // Selection coordinates are kept in source pixels; this method derives the canvas geometry
    // from them and changes none of them, so it can be run after any change.
    if (!source || !preview || !selection) return;
    // The picture fitted in the frame (automatic zoom), the selection drawn over it.
    float scale = FrameSize / static_cast<float>(std::max(source->Width(), source->Height()));
    float w = static_cast<float>(source->Width()) * scale, h = static_cast<float>(source->Height()) * scale;
    preview->rectTransform()->sizeDelta = {w, h};
    float side = static_cast<float>(cropSide) * scale;
    // Positions are relative to the picture's centre. For 800×600 the scale is 0.75 and w is 600,
    // so left 100 gives (100 + 300) × 0.75 - 300 = 0, and left 0 gives -75.
    float cx = (static_cast<float>(cropLeft) + static_cast<float>(cropSide) / 2) * scale - w / 2;
    // Source rows count downwards while canvas y grows upwards, hence the reversed subtraction.
    float cy = h / 2 - (static_cast<float>(cropTop) + static_cast<float>(cropSide) / 2) * scale;
    selection->rectTransform()->sizeDelta = {side, side};
    selection->rectTransform()->anchoredPosition = {cx, cy};
}

void ImageCropper::MoveSelection(float dx, float dy) {
    if (!source) return;
    float scale = FrameSize / static_cast<float>(std::max(source->Width(), source->Height()));
    // The drag is turned from canvas units into whole source pixels. The upper bound can't be
    // negative, as cropSide is the shorter edge; for 800×600 left ranges over 0 to 200 and top
    // stays 0.
    cropLeft =
        std::clamp(cropLeft + static_cast<int>(std::lround(dx / scale)), 0, source->Width() - cropSide);
    cropTop = std::clamp(cropTop - static_cast<int>(std::lround(dy / scale)), 0, source->Height() - cropSide);
    Layout();
}

void ImageCropper::Confirm() {
    if (!source) return Finish(std::nullopt);
    // The crop is made before Finish runs, because Finish releases the source.
    Finish(CropSquare(*source, cropLeft, cropTop, cropSide, OutputPixels));
}

void ImageCropper::Cancel() {
    Finish(std::nullopt);
}

void ImageCropper::Finish(std::optional<Engine::Gfx::Image> result) {
    // The callback is taken out first and called last. By then the view is hidden and its state
    // cleared, so the callback may call Open again without its new picture being wiped, and a
    // repeated Finish finds nothing to call.
    auto callback = std::move(done);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    done = nullptr;
    // The picked picture is released either way.
    source.reset();
    if (preview) preview->sprite = Engine::Sprite{};
    gameObject()->SetActive(false);
    if (callback) callback(std::move(result));
}

ImageCropper* ImageCropper::Create(Engine::GameObject* parent) {
    using namespace OnboardingStyle;
    using Engine::UiFactory;
    auto* shade = UiFactory::CreateImage(parent, "ImageCropper", Color{0, 0, 0, 1});
    shade->rectTransform()->Stretch();
    auto* cropper = shade->gameObject()->AddComponent<ImageCropper>();
    auto* frame = UiFactory::CreateObject(shade->gameObject(), "Frame");
    UiFactory::Rect(frame)->Place({0.5f, 0.5f}, {0, 80}, {FrameSize, FrameSize});
    auto* picture = UiFactory::CreateImage(frame, "Preview");
    // Picture and selection are kept out of pointer hits, so a drag over them is left to the
    // shade, which carries the cropper and its OnDrag.
    picture->raycastTarget = false;
    // Created after the picture, in the same frame, so that it is drawn on top of it.
    auto* square = UiFactory::CreateImage(frame, "Selection", Color{1, 0.78f, 0, 0.25f});
    square->raycastTarget = false;
    cropper->preview = picture;
    cropper->selection = square;
    // The button handlers hold this reference instead of the raw pointer, so a press after the
    // cropper is gone does nothing.
    Engine::Ref<ImageCropper> ref(cropper);
    auto* crop = UiFactory::CreateButton(shade->gameObject(), "CropButton", "Crop", Gold);
    UiFactory::Rect(crop->gameObject())->Place({0.5f, 0}, {150, 120}, {260, 96});
    if (auto* label = crop->GetComponentInChildren<Engine::Text>()) label->color = Ink;
    crop->onClick.AddListener(
        [ref] {
            if (ref) ref->Confirm();
        },
        "ImageCropper.OnCropButton");
    auto* cancel = UiFactory::CreateButton(shade->gameObject(), "CancelButton", "Cancel", Purple);
    UiFactory::Rect(cancel->gameObject())->Place({0.5f, 0}, {-150, 120}, {260, 96});
    cancel->onClick.AddListener(
        [ref] {
            if (ref) ref->Cancel();
        },
        "ImageCropper.OnCancelButton");
    // Built hidden; Open shows it and Finish hides it again, so one cropper can serve many
    // pictures.
    shade->gameObject()->SetActive(false);
    return cropper;
}

}  // namespace Kelmir::UI
