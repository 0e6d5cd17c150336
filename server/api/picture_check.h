// Uploaded pictures are accepted only when they decode as the JPEG or PNG their first bytes claim,
// within a pixel bound read from the header before anything is decoded. Bytes that merely start
// like a picture (a PNG signature followed by HTML) are never stored or served.
// Thread safety: callable from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Kelmir::Server {

class PictureCheck {
public:
    enum class Type { Jpeg, Png };
    struct Picture {
        Type type = Type::Jpeg;
        int width = 0;
        int height = 0;
    };

    // The picture, or empty with a reason for the log.
    static std::optional<Picture> Decode(std::string_view bytes, int maxSide, std::string* why);
    static const char* Extension(Type type);  // ".jpg", ".png"

private:
    // Width and height as the header states them.
    static bool HeaderSize(std::string_view bytes, Type type, int* width, int* height);
};

}  // namespace Kelmir::Server
