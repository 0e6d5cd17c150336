// Picture loads through the file cache, against a loopback HTTP server.
#include "client/ui_toolkit/image_downloader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "client/ui_toolkit/sprite_provider.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "tests/support/core/test_app.h"
#include "tests/support/net/test_http_server.h"

namespace {

using namespace Kelmir;
using Networking::Utilities::ImageDownloader;
using Texture = ImageDownloader::Texture;

// Encodes a w by h picture of one colour in memory and returns the bytes as a string, the form
// that both the HTTP bodies and the file writes below take. The tests tell pictures apart by size:
// 3x2 comes from the server, 5x4 and 7x7 from files.
std::string PngBytes(int w, int h, Engine::Gfx::Color c) {
    auto bytes = Engine::Gfx::Image(w, h, c).EncodePng();
    return std::string(bytes.begin(), bytes.end());
}

// Steps frames until `pred` holds; the short pauses only let loopback I/O finish (5 s watchdog).
bool RunUntilIo(Testing::TestApp& app, const std::function<bool()>& pred) {
    // A frame is stepped before the predicate is read, so even a condition that already holds
    // costs one frame. A count, not a clock, bounds the wait: 5000 pauses of at least 1 ms, plus
    // whatever the frames take.
    for (int i = 0; i < 5000; ++i) {
        app.StepFrames(1);
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// What one load reported. done is kept apart from ok so that a callback reporting failure also
// ends the wait in Load.
struct Outcome {
    bool done = false;
    bool ok = false;
    Texture texture;
};

class ImageDownloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Searching with rfind from position 0 can only match at the start, so these are prefix
        // tests on the path. An address such as /avatar.png?v=1 matches neither prefix and gets
        // the red 3x2 picture.
        server.SetHandler([this](const Testing::TestHttpRequest& r) {
            if (r.target.rfind("/missing", 0) == 0)
                return Testing::TestHttpResponse{.status = 404, .body = "no"};
            if (r.target.rfind("/garbage", 0) == 0) return Testing::TestHttpResponse{.body = "not a picture"};
            return Testing::TestHttpResponse{.headers = {{"Content-Type", "image/png"}},
                                             .body = PngBytes(3, 2, Engine::Gfx::Color{255, 0, 0, 255})};
        });
        auto* holder = Engine::GameObject::Create("SpriteProvider");
        provider = holder->AddComponent<UI::SpriteProvider>();
        // Kept in the fixture so that tests can compare pointers: a texture equals it only if it
        // is this very object, not another blue 1x1 picture.
        placeholder = std::make_shared<const Engine::Gfx::Image>(1, 1, Engine::Gfx::Color{0, 0, 255, 255});
        provider->DefaultPlaceHolder = Engine::Sprite::FromImage(placeholder);
        app.StepFrames(1);
    }

    // Turns the callback-style load into a blocking call: it starts the load, steps frames until
    // the callback has run and returns what was stored. The callback refers to the local out, so
    // the waiting has to happen here, before the return.
    Outcome Load(const std::string& url, bool cached) {
        Outcome out;
        ImageDownloader::GetInstance()->LoadTextureFromURL(
            url,
            [&out](bool ok, Texture t) {
                out.done = true;
                out.ok = ok;
                out.texture = std::move(t);
            },
            cached);
        EXPECT_TRUE(RunUntilIo(app, [&] { return out.done; })) << url;
        return out;
    }

    // Objects already marked for destruction are skipped, so a carrier counts as gone from the
    // moment its destruction begins, not from when it leaves the scene.
    int Carriers() {
        int n = 0;
        for (auto* scene : Engine::SceneManager::ScenesInFrameOrder())
            for (auto* root : scene->RootObjects())
                if (root->name == "ImageDownloader" && !root->IsDestroying()) ++n;
        return n;
    }

    // Declared first so that it is built before the server and the picture and destroyed after
    // them.
    Testing::TestApp app;
    Testing::TestHttpServer server;
    UI::SpriteProvider* provider = nullptr;
    std::shared_ptr<const Engine::Gfx::Image> placeholder;
};

TEST(ImageDownloaderNames, FileNameIsTheSha1OfTheAddress) {
    // This is the well-known SHA-1 test vector for "abc", so the expected name does not depend on
    // the code under test.
    EXPECT_EQ(ImageDownloader::GenerateFileNameFromURL("abc"),
              "a9993e364706816aba3e25717850c26c9cd0d89d.png");
    // An empty address gives an empty name, not the hash of an empty string with an extension.
    EXPECT_EQ(ImageDownloader::GenerateFileNameFromURL(""), "");
    // The query string is part of the key.
    EXPECT_NE(ImageDownloader::GenerateFileNameFromURL("http://h/a.png?v=1"),
              ImageDownloader::GenerateFileNameFromURL("http://h/a.png?v=2"));
}

TEST(ImageDownloaderNames, AbsoluteAddresses) {
    struct Case {
        const char* url;
        bool absolute;
    } cases[] = {{"http://127.0.0.1/a.png", true},
                 {"https://cdn.example/x", true},
                 {"file:///tmp/p.jpg", true},
                 {"/uploads/a.png", false},
                 {"a.png", false},
                 {"http:/a.png", false},
                 {"http:///a.png", false},
                 {"", false},
                 {"http://h/a b.png", false}};
    for (const auto& c : cases) EXPECT_EQ(ImageDownloader::IsAbsoluteUri(c.url), c.absolute) << c.url;
}

TEST_F(ImageDownloaderTest, SecondCachedLoadReadsTheFileNotTheNetwork) {
    std::string url = server.Url("/avatar.png?v=1");
    auto first = Load(url, true);
    ASSERT_TRUE(first.ok);
    ASSERT_TRUE(first.texture);
    EXPECT_EQ(first.texture->Width(), 3);
    EXPECT_EQ(server.RequestCount(), 1);
    auto file = app.DataPath() / "SavedImages" / ImageDownloader::GenerateFileNameFromURL(url);
    ASSERT_TRUE(std::filesystem::exists(file));

    // Proof that the second load reads the file: overwrite it with a different picture.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << PngBytes(5, 4, Engine::Gfx::Color{0, 255, 0, 255});
    auto second = Load(url, true);
    EXPECT_TRUE(second.ok);
    ASSERT_TRUE(second.texture);
    EXPECT_EQ(second.texture->Width(), 5);
    // The width of 5 shows that the bytes came from the file; the unchanged count shows that no
    // request was made alongside.
    EXPECT_EQ(server.RequestCount(), 1);

    // Another query string is another entry.
    Load(server.Url("/avatar.png?v=2"), true);
    EXPECT_EQ(server.RequestCount(), 2);
    // Two more frames pass before the count, so a carrier that goes away shortly after its
    // callback is not mistaken for one left behind.
    app.StepFrames(2);
    EXPECT_EQ(Carriers(), 0);
}

TEST_F(ImageDownloaderTest, UncachedLoadsNeitherReadNorWriteTheCache) {
    std::string url = server.Url("/p.png");
    EXPECT_TRUE(Load(url, false).ok);
    EXPECT_TRUE(Load(url, false).ok);
    // Both loads use one address, so a cache hit would have left the count at 1.
    EXPECT_EQ(server.RequestCount(), 2);
    EXPECT_FALSE(std::filesystem::exists(app.DataPath() / "SavedImages"));
}

TEST_F(ImageDownloaderTest, FailuresGiveThePlaceholderOrNothing) {
    // An HTTP error: no texture.
    auto missing = Load(server.Url("/missing.png"), true);
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.texture);
    // Bytes that are no picture: the placeholder, and nothing cached.
    auto garbage = Load(server.Url("/garbage.png"), true);
    EXPECT_FALSE(garbage.ok);
    EXPECT_EQ(garbage.texture, placeholder);
    EXPECT_FALSE(std::filesystem::exists(app.DataPath() / "SavedImages"));

