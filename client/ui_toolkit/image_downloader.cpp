// ImageDownloader: cache names, cache files and the three load routes.
#include "client/ui_toolkit/image_downloader.h"

#include <openssl/evp.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <span>
#include <thread>
#include <vector>

#include "client/ui_toolkit/sprite_provider.h"
#include "common/digest.h"
#include "engine/core/device.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"

namespace Kelmir::Networking::Utilities {

using Engine::Log;

namespace {

constexpr double DownloadTimeoutSeconds = 30;
constexpr const char* FileScheme = "file://";

ImageDownloader::Texture Placeholder() {
    return UI::SpriteProvider::CurrentPlaceholderTexture();
}

// Returns null for empty input, for bytes that don't decode and for a picture without pixels, so
// callers need just one check.
ImageDownloader::Texture DecodeBytes(const std::string& bytes) {
    if (bytes.empty()) return nullptr;
    auto image = Engine::Gfx::Image::Decode(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (!image || image->IsEmpty()) return nullptr;
    return std::make_shared<const Engine::Gfx::Image>(std::move(*image));
}

// Reads a whole file on a worker thread and hands the bytes (or nothing) to the main thread.
void ReadFileAsync(std::filesystem::path path, std::function<void(std::optional<std::string>)> done) {
    // The thread is detached and owns both path and done, so it relies on nothing in the caller's
    // frame, which may be gone before the read ends.
    std::thread([path = std::move(path), done = std::move(done)]() mutable {
        std::optional<std::string> bytes;
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // A file that can't be opened or read leaves bytes empty as an optional; a readable
            // file of zero length gives an empty string, which DecodeBytes turns into null.
            if (!in.bad()) bytes = std::move(data);
        }
        // The worker never calls done itself; the posted task does, which keeps decoding and
        // callbacks on the main thread.
        Engine::MainThreadQueue::Post(
            [done = std::move(done), bytes = std::move(bytes)]() mutable { done(std::move(bytes)); });
    }).detach();
}

}  // namespace

// Despite its name this returns a new downloader on every call. Get one for each load, since
// Finish destroys the carrier.
ImageDownloader* ImageDownloader::GetInstance() {
    auto* carrier = Engine::GameObject::Create("ImageDownloader");
    return carrier->AddComponent<ImageDownloader>();
}

std::filesystem::path ImageDownloader::CacheFolder() {
    return Engine::Device::DataPath() / CacheFolderName;
}

bool ImageDownloader::IsAbsoluteUri(const std::string& url) {
    auto colon = url.find(':');
    // Rejects a missing scheme (":x") and an empty rest ("http:").
    if (colon == std::string::npos || colon == 0 || colon + 1 >= url.size()) return false;
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    for (size_t i = 1; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    // Spaces and control characters are refused anywhere in the address; bytes above 0x7F pass.
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7F) return false;
    std::string scheme = url.substr(0, colon);
    for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme == "http" || scheme == "https")
        return url.compare(colon, 3, "://") == 0 && url.size() > colon + 3 && url[colon + 3] != '/';
    if (scheme == "file") return url.compare(colon, 3, "://") == 0 && url.size() > colon + 3;
    return true;
}

// The hash covers the exact text of the address, so two spellings of one address, or a different
// query, get separate cache files. Hashing also keeps characters such as "/" and "?" out of the
// file name.
std::string ImageDownloader::GenerateFileNameFromURL(const std::string& url) {
    if (url.empty()) {
        Log::Warning("GenerateFileNameFromURL: URL is null or empty.");
        return "";
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(url.data(), url.size(), digest, &length, EVP_sha1(), nullptr) != 1 || length != 20) {
        Log::Error("GenerateFileNameFromURL: cannot hash " + url);
        return "";
    }
    return Digest::HexText(digest, length) + ".png";
}

std::filesystem::path ImageDownloader::SaveTextureToFile(const std::string& url,
                                                         const Engine::Gfx::Image& texture) {
    std::string name = GenerateFileNameFromURL(url);
    if (name.empty()) return {};
    auto bytes = texture.EncodePng();
    if (bytes.empty()) {
        Log::Warning("ImageDownloader: cannot encode the picture of " + url);
        return {};
    }
    std::error_code ec;
    auto folder = CacheFolder();
    // The error is not checked here: if the folder can't be made, opening the partial file below
    // fails and is reported there.
    std::filesystem::create_directories(folder, ec);
    auto path = folder / name;
    // Written beside and renamed over, so a reader never sees half a file.
    auto partial = folder / (name + ".part" + std::to_string(reinterpret_cast<std::uintptr_t>(&texture)));
    {
        // The enclosing block ends the stream's life, so the file is flushed and closed before it
        // is renamed.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            Log::Warning("ImageDownloader: cannot write " + path.string());
            // Closed before removal, because some platforms refuse to delete an open file.
            out.close();
            std::filesystem::remove(partial, ec);
            return {};
        }
    }
    std::filesystem::rename(partial, path, ec);
    if (ec) {
        // Logged before the clean-up, since remove overwrites ec.
        Log::Warning("ImageDownloader: cannot write " + path.string() + ": " + ec.message());
        std::filesystem::remove(partial, ec);
        return {};
    }
    return path;
}

