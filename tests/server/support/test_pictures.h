// Real JPEG and PNG files for upload tests, encoded in memory by SDL_image.
// Thread safety: callable from any thread.
#pragma once

#include <string>

namespace Kelmir::Server::Testing {

// A width x height picture of one colour, as the file's bytes; empty if encoding failed.
std::string PngPicture(int width, int height);
std::string JpegPicture(int width, int height);

}  // namespace Kelmir::Server::Testing