    // A relative address: the placeholder before the call returns, and no request.
    Outcome relative;
    // Called directly rather than through Load, which steps frames. No frame runs before the
    // checks below, so only a callback made inside the call can satisfy them.
    ImageDownloader::GetInstance()->LoadTextureFromURL(
        "/uploads/a.png",
        [&](bool ok, Texture t) {
            relative = {true, ok, std::move(t)};
        },
        true);
    EXPECT_TRUE(relative.done);
    EXPECT_FALSE(relative.ok);
    EXPECT_EQ(relative.texture, placeholder);
    // The two requests are those for /missing.png and /garbage.png.
    EXPECT_EQ(server.RequestCount(), 2);
}

TEST_F(ImageDownloaderTest, SpriteRouteAlwaysReportsSuccess) {
    std::optional<std::pair<bool, Engine::Sprite>> got;
    ImageDownloader::GetInstance()->DownloadSprite(
        server.Url("/missing.png"), [&](bool ok, Engine::Sprite s) { got.emplace(ok, std::move(s)); }, false);
    ASSERT_TRUE(RunUntilIo(app, [&] { return got.has_value(); }));
    // The sprite route hides the failure: a 404 arrives as true with the placeholder sprite, so
    // the flag does not tell a caller whether the picture was loaded.
    EXPECT_TRUE(got->first);
    EXPECT_EQ(got->second, provider->DefaultPlaceHolder);

    // A throwing callback is contained.
    bool called = false;
    ImageDownloader::GetInstance()->DownloadSprite(
        server.Url("/p.png"),
        [&](bool, Engine::Sprite) {
            // Set before the throw, so the wait below can end although the callback never returns
            // normally.
            called = true;
            throw std::runtime_error("boom");
        },
        false);
    EXPECT_TRUE(RunUntilIo(app, [&] { return called; }));
    app.StepFrames(2);
}