// A missing file calls back before this returns; otherwise the callback comes later from the
// main-thread queue. The callback must be set, as it is called unchecked.
void ImageDownloader::LoadCachedAsync(const std::filesystem::path& filePath,
                                      std::function<void(Texture)> callback) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(filePath, ec)) {
        Log::Warning("ImageDownloader File not found at: " + filePath.string());
        callback(nullptr);
        return;
    }
    ReadFileAsync(filePath, [callback = std::move(callback)](std::optional<std::string> bytes) {
        callback(bytes ? DecodeBytes(*bytes) : nullptr);
    });
}

void ImageDownloader::LoadImageFromURL(const std::string& url, SpriteCallback callback, bool cached) {
    DownloadSprite(url, std::move(callback), cached);
}

void ImageDownloader::DownloadSprite(const std::string& url, SpriteCallback callback, bool cached) {
    // The outcome flag is ignored; the sprite depends on the texture alone. A null texture falls
    // back to the provider's placeholder, or to an empty sprite when there is no provider.
    LoadTexture(
        url,
        [url, callback = std::move(callback)](bool, Texture texture) {
            Engine::Sprite sprite;
            if (texture)
                sprite = Engine::Sprite::FromImage(std::move(texture));
            else if (UI::SpriteProvider::Instance)
                sprite = UI::SpriteProvider::Instance->DefaultPlaceHolder;
            // On the routes that deliver before calling Finish, an escaping exception would skip
            // Finish and leave the carrier object behind.
            try {
                if (callback) callback(true, std::move(sprite));
            } catch (const std::exception& e) {
                Log::Error("ImageDownloader: the callback for " + url + " failed: " + e.what());
            } catch (...) {
                Log::Error("ImageDownloader: the callback for " + url + " failed");
            }
        },
        cached);
}

void ImageDownloader::LoadTextureFromURL(const std::string& url, TextureCallback callback, bool cached) {
    LoadTexture(url, std::move(callback), cached);
}

// Tries the routes in order: refuse a bad address, read the cache, read a local file, ask the
// network. Each route ends in Finish, so the downloader serves a single load.
void ImageDownloader::LoadTexture(const std::string& url, TextureCallback callback, bool cached) {
    std::string name = IsAbsoluteUri(url) ? GenerateFileNameFromURL(url) : "";
    if (name.empty()) {
        callback(false, Placeholder());
        Finish();
        return;
    }
    auto path = CacheFolder() / name;
    std::error_code ec;
    if (cached && std::filesystem::is_regular_file(path, ec)) {
        // The lambda captures the callback but not this downloader, so the carrier can be
        // destroyed at once below while the read goes on and still reports.
        LoadCachedAsync(path, [callback = std::move(callback)](Texture texture) {
            if (texture)
                callback(true, std::move(texture));
            else
                callback(false, Placeholder());
        });
        Finish();
        return;
    }

    // What arrived, decoded on the main thread; shared by the network and local-file routes.
    auto deliver = [url, cached, callback = std::move(callback)](bool transportOk, const std::string& bytes) {
        // A failed transfer reports a null texture, while bytes that arrived but aren't a picture
        // report the placeholder; callers can tell the two apart.
        if (!transportOk) {
            callback(false, nullptr);
            return;
        }
        Texture texture = DecodeBytes(bytes);
        if (!texture) {
            callback(false, Placeholder());
            return;
        }
        // Saved before the callback, because the next line moves the texture away. The result is
        // ignored: a failed save costs the cache entry, not the load.
        if (cached) SaveTextureToFile(url, *texture);
        callback(true, std::move(texture));
    };

    // The size check comes first so that begin() + 7 stays inside the string. The scheme matches
    // in any letter case.
    if (url.size() > 7 && std::equal(url.begin(), url.begin() + 7, FileScheme, [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
        })) {
        // A local picture (from the gallery): read off the main thread like a cache file.
        Engine::Ref<ImageDownloader> self(this);
        ReadFileAsync(url.substr(7), [self, deliver = std::move(deliver)](std::optional<std::string> bytes) {
            // Unlike the cache route, this one drops the result when the carrier was destroyed
            // during the read.
            if (!self) return;
            deliver(bytes.has_value(), bytes.value_or(""));
            self->Finish();
        });
        return;
    }

    Engine::Ref<ImageDownloader> self(this);
    request = Engine::Net::WebRequests::Get(
        url, {}, DownloadTimeoutSeconds, nullptr,
        [self, url, deliver = std::move(deliver)](const Engine::Net::WebResponse& response) {
            if (!self) return;
            // Cleared before delivery, so that OnDestroy doesn't abort a request that has already
            // completed.
            self->request = 0;
            if (!response.Succeeded()) Log::Warning("ImageDownloader: " + url + ": " + response.error);
            deliver(response.Succeeded(), response.body);
            self->Finish();
        });
}

void ImageDownloader::Finish() {
    // The check for a destruction already under way keeps the carrier from being destroyed twice.
    if (gameObject() && !gameObject()->IsDestroying()) Engine::Destroy(gameObject());
}

void ImageDownloader::OnDestroy() {
    // A carrier that goes away with its scene takes its pending download with it.
    if (request) Engine::Net::WebRequests::Abort(request);
    request = 0;
}

}  // namespace Kelmir::Networking::Utilities
