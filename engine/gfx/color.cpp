// Colour notation parsing for labels and style values.
#include "engine/gfx/color.h"

#include <array>
#include <cctype>
#include <string>

namespace Kelmir::Engine::Gfx {

namespace {

// Reads a colour in one of two notations. Text without a leading '#' is lower-cased and looked up
// in a small table of names; text with one is checked digit by digit and then decoded by its
// length. Either way, input that fits no form gives an empty optional, not a default colour.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Named {
    const char* name;
    std::uint32_t rgb;
};
constexpr std::array<Named, 12> NamedColours{{{"black", 0x000000},
                                              {"white", 0xFFFFFF},
                                              {"red", 0xFF0000},
                                              {"green", 0x00FF00},
                                              {"blue", 0x0000FF},
                                              {"yellow", 0xFFFF00},
                                              {"orange", 0xFF8000},
                                              {"purple", 0xA020F0},
                                              {"grey", 0x808080},
                                              {"gray", 0x808080},
                                              {"lightblue", 0xADD8E6},
                                              {"cyan", 0x00FFFF}}};

}  // namespace

std::optional<Color> Color::Parse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text.front() != '#') {
        std::string lower;
        for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const auto& n : NamedColours)
            if (lower == n.name) return Rgb(n.rgb);
        return std::nullopt;
    }
    std::string_view hex = text.substr(1);
    // Checking every digit first matters because the decoders below do arithmetic on HexDigit's
    // result and would mix its -1 into a channel.
    for (char c : hex)
        if (HexDigit(c) < 0) return std::nullopt;
    // Two digits make one byte: "80" gives 8 * 16 + 0 = 128, so about 0.502.
    auto pair = [&](std::size_t i) { return (HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1])) / 255.0f; };
    // Times 17 repeats the digit, so short and long forms agree: "8" gives 136, the same as "88".
    auto single = [&](std::size_t i) { return HexDigit(hex[i]) * 17 / 255.0f; };
    switch (hex.size()) {
        case 3:
            return Color{single(0), single(1), single(2), 1};
        case 4:
            return Color{single(0), single(1), single(2), single(3)};
        case 6:
            return Color{pair(0), pair(2), pair(4), 1};
        case 8:
            return Color{pair(0), pair(2), pair(4), pair(6)};
        // A lone "#" ends here too, with a length of 0.
        default:
            return std::nullopt;
    }
}

}  // namespace Kelmir::Engine::Gfx
