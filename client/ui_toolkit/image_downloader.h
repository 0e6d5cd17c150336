// ImageDownloader: loads a picture by address — from the network, from a local "file://" path or
// from the on-device cache — and hands it to a callback on the main thread. With `cached` set, a
// picture fetched once is written as PNG to <data dir>/SavedImages/<sha1 of the address>.png and
// read from there on every later load; nothing is ever evicted and nothing is kept in memory.
//
//   ImageDownloader::GetInstance()->DownloadSprite(url, [](bool ok, Engine::Sprite s) {...}, true);
//
// Each load runs on its own carrier object named "ImageDownloader", which removes itself once the
// load is handed off. A load that fails before any request calls back before returning.
// Thread safety: main thread only; the cache file is read on a worker thread and decoded back on
// the main thread, where every callback runs.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/gfx/image.h"
#include "engine/net/web_request.h"
#include "engine/ui/sprite.h"

namespace Kelmir::Networking::Utilities {

class ImageDownloader : public Engine::Component {
    ENGINE_REFS(ImageDownloader)

public:
    // A decoded picture; null means none.
    using Texture = std::shared_ptr<const Engine::Gfx::Image>;
    using TextureCallback = std::function<void(bool ok, Texture texture)>;
    using SpriteCallback = std::function<void(bool ok, Engine::Sprite sprite)>;

    static constexpr const char* CacheFolderName = "SavedImages";

    // A new carrier object with a new downloader on it.
    static ImageDownloader* GetInstance();

    void LoadImageFromURL(const std::string& url, SpriteCallback callback, bool cached);
    // Always reports true: a failed load shows as the placeholder sprite. An exception thrown by
    // `callback` is logged and swallowed.
    void DownloadSprite(const std::string& url, SpriteCallback callback, bool cached);
    // Reports the real outcome; on failure the texture is the placeholder's, or null for a
    // network or HTTP error.
    void LoadTextureFromURL(const std::string& url, TextureCallback callback, bool cached);

    // Writes the cache file for `url` and returns its path; an empty path when it cannot be written.
    static std::filesystem::path SaveTextureToFile(const std::string& url, const Engine::Gfx::Image& texture);
    // "<40 hex digits of SHA-1(url)>.png", or "" for an empty address.
    static std::string GenerateFileNameFromURL(const std::string& url);
    // Reads and decodes a file; null when it is missing or not a picture.
    static void LoadCachedAsync(const std::filesystem::path& filePath, std::function<void(Texture)> callback);

    static std::filesystem::path CacheFolder();
    // "scheme:rest" with a valid scheme; http(s) and file addresses need the "//" part too.
    static bool IsAbsoluteUri(const std::string& url);

protected:
    void OnDestroy() override;

private:
    void LoadTexture(const std::string& url, TextureCallback callback, bool cached);
    void Finish();

    Engine::Net::WebRequestId request = 0;
};

}  // namespace Kelmir::Networking::Utilities
