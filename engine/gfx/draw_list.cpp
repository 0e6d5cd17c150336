// The calls of a frame and their triangles.
#include "engine/gfx/draw_list.h"

#include <algorithm>

namespace Kelmir::Engine::Gfx {

// Keeps a frame's calls in one vector and the triangles of all of them in two shared vectors,
// where each call owns a range given by a start and a count. The three are emptied together
// because those ranges mean nothing without the vectors they point into.
void DrawList::Clear() {
    commands_.clear();
    vertices_.clear();
    indices_.clear();
}

void DrawList::Add(DrawCommand command, std::span<const DrawVertex> vertices, std::span<const int> indices) {
    // The starts are read before appending: with 4 vertices stored, a call bringing 3 gets
    // firstVertex 4 and vertexCount 3. Index values are stored as given, not shifted by
    // firstVertex.
    command.firstVertex = static_cast<std::uint32_t>(vertices_.size());
    command.vertexCount = static_cast<std::uint32_t>(vertices.size());
    command.firstIndex = static_cast<std::uint32_t>(indices_.size());
    command.indexCount = static_cast<std::uint32_t>(indices.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    indices_.insert(indices_.end(), indices.begin(), indices.end());
    commands_.push_back(command);
}

// The command must come from this list, and the span lasts only until the next Add or Clear.
std::span<const DrawVertex> DrawList::Vertices(const DrawCommand& command) const {
    return std::span<const DrawVertex>(vertices_).subspan(command.firstVertex, command.vertexCount);
}

std::span<const int> DrawList::Indices(const DrawCommand& command) const {
    return std::span<const int>(indices_).subspan(command.firstIndex, command.indexCount);
}

bool DrawList::Same(std::size_t i, const DrawList& other, std::size_t j) const {
    const DrawCommand& a = commands_[i];
    const DrawCommand& b = other.commands_[j];
    if (!a.SameCall(b)) return false;
    if (a.vertexCount == 0 && a.indexCount == 0) return true;
    auto va = Vertices(a), vb = other.Vertices(b);
    auto ia = Indices(a), ib = other.Indices(b);
    // SameCall has already matched both counts, so the second ranges need no end.
    return std::equal(va.begin(), va.end(), vb.begin()) && std::equal(ia.begin(), ia.end(), ib.begin());
}

bool DrawList::Uses(std::uint64_t textureSerial) const {
    return std::any_of(commands_.begin(), commands_.end(),
                       [&](const DrawCommand& c) { return c.textureSerial == textureSerial; });
}

}  // namespace Kelmir::Engine::Gfx
