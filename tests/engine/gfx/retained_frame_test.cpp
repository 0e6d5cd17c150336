// Retained frames on the headless renderer: a frame draws again only where its calls differ from the
// frame before, with the same pixels as drawing everything, for every kind of call; the debug switch
// draws everything; a texture destroyed before its frame is flushed is still drawn.
#include <gtest/gtest.h>

#include <functional>

#include "engine/gfx/asset_paths.h"
#include "engine/gfx/renderer.h"
#include "tests/support/gfx/full_redraw_check.h"

using namespace Kelmir::Engine::Gfx;
using Kelmir::Testing::FullRedrawCheck;

namespace {

const Color Purple = Color::Rgb(0x4624A1);

// A picture with detail everywhere, so any change of sampling shows.
Image Checker(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixel(x, y,
                           Color{(x * 37 % 256) / 255.0f, (y * 53 % 256) / 255.0f, ((x ^ y) % 256) / 255.0f,
                                 ((x + y) % 4 + 1) / 4.0f});
    return image;
}

struct Case {
    const char* name;
    std::function<void(Renderer&, const Texture&)> draw;
};

}  // namespace

// Each kind of call under a small square that moves across its edge: the area redrawn cuts through
// the call, which must then give exactly the pixels it gives when drawn whole.
TEST(RetainedFrame, EveryKindOfCallRedrawnInPartGivesTheWholeDrawingsPixels) {
    const auto dice = AssetPaths::Asset("dice/dice_6.svg");
    const Case cases[] = {
        {"fill",
         [](Renderer& r, const Texture&) {
             r.FillRect({40.3f, 40.6f, 200.2f, 150.7f}, Color{1, 0.5f, 0, 0.6f});
         }},
        {"rounded",
         [](Renderer& r, const Texture&) {
             r.FillRoundedRect({40.5f, 40.5f, 220, 160}, 36, Color::White());
         }},
        {"line",
         [](Renderer& r, const Texture&) {
             r.DrawLine({30, 50}, {260, 190}, 5.5f, Color{0, 1, 0, 0.8f});
         }},
        {"disc sector",
         [](Renderer& r, const Texture&) {
             r.FillCircleSector({150, 120}, 90.5f, {0.62f, 30, true}, Color::White());
         }},
        {"texture 1:1",
         [](Renderer& r, const Texture& t) {
             r.DrawTexture(t, {40, 40, 200, 150});
         }},
        {"texture scaled down",
         [](Renderer& r, const Texture& t) {
             r.DrawTexture(t, {40.4f, 40.7f, 187.6f, 140.3f});
         }},
        {"texture scaled up",
         [](Renderer& r, const Texture& t) {
             r.DrawTexture(t, {20.2f, 10.1f, 251.3f, 203.7f});
         }},
        {"texture cell",
         [](Renderer& r, const Texture& t) {
             DrawParams p;
             p.source = Rect{10, 20, 90, 70};
             r.DrawTexture(t, {40.5f, 40.5f, 201, 153}, p);
         }},
        {"texture turned and tinted",
         [](Renderer& r, const Texture& t) {
             DrawParams p;
             p.rotationDegrees = 27;
             p.tint = Color{1, 0.8f, 0.6f, 0.7f};
             r.DrawTexture(t, {60, 50, 180, 130}, p);
         }},
        {"texture flipped",
         [](Renderer& r, const Texture& t) {
             DrawParams p;
             p.flipX = true;
             r.DrawTexture(t, {40.6f, 40, 199, 150}, p);
         }},
        {"texture radial",
         [](Renderer& r, const Texture& t) {
             r.DrawTextureRadial(t, {40.5f, 40.5f, 201, 151}, {0.7f, 45, false});
         }},
        {"svg",
         [&](Renderer& r, const Texture&) {
             r.DrawSvg(dice, {40.6f, 40.3f, 187.5f, 161.2f});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Renderer::CreateHeadless(300, 240);
        auto texture = r->CreateTexture(Checker(200, 150));
        ASSERT_TRUE(texture);
        for (int step = 0; step < 8; ++step) {
            r->BeginFrame(Purple);
            c.draw(*r, *texture);
            r->FillRect({20.0f + step * 29.3f, 20.0f + step * 23.1f, 17.5f, 13.5f}, Color{0, 0, 1, 0.5f});
            r->Flush();
            if (step > 0) {
                EXPECT_FALSE(r->LastFrameStats().everything);
            }
            auto d = FullRedrawCheck::Compare(*r);
            EXPECT_TRUE(d.Same()) << "step " << step << ": " << d.Describe();
        }
    }
}

// Only the old and the new place of a moved rectangle are drawn again; an unchanged frame draws
// nothing; the debug switch draws everything with the same pixels.
TEST(RetainedFrame, DrawsOnlyWhatChangedUnlessToldToDrawEverything) {
    auto r = Renderer::CreateHeadless(400, 400);
    auto frame = [&](float x) {
        r->BeginFrame(Purple);
        r->FillRoundedRect({20, 20, 360, 360}, 30, Color::White());
        r->FillRect({x, 100, 40, 40}, Color{1, 0, 0, 1});
        r->Flush();
        return r->LastFrameStats();
    };
    EXPECT_TRUE(frame(100).everything);  // nothing kept yet
    auto moved = frame(200);
    EXPECT_FALSE(moved.everything);
    EXPECT_GE(moved.pixels, 2 * 40 * 40);
    EXPECT_LE(moved.pixels, 2 * 44 * 44);  // each place with its pixel of margin round it
    EXPECT_TRUE(FullRedrawCheck::Compare(*r).Same());
    auto still = frame(200);
    EXPECT_EQ(still.pixels, 0);
    EXPECT_EQ(still.drawnCalls, 0);

    r->SetRedrawMode(RedrawMode::Everything);
    auto whole = frame(200);
    EXPECT_TRUE(whole.everything);
    EXPECT_EQ(whole.pixels, 400 * 400);
    EXPECT_TRUE(FullRedrawCheck::Compare(*r).Same());
    r->SetRedrawMode(RedrawMode::ChangedAreas);
    EXPECT_EQ(frame(200).pixels, 0);
}

// A texture destroyed before its frame is flushed is drawn first, as SDL's queue does; calls after
// a read in the same frame are drawn over what was read.
TEST(RetainedFrame, TexturesGoingAndCallsAfterAReadKeepTheFrameWhole) {
    auto r = Renderer::CreateHeadless(200, 200);
    r->BeginFrame(Color::Black());
    {
        auto white = r->CreateTexture(Image(16, 16, Color::White()));
        ASSERT_TRUE(white);
        r->DrawTexture(*white, {10, 10, 16, 16});
    }  // gone before any flush
    r->FillRect({100, 100, 20, 20}, Color{0, 1, 0, 1});
    auto first = r->ReadPixels();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->PixelAt(15, 15), Color::White());
    EXPECT_EQ(first->PixelAt(110, 110), (Color{0, 1, 0, 1}));

    r->FillRect({150, 20, 20, 20}, Color{0, 0, 1, 1});  // after the read, same frame
    auto second = r->ReadPixels();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->PixelAt(15, 15), Color::White());
    EXPECT_EQ(second->PixelAt(160, 30), (Color{0, 0, 1, 1}));

    // The next frame no longer has the texture: its place is drawn again without it.
    r->BeginFrame(Color::Black());
    r->FillRect({100, 100, 20, 20}, Color{0, 1, 0, 1});
    auto next = r->ReadPixels();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->PixelAt(15, 15), Color::Black());
    EXPECT_EQ(next->PixelAt(160, 30), Color::Black());
    EXPECT_EQ(next->PixelAt(110, 110), (Color{0, 1, 0, 1}));
    EXPECT_TRUE(FullRedrawCheck::Compare(*r).Same());
}