TEST_F(ImageDownloaderTest, LocalFilesLoadAndAreCopiedIntoTheCache) {
    auto picked = app.DataPath() / "picked.png";
    std::ofstream(picked, std::ios::binary) << PngBytes(7, 7, Engine::Gfx::Color{9, 9, 9, 255});
    std::string url = "file://" + picked.string();
    auto local = Load(url, true);
    ASSERT_TRUE(local.ok);
    EXPECT_EQ(local.texture->Width(), 7);
    EXPECT_TRUE(std::filesystem::exists(app.DataPath() / "SavedImages" /
                                        ImageDownloader::GenerateFileNameFromURL(url)));
    // An absent file has to end in a failed callback; Load's own expectation would also report a
    // callback that never came.
    EXPECT_FALSE(Load("file://" + (app.DataPath() / "absent.png").string(), false).ok);
    EXPECT_EQ(server.RequestCount(), 0);
}

TEST_F(ImageDownloaderTest, AvatarIndexOutsideTheSetGivesThePlaceholder) {
    // With two avatars the valid indices are 0 and 1, so -1 and 2 are the nearest values outside
    // on either side.
    provider->avatars = {Engine::Sprite::FromAsset("a.svg"), Engine::Sprite::FromAsset("b.svg")};
    EXPECT_EQ(provider->GetAvatarSprite(1), provider->avatars[1]);
    EXPECT_EQ(provider->GetAvatarSprite(-1), provider->DefaultPlaceHolder);
    EXPECT_EQ(provider->GetAvatarSprite(2), provider->DefaultPlaceHolder);
    // A second provider gives way to the first.
    auto* second = Engine::GameObject::Create("SpriteProvider2")->AddComponent<UI::SpriteProvider>();
    (void)second;
    app.StepFrames(1);
    EXPECT_EQ(UI::SpriteProvider::Instance, provider);
}

}  // namespace
