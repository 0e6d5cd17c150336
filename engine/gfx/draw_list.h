// DrawList: the drawing calls of one frame in order, with the vertices of their triangles.
// The renderer keeps the list of the frame on screen beside the one being drawn.
// Thread safety: main thread only; a plain value owned by its renderer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/gfx/draw_command.h"

namespace Kelmir::Engine::Gfx {

class DrawList {
public:
    void Clear();
    std::size_t Size() const { return commands_.size(); }
    bool Empty() const { return commands_.empty(); }
    const DrawCommand& operator[](std::size_t i) const { return commands_[i]; }
    const std::vector<DrawCommand>& Commands() const { return commands_; }

    // Appends a call; a Geometry call brings its vertices and the indices of its triangles.
    void Add(DrawCommand command, std::span<const DrawVertex> vertices = {},
             std::span<const int> indices = {});
    std::span<const DrawVertex> Vertices(const DrawCommand& command) const;
    std::span<const int> Indices(const DrawCommand& command) const;

    // Whether call i here and call j of `other` draw exactly the same pixels.
    bool Same(std::size_t i, const DrawList& other, std::size_t j) const;
    // Whether any call draws this texture.
    bool Uses(std::uint64_t textureSerial) const;

private:
    std::vector<DrawCommand> commands_;
    std::vector<DrawVertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace Kelmir::Engine::Gfx
