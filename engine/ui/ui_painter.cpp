// The frame's drawing: world pass, then canvases in order.
#include "engine/ui/ui_painter.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/gfx/asset_paths.h"
#include "engine/gfx/sort_key.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/transform.h"
#include "engine/ui/ui_tree.h"
#include "engine/ui/world_text.h"

namespace Kelmir::Engine {

UiPainter::UiPainter(Gfx::Renderer& renderer) : renderer(renderer) {}
UiPainter::~UiPainter() = default;

// The library is created on the first call and never deleted, so references to it stay valid even
// during program exit. A missing mapping is only logged, and callers still get a library.
Gfx::FontLibrary& UiPainter::Fonts() {
    static Gfx::FontLibrary* fonts = [] {
        auto* f = new Gfx::FontLibrary();
        if (!f->LoadMapping(Gfx::AssetPaths::Asset("fonts/fonts.map")))
            Log::Warning("UI: no font mapping found");
        return f;
    }();
    return *fonts;
}

const Gfx::SpriteSheet& UiPainter::Sprites() {
    static const Gfx::SpriteSheet sheet = Gfx::SpriteSheet::Default();
    return sheet;
}

// Keeps one texture per picture, keyed by the picture's address. The picture must not be null. Use
// the returned pointer before the next call, which may erase the entry if its picture has gone.
const Gfx::Texture* UiPainter::PictureTexture(const std::shared_ptr<const Gfx::Image>& picture) {
    // Forget textures whose pictures are gone.
    for (auto it = pictures.begin(); it != pictures.end();)
        it = it->second.owner.expired() ? pictures.erase(it) : std::next(it);
    auto it = pictures.find(picture.get());
    if (it == pictures.end()) {
        auto texture = renderer.CreateTexture(*picture);
        // A failure is not stored, so the next draw of this picture tries again.
        if (!texture) return nullptr;
        it = pictures.emplace(picture.get(), PictureEntry{picture, std::move(*texture)}).first;
    }
    return &it->second.texture;
}

// The SVG path wins when both sources are set. An empty sprite, or a picture whose texture cannot
// be created, draws nothing.
void UiPainter::DrawSprite(const Sprite& sprite, const Gfx::Rect& dest, const Gfx::DrawParams& params) {
    if (!sprite.svg.empty()) {
        renderer.DrawSvg(sprite.svg, dest, params);
    } else if (sprite.picture) {
        if (const auto* t = PictureTexture(sprite.picture)) renderer.DrawTexture(*t, dest, params);
    }
}

void UiPainter::DrawSpriteRadial(const Sprite& sprite, const Gfx::Rect& dest, const Gfx::RadialFill& fill,
                                 Gfx::Color tint) {
    if (!sprite.svg.empty()) {
        renderer.DrawSvgRadial(sprite.svg, dest, fill, tint);
    } else if (sprite.picture) {
        if (const auto* t = PictureTexture(sprite.picture)) renderer.DrawTextureRadial(*t, dest, fill, tint);
    }
}

void UiPainter::DrawFrame() {
    // Layout is brought up to date first because the canvas pass reads the rectangles it sets. The
    // later calls paint back to front: world, canvases, then the keyboard panel over both.
    Canvas::ForceUpdateCanvases();
    renderer.BeginFrame(clearColor);
    DrawWorld();
    DrawCanvases();
    DrawKeyboard();
    renderer.Flush();
}

namespace {

// One thing of the world pass: a sprite or a label.
struct WorldItem {
    Gfx::SortKey key;
    SpriteRenderer* sprite = nullptr;
    WorldText* label = nullptr;
};

// Every active world sprite and label in drawing order: by (layer, order), ties in hierarchy
// order and, on one object, sprites before labels.
std::vector<WorldItem> WorldItemsInDrawOrder() {
    // Sprites are appended before labels for each object, and objects in walk order. The tie order
    // depends on the sort leaving equal keys in that sequence. A key of (0, 5) comes before (1,
    // 0), as the layer is compared first.
    std::vector<WorldItem> items;
    for (GameObject* root : Detail::FrameRoots())
        Detail::WalkActive(root, [&](GameObject* o) {
            for (auto* s : o->GetComponents<SpriteRenderer>())
                if (s->IsActiveAndEnabled())
                    items.push_back({{s->sortingLayer, s->sortingOrder}, s, nullptr});
            for (auto* t : o->GetComponents<WorldText>())
                if (t->IsActiveAndEnabled())
                    items.push_back({{t->sortingLayer, t->sortingOrder}, nullptr, t});
            return true;
        });
    Gfx::SortByKey(items, [](const WorldItem& item) { return item.key; });
    return items;
}

}  // namespace

void UiPainter::DrawWorld() {
    auto cameras = Camera::All();
    if (cameras.empty()) return;
    // Collected once and shared by all cameras, since the order does not depend on the view.
    const auto items = WorldItemsInDrawOrder();
    for (Camera* cam : cameras) {
        Gfx::OrthoCamera view = cam->View();
        // The fill covers the camera's whole view, so a later camera with clearBackground paints
        // over what earlier ones drew.
        if (cam->clearBackground)
            renderer.FillRect({0, 0, view.viewWidth, view.viewHeight}, cam->backgroundColor);
        for (const WorldItem& item : items) {
            if (item.label) {
                item.label->DrawWorld(*this, view);
                continue;
            }
            SpriteRenderer* s = item.sprite;
            if (s->color.a <= 0 || s->sprite.Empty()) continue;
            Gfx::Rect box = view.WorldBoxToCanvas(s->WorldCentre(), s->WorldSize());
            Gfx::DrawParams params;
            params.tint = s->color;
            params.flipX = s->flipX;
            // Transform angles run counter-clockwise with y up, while the canvas has y down, so
            // the sign is flipped: 30 degrees is passed as -30.
            if (auto* t = s->GetComponent<Transform>()) params.rotationDegrees = -t->Rotation();
            DrawSprite(s->sprite, box, params);
        }
    }
}

void UiPainter::DrawCanvases() {
    // Each canvas starts at full opacity, and DrawNode multiplies in the groups it meets on the
    // way down.
    for (Canvas* c : Canvas::AllInDrawOrder()) DrawNode(c->gameObject(), 1);
}

void UiPainter::DrawKeyboard() {
    // The desktop has no keyboard of its own; with a reported height the screen shows where a
    // phone's would cover the page: a panel with four rows of keys.
    const auto& transform = renderer.Transform();
    // Dividing by the scale turns the reported height into canvas units: 600 at a scale of 2
    // becomes 300.
    float height = static_cast<float>(TouchScreenKeyboard::ReportedHeight()) / transform.Scale();
    if (height <= 0 || !TouchScreenKeyboard::IsVisible()) return;
    const Gfx::Vec2 canvas = transform.CanvasSize();
    Gfx::Rect panel{0, canvas.y - height, canvas.x, height};
    renderer.FillRect(panel, Gfx::Color::Rgb(0xD1D4DB));
    constexpr int Rows = 4, Keys = 10;
    // Four rows need five gaps and ten keys need eleven. A height of 450 gives rows of (450 - 50)
    // / 4 = 100, and a canvas 720 wide gives keys of (720 - 110) / 10 = 61.
    const float gap = 10, rowHeight = (height - gap * (Rows + 1)) / Rows;
    const float keyWidth = (canvas.x - gap * (Keys + 1)) / Keys;
    // At a height of 50 or less the gaps use up all the room, so just the plain panel is shown.
    if (rowHeight <= 0 || keyWidth <= 0) return;
    for (int row = 0; row < Rows; ++row) {
        float y = panel.y + gap + row * (rowHeight + gap);
        if (row == Rows - 1) {
            // The space bar row.
            renderer.FillRoundedRect({canvas.x * 0.25f, y, canvas.x * 0.5f, rowHeight}, 8,
                                     Gfx::Color::White());
            continue;
        }
        for (int key = 0; key < Keys; ++key)
            renderer.FillRoundedRect({gap + key * (keyWidth + gap), y, keyWidth, rowHeight}, 8,
                                     Gfx::Color::White());
    }
}

// Draws an object's own components, then its children in index order, so children and later
// siblings land on top. Checking ActiveSelf() is enough below the starting object, because an
// inactive parent ends the descent before its children are reached.
void UiPainter::DrawNode(GameObject* object, float alpha) {
    if (!object->ActiveSelf() || object->IsDestroying()) return;
    auto* rt = object->GetComponent<RectTransform>();
    // Group opacity accumulates: a group at 0.5 inside another at 0.5 draws at 0.25. A disabled
    // group has no effect.
    if (auto* group = object->GetComponent<CanvasGroup>(); group && group->IsEnabled()) alpha *= group->alpha;
    // Children can only multiply alpha further, so a subtree that is practically transparent is
    // skipped whole.
    if (alpha <= 0.001f) return;
    Gfx::Rect rect = rt ? rt->WorldRect() : Detail::ScreenRect();
    // Graphics wholly outside the clip are culled (long lists); their children are still visited.
    auto current = renderer.CurrentClip();
    // Children are not bound to their parent's rectangle, which is why this result limits only the
    // object's own drawing. With no clip set, everything counts as visible.
    bool visible = !current || !current->Intersect(rect).IsEmpty();
    if (visible)
        for (Component* c : object->Components()) {
            if (!c->IsEnabled()) continue;
            if (auto* d = dynamic_cast<UiDrawable*>(c)) d->DrawUi(*this, rect, alpha);
        }
    bool clip = false;
    // The clip is pushed after the object's own graphics are drawn, so its mask limits the
    // children and not itself.
    if (auto* mask = object->GetComponent<RectMask>(); mask && mask->IsEnabled()) {
        renderer.PushClip(rect);
        clip = true;
        auto inner = renderer.CurrentClip();
        // Nothing below could show through an empty clip, so the children are skipped. The pop
        // before returning keeps pushes and pops paired, and without it the empty clip would hide
        // whatever is drawn next.
        if (inner && inner->IsEmpty()) {
            renderer.PopClip();
            return;
        }
    }
    for (int i = 0; i < object->ChildCount(); ++i) DrawNode(object->Child(i), alpha);
    if (clip) renderer.PopClip();
}

}  // namespace Kelmir::Engine
